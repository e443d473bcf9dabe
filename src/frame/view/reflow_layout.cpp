/*
 * Re-lays a page as a single column by walking its objects in array order and moving a running y
 * down past what it places. ReflowPage raises the zoom, rebuilds a grid page once, clears what an
 * earlier reflow added, runs PageReflow and then records the zoom and screen it worked for, which
 * IsPageReflowedForView compares later. Region marks switch the walk between the plain column, a
 * kept region with fixed offsets, and a paragraph group, whose objects are gathered and laid out
 * at the closing mark. Results are stored on the objects and the page, not returned.
 */
#include "frame/view/reflow_layout.h"

#include <algorithm>
#include <cstdlib>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/viewer_document.h"
#include "frame/view/grid_reflow_list.h"
#include "frame/view/page_view.h"
#include "frame/view/paragraph_reflow.h"
#include "frame/view/reflow_measure.h"
#include "frame/view/text_frame_order.h"
#include "pageobj/draw/display_order_box.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/draw/text_box_script.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/shape_property_record.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

constexpr uint16_t kPictureFrameShape = 75;
constexpr uint16_t kConditionalShape = 401;
constexpr uint8_t kShapesHiddenDocumentType = 33;
// The range takes in the Hebrew and Arabic blocks of Unicode; one character in it is enough to
// mark a whole box or paragraph as right-to-left.
constexpr char32_t kRightToLeftFirst = 0x0590, kRightToLeftLast = 0x06FF;

// The region marks: kept regions hold their objects' places; paragraph groups are laid out anew.
enum class Mark { None, OpenKept, CloseKept, OpenParagraph, CloseParagraph };

// Turns the raw kind number into what the walk has to do. A kind not listed here comes out as
// None, which PlaceMark ignores.
Mark MarkOf(const PageRegionObject& region) {
    switch (region.regionKind) {
        case uint32_t(RegionKind::OpenGroup):
        case 2:
            return Mark::OpenKept;
        case uint32_t(RegionKind::CloseGroup):
        case 3:
            return Mark::CloseKept;
        case uint32_t(RegionKind::OpenList):
            return Mark::OpenParagraph;
        case uint32_t(RegionKind::CloseList):
            return Mark::CloseParagraph;
        default:
            return Mark::None;
    }
}

// A shape stands in the column like a picture when it frames one, or when it carries both
// figure marks with their flag set.
bool ShowsAsFigure(const PageShape& shape) {
    if (shape.type == kPictureFrameShape) return true;
    bool dash = false, compound = false;
    // One non-zero value of each kind is enough, in whatever order the records come.
    for (const auto& record : shape.properties) {
        if (!record) continue;
        if (record->kind == ShapePropertyKind::LineDash)
            dash = dash || record->As<ShapePropertyKind::LineDash>().value != 0;
        if (record->kind == ShapePropertyKind::LineCompound)
            compound = compound || record->As<ShapePropertyKind::LineCompound>().value != 0;
    }
    return dash && compound;
}

// Picks out the boxes PrepareReflowObjects deletes. A box linked as Ordinary or Merged must not
// match, or the page's own text would be deleted with them.
bool IsReflowBox(const PageObject& object) {
    const auto* box = ObjectAs<PageTextBox>(&object);
    return box && (box->linkKind == ReflowLink::Paragraph || box->linkKind == ReflowLink::Row);
}

// Holds the state of one pass over one page. y_ is the top of the free space below what has been
// placed, kept_ and grouping_ tell which mode the walk is in, and the offsets count only while
// kept_ is set. The constructor dereferences doc.content, so the document must have content by
// then.
class PageReflow {
  public:
    PageReflow(ViewerDocument& doc, PageObjectPage& page)
        : doc_(doc), page_(page), content_(*doc.content), measure_(doc) {}

    void ReflowPageObjects() {
        y_ = measure_.margin();
        currentRight_ = measure_.margin();
        // The reflow appends its paragraph and row boxes; the walk ends where they begin.
        const size_t count = page_.objects.size();
        // Goes by index because closing a paragraph group appends to this same array, which can
        // invalidate iterators.
        for (size_t i = 0; i < count; ++i)
            if (PageObject* object = page_.objects[i].get()) Place(*object, i);
        // The page is never smaller than the screen; kept regions can make it wider and a long
        // column makes it higher.
        const int32_t width = std::max(measure_.Twips(measure_.screenWidth()), widestRight_);
        const int32_t height = std::max(measure_.Twips(measure_.screenHeight()), y_ + measure_.margin());
        page_.reflowRect = ObjectBounds{.left = 0, .top = 0, .width = width, .height = height};
    }

  private:
    void Place(PageObject& object, size_t index) {
        // Marks come before the grouping test: a closing mark collected like the other objects
        // would never end its group.
        if (auto* region = ObjectAs<PageRegionObject>(&object)) return PlaceMark(*region, index);
        if (grouping_) return Collect(object, index);
        switch (object.GetKind()) {
            case ObjectKind::TextBox:
                kept_ ? PlaceKeptTextBox(*ObjectAs<PageTextBox>(&object))
                      : ReflowTextBox(*ObjectAs<PageTextBox>(&object));
                return;
            case ObjectKind::Picture:
                // A picture without an image gets no placement and takes no room.
                if (ObjectAs<PagePicture>(&object)->imageIndex != kNoIndex) PlaceFigure(object);
                return;
            case ObjectKind::Primitive:
                return ReflowPrimitive(object);
            case ObjectKind::Anchor:
                // An anchor becomes a point without size at the margin, yet still moves the column
                // down by one spacing.
                object.SetReflowRect(measure_.margin(), y_, 0, 0);
                y_ += measure_.spacing();
                return;
            case ObjectKind::Shape:
                return PlaceShape(*ObjectAs<PageShape>(&object));
            default:
                return;
        }
    }

    void PlaceMark(const PageRegionObject& mark, size_t index) {
        switch (MarkOf(mark)) {
            case Mark::OpenKept:
                // A region opened inside another keeps the outer one's places: decks open
                // nested groups and close them all with one mark.
                if (kept_) return;
                // The offsets carry the region's corner to the margin and the current y. With a
                // margin of 45, a y_ of 2000 and a region at 1000, 5000 they are -955 and -3000,
                // so an object at 1200, 5400 goes to 245, 2400.
                offsetX_ = measure_.margin() - mark.bounds.left;
                offsetY_ = y_ - mark.bounds.top;
                kept_ = true;
                return;
            case Mark::CloseKept:
                widestRight_ = std::max(widestRight_, currentRight_ + 2 * measure_.margin());
                kept_ = false;
                currentRight_ = measure_.margin();
                return;
            case Mark::OpenParagraph:
                // Inside a kept region the boxes hold their places, so no group is opened;
                // grouping_ stays false and the closing mark is then ignored as well.
                if (kept_) return;
                group_ = ParagraphGroup{
                    .format = ParagraphFormat::From(mark.hasDetail ? mark.detail.get() : nullptr),
                    .first = index + 1,
                    .last = index};
                groupStartY_ = y_;
                allRunsRaised_ = true;
                grouping_ = true;
                return;
            case Mark::CloseParagraph:
                if (!grouping_) return;
                grouping_ = false;
                // The marks themselves stay out of the range. Marks at 4 and 8 give objects 5 to
                // 7; marks at 4 and 5 give first 5 and last 4, which is an empty group.
                group_.last = index == 0 ? 0 : index - 1;
                // Doubles the size when every format met in the group has a vertical position: 240
                // becomes 480.
                if (allRunsRaised_ && group_.largestSize > 0) group_.largestSize *= 2;
                // The maximum keeps the column from moving back above the group's start, where the
                // next object would land on earlier ones.
                y_ = std::max(ReflowParagraphGroup(doc_, page_, measure_, group_, y_), groupStartY_);
                return;
            case Mark::None:
                return;
        }
    }

    // Inside a paragraph group the objects are only looked at; the group is laid out at its end.
    void Collect(const PageObject& object, size_t) {
        const auto* box = ObjectAs<PageTextBox>(&object);
        if (!box) return;
        for (const auto& run : box->runs) {
            if (!run) continue;
            if (const CharFormatRecord* format = content_.GetCharFormat(run->formatIndex)) {
                group_.largestSize = std::max<int32_t>(group_.largestSize, format->size);
                // One run without a vertical position is enough to rule out the doubling at the
                // closing mark.
                if (!format->verticalPosition) allRunsRaised_ = false;
            }
            for (char16_t ch : run->chars)
                if (ch >= kRightToLeftFirst && ch <= kRightToLeftLast) group_.rightToLeft = true;
        }
    }

    static void Hide(PageObject& object) { object.SetReflowRect(0, 0, 0, 0); }

    // Expects left, top, width and height. Lines and text boxes use their bounds differently, so
    // PlaceKept converts a line first and PlaceKeptTextBox does its own sums.
    void Grow(const ObjectBounds& placed) {
        currentRight_ = std::max(currentRight_, placed.left + placed.width);
        widestRight_ = std::max(widestRight_, placed.left + placed.width);
        y_ = std::max(y_, placed.top + placed.height);
    }

    // A drawn primitive keeps its place among kept boxes; anywhere else the reflow leaves it out.
    void ReflowPrimitive(PageObject& object) { kept_ ? PlaceKept(object) : Hide(object); }

    void PlaceKept(PageObject& object) {
        const ObjectBounds& b = object.bounds;
        if (auto* primitive = ObjectAs<PagePrimitive>(&object);
            primitive && primitive->type == uint8_t(PrimitiveType::Line)) {
            // A line's four values are its two end points.
            object.SetReflowRect(b.left + offsetX_, b.top + offsetY_, b.width + offsetX_,
                                 b.height + offsetY_);
            // The end points may come in either order, so they are turned into a proper rectangle
            // before Grow adds width to left. A line from x 500 to x 200 counts as left 200, width
            // 300.
            const ObjectBounds& p = *object.ReflowRect();
            Grow({std::min(p.left, p.width), std::min(p.top, p.height), std::abs(p.width - p.left),
                  std::abs(p.height - p.top)});
            return;
        }
        object.SetReflowRect(b.left + offsetX_, b.top + offsetY_, b.width, b.height);
        Grow(*object.ReflowRect());
    }

    void PlaceShape(PageShape& shape) {
        // Tested before the kept case, so that a conditional shape that is not drawn cannot
        // stretch the region or the page.
        if (shape.type == kConditionalShape && !IsShapeDrawnInReflow(shape)) return;
        if (kept_) return PlaceKept(shape);
        if (uint8_t(GetFrameContext().documentType) == kShapesHiddenDocumentType || !ShowsAsFigure(shape))
            return Hide(shape);
        PlaceFigure(shape);
    }

    // A picture at the left margin below what came before, scaled down to fit the screen.
    void PlaceFigure(PageObject& object) {
        if (kept_) return PlaceKept(object);
        int32_t width = std::max(object.bounds.width, 0), height = std::max(object.bounds.height, 0);
        // Shrinks one side to its limit and the other in proportion, and never enlarges. A side of
        // 0 returns early, before it could become the divisor.
        const auto fit = [](int32_t& along, int32_t& across, int32_t limit) {
            if (along <= limit || along == 0) return;
            across = static_cast<int32_t>(across * (double(limit) / along));
            along = limit;
        };
        // The second call can only narrow the picture further, so the width limit still holds
        // after it. With limits of 4000 and 1000, 8000 by 4000 becomes 4000 by 2000 and then 2000
        // by 1000.
        fit(width, height, measure_.Twips(measure_.screenWidth()) - 2 * measure_.margin());
        fit(height, width, measure_.Twips(measure_.screenHeight()) - 2 * measure_.margin());
        object.SetReflowRect(measure_.margin(), y_, width, height);
        y_ += height + measure_.spacing();
    }

    // A kept box is not broken anew: it gets one row of its own width, with a height taken from
    // the first run's format. Size 240 and a line gap of 20 give 260, or 500 when the format has a
    // vertical position; without a format only the gap is left.
    void PlaceKeptTextBox(PageTextBox& box) {
        box.reflowRows.clear();
        const CharFormatRecord* format =
            box.runs.empty() || !box.runs[0] ? nullptr : content_.GetCharFormat(box.runs[0]->formatIndex);
        int32_t height = format ? std::max<int32_t>(format->size, 0) : 0;
        if (format && format->verticalPosition) height *= 2;
        height += box.LineGap();
        const ObjectBounds& b = box.bounds;
        box.SetReflowRect(b.left + offsetX_, b.top + offsetY_, b.width, height);
        const ObjectBounds& placed = *box.ReflowRect();
        box.reflowRows.push_back(
            {.startX = placed.left, .endX = placed.left + placed.width, .height = height});
        currentRight_ = std::max(currentRight_, placed.left + placed.width);
        widestRight_ = std::max(widestRight_, placed.left + placed.width);
        // The top of a text box is already its bottom edge, so the height is not added here as
        // Grow would add it.
        y_ = std::max(y_, placed.top);
    }

    // Breaks the box's text into rows of the text width, preferring to break after a space. A
    // right-to-left box is measured in the display order that the text drawing draws it in.
    void ReflowTextBox(PageTextBox& box) {
        if (box.runs.empty()) return;
        box.reflowRows.clear();
        // Set ahead of the tests below, so that a box they turn away is left with an empty
        // rectangle and no rows.
        box.SetReflowRect(0, 0, 0, 0);
        // Words that a shape draws stay over that shape; the column has no room for them.
        if (box.IsLeftOutOfReflow() || box.DrawnByShape() || !ShowsWordsOf(box)) return;
        ComposeTextBoxMarks(box);
        DisplayOrderBox display(box);
        // The row ends are run and character indices into this order, which for a reordered box is
        // not the order of its own runs.
        const PageTextBox& measured = ReorderForDisplay(box, display) ? display.box : box;
        BreakIntoRows(box, measured);
    }

    void BreakIntoRows(PageTextBox& box, const PageTextBox& measured) {
        const int32_t textWidth = measure_.textWidth();
        int32_t startX = measure_.margin();
        int32_t lineWidth = 0, rowHeight = 0, total = 0, previousFormat = -1;
        bool rightToLeft = false;
        char32_t previous = 0;
        // The place just after the latest space in the current row, and the row's width up to
        // there with the space included.
        struct {
            size_t run = 0, character = 0;
            int32_t width = 0;
            bool set = false;
        } lastBreak;
        for (size_t r = 0; r < measured.runs.size(); ++r) {
            const PageTextLine* run = measured.runs[r].get();
            const CharFormatRecord* format = run ? content_.GetCharFormat(run->formatIndex) : nullptr;
            if (!format) continue;
            // Select also sets the style that Advance measures in, so it has to run before the
            // characters of a run in a new format.
            if (previousFormat != run->formatIndex) {
                int32_t size = measure_.Select(*format);
                if (format->verticalPosition) size = size * 3 / 2;
                // A row is a third higher than its font: 240 gives 320, while 240 with a vertical
                // position counts as 360 and gives 480. The height only grows within a box, so a
                // later row in a smaller font keeps the taller height.
                rowHeight = std::max(rowHeight, size / 3 + size);
                previousFormat = run->formatIndex;
            }
            for (size_t c = 0; c < run->chars.size(); ++c) {
                const char16_t ch = run->chars[c];
                if (ch >= kRightToLeftFirst && ch <= kRightToLeftLast) rightToLeft = true;
                const int32_t width = measure_.Advance(previous, ch);
                previous = ch;
                lineWidth += width;
                // The second test lets a character wider than the whole row stand in it, instead
                // of ending an empty row before it.
                if (lineWidth > textWidth && lineWidth > width) {
                    // The row ends at the last space when there is one, else before this character.
                    size_t endRun = r, endChar = c;
                    int32_t used = lineWidth - width;
                    if (lastBreak.set)
                        endRun = lastBreak.run, endChar = lastBreak.character, used = lastBreak.width;
                    box.reflowRows.push_back({.startX = startX,
                                              .endX = startX + used,
                                              .height = rowHeight,
                                              .endRun = static_cast<int32_t>(endRun),
                                              .endChar = static_cast<int32_t>(endChar)});
                    total += rowHeight;
                    // What follows the break is already measured and opens the next row. At 30 a
                    // character and a text width of 100, the c of "a bc" brings the line to 120;
                    // the row ends after the space with 60, and the 60 of "bc" carry over.
                    lineWidth -= used;
                    lastBreak = {};
                }
                // Comes after the overflow test, so that the stored width counts from the start of
                // the row the space really stands in.
                if (IsBreakSpace(ch))
                    lastBreak = {.run = r, .character = c + 1, .width = lineWidth, .set = true};
            }
        }
        // Without a usable format in any run the box keeps its empty rectangle and the column does
        // not move.
        if (rowHeight == 0) return;
        // The last row ends one past the last character of the last run, in line with the
        // exclusive ends of the rows above.
        const int32_t lastRun = static_cast<int32_t>(measured.runs.size()) - 1;
        const int32_t lastChar =
            measured.runs.back() ? static_cast<int32_t>(measured.runs.back()->chars.size()) : 0;
        // A PDF holds its text in display order: a right-to-left paragraph's last row keeps to
        // the right like the rows above it, which fill the width.
        if (rightToLeft && content_.info.sourceKind == uint8_t(SourceKind::Pdf))
            startX = textWidth - lineWidth;
        box.reflowRows.push_back({.startX = startX,
                                  .endX = startX + lineWidth,
                                  .height = rowHeight,
                                  .endRun = lastRun,
                                  .endChar = lastChar});
        total += rowHeight;
        y_ += total;
        // A text box's vertical position is its bottom edge.
        box.SetReflowRect(measure_.margin(), y_, textWidth, total);
        y_ += measure_.spacing();
    }

    ViewerDocument& doc_;
    PageObjectPage& page_;
    PageObjectDocument& content_;
    ReflowMeasure measure_;
    int32_t y_ = 0, widestRight_ = 0, currentRight_ = 0;
    int32_t offsetX_ = 0, offsetY_ = 0;
    bool kept_ = false;
    ParagraphGroup group_;
    int32_t groupStartY_ = 0;
    bool grouping_ = false, allRunsRaised_ = true;
};

}  // namespace

void PrepareReflowObjects(PageObjectPage& page) {
    auto& objects = page.objects;
    // The objects that stay keep their order, which is the order the column is laid out in.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const PageObjectPtr& object) { return object && IsReflowBox(*object); }),
                  objects.end());
    for (const PageObjectPtr& object : objects)
        if (auto* box = ObjectAs<PageTextBox>(object.get()); box && box->linkKind == ReflowLink::Merged) {
            box->linkKind = ReflowLink::Ordinary;
            box->linkIndex = -1;
        }
    page.reflowState.reflowed = false;
}

// Rotation is compared through the rotated screen size. The recorded zoom is the one ReflowPage
// had already raised, so a page just laid out passes until the zoom or the screen changes.
bool IsPageReflowedForView(const ViewerDocument& doc, const PageObjectPage& page) {
    const PageObjectPage::ReflowState& state = page.reflowState;
    return state.reflowed && state.zoom == doc.zoom &&
           state.screenWidth == GetRotatedScreenWidth(doc.rotation) &&
           state.screenHeight == GetRotatedScreenHeight(doc.rotation);
}

namespace {

// A page that grows in the view pushes the pages below it; one whose top has left the view
// grows upwards.
constexpr int32_t kResizeKeepingView = 1;

// The continuous layout's entry for the page takes the page's new size, the pages below it (or
// above it, when its top has left the view) moving with it.
void ResizeReflowedEntry(ViewerDocument& doc, const PageObjectPage& page, int32_t pageNumber) {
    PageView view(doc);
    if (!view.continuous() || !page.reflowRect) return;
    const auto evenPixels = [&](int32_t twips, int32_t dpi) {
        // Rounds up to an even number of pixels: 301 becomes 302 and 300 stays.
        return (TwipsToPixels(twips, doc.zoom, dpi) + 1) & ~int32_t{1};
    };
    const PixelSize size{evenPixels(page.reflowRect->width, doc.dpiX),
                         evenPixels(page.reflowRect->height, doc.dpiY)};
    view.ResizeEntry(kResizeKeepingView, view.viewRect(), size,
                     pageNumber > 0 ? pageNumber : doc.currentPage);
}

}  // namespace

void ReflowPage(ViewerDocument& doc, PageObjectPage& page, int32_t pageNumber) {
    if (!doc.content) return;
    // The zoom must be settled before PageReflow is built, because its distances are converted at
    // that zoom.
    doc.zoom = std::max(doc.zoom, doc.reflowZoom);
    const uint8_t layoutKind = GetFrameContext().sourceKind;
    // gridConverted keeps a later reflow from rebuilding the objects; the sorting follows the
    // rebuilding because the walk takes objects in array order.
    if (layoutKind == uint8_t(SourceKind::GridDocument) && !page.reflowState.gridConverted) {
        BuildGridReflowList(doc, page);
        SortTextFramesByPosition(page, layoutKind);
        page.reflowState.gridConverted = true;
    }
    PrepareReflowObjects(page);
    PageReflow(doc, page).ReflowPageObjects();
    // The whole state is replaced, so gridConverted has to be carried over or the next reflow
    // would convert the page again.
    page.reflowState = {.gridConverted = page.reflowState.gridConverted,
                        .reflowed = true,
                        .zoom = doc.zoom,
                        .screenWidth = GetRotatedScreenWidth(doc.rotation),
                        .screenHeight = GetRotatedScreenHeight(doc.rotation)};
    ResizeReflowedEntry(doc, page, pageNumber);
}

}  // namespace kx
