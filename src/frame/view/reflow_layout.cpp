#include "frame/view/reflow_layout.h"

#include <algorithm>
#include <string_view>

#include "base/units.h"
#include "frame/frame_context.h"
#include "frame/view/text_frame_order.h"
#include "frame/viewer_document.h"
#include "graphics/text/complex_script.h"
#include "graphics/text/text_style.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

constexpr int32_t kMarginPixels = 3;
constexpr int32_t kSpacingPixels = 5;
constexpr int32_t kTextInsetPixels = 6;
constexpr uint16_t kPictureFrameShape = 75;
constexpr uint16_t kConditionalShape = 401;
// Region marks that open and close a kept region.
constexpr uint32_t kOpenKept = static_cast<uint32_t>(RegionKind::OpenGroup), kOpenKeptOther = 2;
constexpr uint32_t kCloseKept = static_cast<uint32_t>(RegionKind::CloseGroup), kCloseKeptOther = 3;

bool IsBreakSpace(char16_t c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

// Where a row may end: the position after the last space, and the width up to it.
struct BreakPoint {
    size_t run = 0, character = 0;
    int32_t width = 0;
    bool set = false;
};

class PageReflow {
  public:
    PageReflow(ViewerDocument& doc, PageObjectPage& page)
        : doc_(doc),
          page_(page),
          content_(*doc.content),
          screenWidth_(GetRotatedScreenWidth(doc.rotation)),
          screenHeight_(GetRotatedScreenHeight(doc.rotation)) {
        margin_ = Twips(kMarginPixels);
        spacing_ = Twips(kSpacingPixels);
        textWidth_ = std::max<int32_t>(Twips(screenWidth_ - kTextInsetPixels), 1);
    }

    void Run() {
        y_ = margin_;
        for (const PageObjectPtr& object : page_.objects)
            if (object) Place(*object);
        const int32_t width = std::max(Twips(screenWidth_), widestRight_);
        const int32_t height = std::max(Twips(screenHeight_), y_ + margin_);
        page_.reflowRect = ObjectBounds{.left = 0, .top = 0, .width = width, .height = height};
    }

  private:
    int32_t Twips(int32_t pixels) const { return PixelsToTwips(pixels, doc_.zoom, doc_.dpiX); }

    void Place(PageObject& object) {
        switch (object.GetKind()) {
            case ObjectKind::Region:
                return PlaceRegionMark(*ObjectAs<PageRegionObject>(&object));
            case ObjectKind::TextBox:
                kept_ ? PlaceKeptTextBox(*ObjectAs<PageTextBox>(&object))
                      : PlaceTextBox(*ObjectAs<PageTextBox>(&object));
                return;
            case ObjectKind::Picture:
                if (ObjectAs<PagePicture>(&object)->imageIndex != kNoIndex) PlaceFigure(object);
                return;
            case ObjectKind::Primitive:
                kept_ ? PlaceKept(object) : Hide(object);
                return;
            case ObjectKind::Anchor:
                object.SetReflowRect(margin_, y_, 0, 0);
                y_ += spacing_;
                return;
            case ObjectKind::Shape:
                return PlaceShape(*ObjectAs<PageShape>(&object));
            default:
                return;
        }
    }

    // Kept regions hold their objects' places relative to the region's mark.
    void PlaceRegionMark(const PageRegionObject& mark) {
        switch (mark.regionKind) {
            case kOpenKept:
            case kOpenKeptOther:
                offsetX_ = margin_ - mark.bounds.left;
                offsetY_ = y_ - mark.bounds.top;
                kept_ = true;
                return;
            case kCloseKept:
            case kCloseKeptOther:
                widestRight_ = std::max(widestRight_, currentRight_ + 2 * margin_);
                kept_ = false;
                currentRight_ = margin_;
                return;
            default:
                return;
        }
    }

    static void Hide(PageObject& object) { object.SetReflowRect(0, 0, 0, 0); }

    void PlaceKept(PageObject& object) {
        const ObjectBounds& b = object.bounds;
        object.SetReflowRect(b.left + offsetX_, b.top + offsetY_, b.width, b.height);
        const ObjectBounds& placed = *object.ReflowRect();
        currentRight_ = std::max(currentRight_, placed.left + placed.width);
        widestRight_ = std::max(widestRight_, placed.left + placed.width);
        y_ = std::max(y_, placed.top + placed.height);
    }

    void PlaceShape(PageShape& shape) {
        if (shape.type == kConditionalShape && !IsShapeDrawnInReflow(shape)) return;
        if (kept_) return PlaceKept(shape);
        if (shape.type == kPictureFrameShape) return PlaceFigure(shape);
        Hide(shape);
    }

    // A picture at the left margin below what came before, scaled down to fit the screen.
    void PlaceFigure(PageObject& object) {
        if (kept_) return PlaceKept(object);
        int32_t width = std::max(object.bounds.width, 0), height = std::max(object.bounds.height, 0);
        const auto fit = [&](int32_t limit) {
            if (width <= limit || width == 0) return;
            const double ratio = double(limit) / width;
            width = limit;
            height = static_cast<int32_t>(height * ratio);
        };
        fit(Twips(screenWidth_) - 2 * margin_);
        std::swap(width, height);
        fit(Twips(screenHeight_) - 2 * margin_);
        std::swap(width, height);
        object.SetReflowRect(margin_, y_, width, height);
        y_ += height + spacing_;
    }

    void PlaceKeptTextBox(PageTextBox& box) {
        box.reflowRows.clear();
        const CharFormatRecord* format =
            box.runs.empty() || !box.runs[0] ? nullptr : content_.GetCharFormat(box.runs[0]->formatIndex);
        int32_t height = format ? std::max<int32_t>(format->size, 0) : 0;
        if (format && format->verticalPosition) height *= 2;
        const ObjectBounds& b = box.bounds;
        box.SetReflowRect(b.left + offsetX_, b.top + offsetY_, b.width, height);
        const ObjectBounds& placed = *box.ReflowRect();
        box.reflowRows.push_back(
            {.startX = placed.left, .endX = placed.left + placed.width, .height = height});
        widestRight_ = std::max(widestRight_, placed.left + placed.width);
        y_ = std::max(y_, placed.top);
    }

    // Sets the style for the run's format: the row height of the run, in twips.
    int32_t SelectFormat(const CharFormatRecord& format, int32_t& size) {
        style_.SetMapping(TextStyleState::Mapping::TwipsBothWays, static_cast<int16_t>(doc_.zoom),
                          static_cast<int16_t>(doc_.dpiX), static_cast<int16_t>(doc_.dpiY));
        style_.SetFaceName(std::u16string_view(format.faceName.data(), format.FaceLength()));
        style_.SetWidthPercent(format.widthPercent);
        style_.SetFont(format.size, format.bold, format.underline, format.strikeout, format.italic,
                       format.shadowColor, 0, static_cast<int8_t>(format.grayMode));
        style_.Apply();
        size = style_.GetSize();
        if (format.verticalPosition) size = size * 3 / 2;
        return size / 3 + size;
    }

    // Breaks the box's text into rows of the text width, preferring to break after a space.
    void PlaceTextBox(PageTextBox& box) {
        if (box.runs.empty()) return;
        box.reflowRows.clear();
        const int32_t startX = margin_;
        int32_t lineWidth = 0, rowHeight = 0, size = 0, total = 0;
        int32_t previousFormat = -1;
        char32_t previous = 0;
        BreakPoint lastBreak;
        for (size_t r = 0; r < box.runs.size(); ++r) {
            const PageTextLine* run = box.runs[r].get();
            if (!run) continue;
            const CharFormatRecord* format = content_.GetCharFormat(run->formatIndex);
            if (!format) continue;
            if (previousFormat != run->formatIndex) {
                rowHeight = std::max(rowHeight, SelectFormat(*format, size));
                previousFormat = run->formatIndex;
            }
            for (size_t c = 0; c < run->chars.size(); ++c) {
                const char16_t ch = run->chars[c];
                const int32_t width = ShapedCharWidth(&style_, previous, ch);
                previous = ch;
                lineWidth += width;
                if (lineWidth > textWidth_ && lineWidth > width) {
                    // The row ends at the last space when there is one, else before this character.
                    size_t endRun = r, endChar = c;
                    int32_t used = lineWidth - width;
                    if (lastBreak.set) {
                        endRun = lastBreak.run;
                        endChar = lastBreak.character;
                        used = lastBreak.width;
                    }
                    box.reflowRows.push_back({.startX = startX,
                                              .endX = startX + used,
                                              .height = rowHeight,
                                              .endRun = static_cast<int32_t>(endRun),
                                              .endChar = static_cast<int32_t>(endChar)});
                    total += rowHeight;
                    lineWidth -= used;
                    lastBreak = {};
                }
                if (IsBreakSpace(ch))
                    lastBreak = {.run = r, .character = c + 1, .width = lineWidth, .set = true};
            }
        }
        if (rowHeight == 0) return;
        const int32_t lastRun = static_cast<int32_t>(box.runs.size()) - 1;
        const int32_t lastChar = box.runs.back() ? static_cast<int32_t>(box.runs.back()->chars.size()) : 0;
        box.reflowRows.push_back({.startX = startX,
                                  .endX = startX + lineWidth,
                                  .height = rowHeight,
                                  .endRun = lastRun,
                                  .endChar = lastChar});
        total += rowHeight;
        y_ += total;
        // A text box's vertical position is its bottom edge.
        box.SetReflowRect(margin_, y_, textWidth_, total);
        y_ += spacing_;
    }

    ViewerDocument& doc_;
    PageObjectPage& page_;
    PageObjectDocument& content_;
    TextStyleState style_;
    int32_t screenWidth_, screenHeight_;
    int32_t margin_ = 0, spacing_ = 0, textWidth_ = 1;
    int32_t y_ = 0, widestRight_ = 0, currentRight_ = 0;
    int32_t offsetX_ = 0, offsetY_ = 0;
    bool kept_ = false;
};

}  // namespace

void ReflowPage(ViewerDocument& doc, PageObjectPage& page) {
    if (!doc.content) return;
    doc.zoom = std::max(doc.zoom, doc.reflowZoom);
    SortTextFramesByPosition(page, GetFrameContext().sourceKind);
    PageReflow(doc, page).Run();
}

}  // namespace kx
