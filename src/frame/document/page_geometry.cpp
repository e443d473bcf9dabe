/*
 * Turns a page's size in twips into even pixel sizes at a zoom, and uses them to limit the scroll
 * origin, place the page on the rotated screen and map screen points back to it. Nearly everything
 * starts from the source-kind predicates, which choose between the flow size, the current page
 * object's size and the frame's default size. The scroll functions then pass through one axis
 * clamp, so a request may overshoot and still end on the page. State lives in the ViewerDocument
 * passed in and in the global FrameContext, whose default page size is the fallback while no page
 * object is loaded. UpdateBasePageSize therefore refreshes that default before it measures.
 */
#include "frame/document/page_geometry.h"

#include <algorithm>
#include <limits>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/slide_show.h"
#include "frame/document/viewer_document.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

// A key that scrolls "to the end" moves by this many steps; the clamp does the rest.
constexpr int64_t kToEndSteps = 0xFFFFFF;
// These margins are screen pixels taken off after the conversion from twips, so they do not grow
// with the zoom; only text boxes switch to a wider one above 100 percent.
constexpr int32_t kContentMarginX = 10;
constexpr int32_t kTextBoxMargin = 30;
constexpr int32_t kTextBoxMarginZoomed = 50;
constexpr int32_t kObjectMargin = 10;

// Gives 6 for 5 and leaves 4 as it is. The addition is done in 64 bits because n + 1 would
// overflow for the largest int32_t.
int32_t RoundUpToEven(int32_t n) {
    return ClampToInt32((static_cast<int64_t>(n) + 1) & ~int64_t{1});
}

// A grid document whose pages the frame scrolls by cell, besides the grid documents proper.
constexpr uint8_t kGridSourceAlt = 19;

SourceKind Source() {
    return static_cast<SourceKind>(GetFrameContext().sourceKind);
}

bool IsFlowSource(SourceKind kind) {
    return kind == SourceKind::WordProcessing || kind == SourceKind::FlowingText ||
           kind == SourceKind::FlowingOther;
}

// The origin coordinate limited to [0, page - screen], or 0 when the page is smaller.
int32_t ClampAxis(int64_t coordinate, int32_t page, int32_t screen) {
    // A page exactly as large as the screen also ends at 0, through the clamp to [0, 0]. A page of
    // 1000 on a screen of 800 allows 0 to 200. This test must come first, since std::clamp needs
    // an upper bound that is not below the lower one.
    if (page < screen) return 0;
    return ClampToInt32(std::clamp<int64_t>(coordinate, 0, static_cast<int64_t>(page) - screen));
}

PixelSize CurrentPageSize(const ViewerDocument& doc) {
    return {GetPageWidthPixels(doc, doc.zoom), GetPageHeightPixels(doc, doc.zoom)};
}

// Null when there is no current page object, so callers test the result and go on without insets
// or cell sizes.
const PageGridInfo* GridInfoOf(const ViewerDocument& doc) {
    return doc.currentPageObject ? doc.currentPageObject->GetGridInfo(GetFrameContext().sourceKind) : nullptr;
}

// Exclusive-edge rectangle arithmetic for the tile area, kept in 64 bits.
struct Span {
    int64_t left, top, right, bottom;
    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
    // Rect edges are inclusive while Span edges are exclusive, hence the - 1: a span from 0 to 800
    // becomes a rectangle from 0 to 799.
    Rect toRect() const {
        return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right - 1), ClampToInt32(bottom - 1)};
    }
};

}  // namespace

// Reflow overrides everything here. A grid document counts in any mode, whereas the
// word-processing and flowing kinds count only in mode 0. When this is true, flowWidth and
// flowHeight replace the page object's size.
bool IsFlowLayoutPage(const ViewerDocument& doc) {
    if (doc.hasViewFlag(ViewFlag::Reflow)) return false;
    if (Source() == SourceKind::GridDocument) return true;
    if (doc.mode != 0) return false;
    return IsFlowSource(Source());
}

// Unlike IsFlowLayoutPage this ignores the Reflow flag, which lets UpdateBasePageSize ask for a
// flow source that is being reflowed. A null document skips the mode test and judges by the source
// kind alone.
bool IsFlowSourceKind(const ViewerDocument* doc) {
    if (doc && doc->mode != 0) return false;
    return IsFlowSource(Source());
}

// Compares the raw kind number, so a kind that is not listed counts as not paged until it is added
// here.
bool IsPagedSourceKind() {
    switch (GetFrameContext().sourceKind) {
        case 0:
        case 2:
        case 3:
        case 5:
        case 11:
        case 12:
        case 15:
        case 20:
            return true;
        default:
            return false;
    }
}

// Wider than the grid test in IsFlowLayoutPage, which names GridDocument but not the alternate
// kind. Code that needs a page laid out by cells has to ask both.
bool IsGridSourceKind() {
    return Source() == SourceKind::GridDocument || GetFrameContext().sourceKind == kGridSourceAlt;
}

bool IsPrintedGridPage(const ViewerDocument& doc) {
    return IsGridSourceKind() && doc.printing && !doc.hasViewFlag(ViewFlag::Reflow);
}

Point GridWindowOrigin(const ViewerDocument& doc) {
    return {ClampToInt32(int64_t{doc.scrollOrigin.x} + doc.grid.cellOffsetX),
            ClampToInt32(int64_t{doc.scrollOrigin.y} + doc.grid.cellOffsetY)};
}

// Both tests are needed: a printed page of a grid kind that is not laid out as flow still has its
// picture at the page's corner.
Point GetPagePictureOrigin(const ViewerDocument& doc) {
    return IsFlowLayoutPage(doc) && IsPrintedGridPage(doc) ? GridWindowOrigin(doc) : Point{0, 0};
}

// The order of the choices matters: the flow size wins even when a page object is loaded, and the
// frame's default serves only when neither applies. The result is even, so halving it loses no
// pixel.
int32_t GetPageWidthPixels(const ViewerDocument& doc, int32_t zoom) {
    int32_t twips = GetFrameContext().defaultPageWidth;
    if (IsFlowLayoutPage(doc))
        twips = doc.flowWidth;
    else if (doc.currentPageObject)
        twips = doc.currentPageObject->Width(doc.hasViewFlag(ViewFlag::Reflow));
    return RoundUpToEven(TwipsToPixels(twips, zoom, doc.dpiX));
}

int32_t GetPageHeightPixels(const ViewerDocument& doc, int32_t zoom) {
    int32_t twips = GetFrameContext().defaultPageHeight;
    if (IsFlowLayoutPage(doc))
        twips = doc.flowHeight;
    else if (doc.currentPageObject)
        twips = doc.currentPageObject->Height(doc.hasViewFlag(ViewFlag::Reflow));
    return RoundUpToEven(TwipsToPixelsEx(twips, zoom, false, doc.dpiY));
}

PixelSize GetPageSizePixels(const ViewerDocument& doc, int32_t zoom, int32_t page) {
    // The page table holds the sizes of the ordinary layout, so flow and reflow pages skip it.
    // Page numbers start at 1 and the table at 0. An entry with either side 0 is treated as not
    // known yet and falls through to the next source.
    if (page >= 1 && page <= doc.pageTableCount && doc.pageTable && !IsFlowLayoutPage(doc) &&
        !doc.hasViewFlag(ViewFlag::Reflow)) {
        const PageTableEntry& entry = doc.pageTable[page - 1];
        if (entry.pageWidth != 0 && entry.pageHeight != 0)
            return {RoundUpToEven(TwipsToPixels(entry.pageWidth, zoom, doc.dpiX)),
                    RoundUpToEven(TwipsToPixelsEx(entry.pageHeight, zoom, false, doc.dpiY))};
    }
    // In the continuous layout a page other than the current one can have its own page object,
    // which also knows its reflowed size. If that is missing too, the current page's size stands
    // in for the requested page.
    if (doc.layout.continuous()) {
        if (const PageViewEntry* entry = doc.layout.FindViewEntryForPage(page); entry && entry->pageObject)
            return {
                RoundUpToEven(TwipsToPixels(entry->pageObject->Width(doc.hasViewFlag(ViewFlag::Reflow)), zoom,
                                            doc.dpiX)),
                RoundUpToEven(TwipsToPixelsEx(entry->pageObject->Height(doc.hasViewFlag(ViewFlag::Reflow)),
                                              zoom, false, doc.dpiY))};
    }
    return {GetPageWidthPixels(doc, zoom), GetPageHeightPixels(doc, zoom)};
}

// The document is const, but the global FrameContext is written. If no branch finds a size, the
// earlier default stays in force. The size is taken from the page object's header and not from
// Width() and Height(), so a reflowed size never becomes the default.
void UpdateDefaultPageSize(const ViewerDocument& doc) {
    FrameContext& frame = GetFrameContext();
    if (IsFlowLayoutPage(doc)) {
        frame.defaultPageWidth = doc.flowWidth;
        frame.defaultPageHeight = doc.flowHeight;
    } else if (doc.currentPageObject) {
        frame.defaultPageWidth = doc.currentPageObject->header.width;
        frame.defaultPageHeight = doc.currentPageObject->header.height;
    } else if (doc.layout.continuous() && doc.pageTable && doc.currentPage >= 1 &&
               doc.currentPage <= doc.pageTableCount) {
        const PageTableEntry& entry = doc.pageTable[doc.currentPage - 1];
        // Both sides are taken together or not at all, so the default never mixes the width of one
        // page with the height of another.
        if (entry.pageWidth != 0 && entry.pageHeight != 0) {
            frame.defaultPageWidth = entry.pageWidth;
            frame.defaultPageHeight = entry.pageHeight;
        }
    }
}

void UpdateBasePageSize(ViewerDocument& doc) {
    // Has to come first: without a page object, the two size functions called below fall back to
    // the default that this refreshes.
    UpdateDefaultPageSize(doc);
    if (IsFlowSourceKind(&doc) && doc.hasViewFlag(ViewFlag::Reflow)) {
        const PageGridInfo* grid = GridInfoOf(doc);
        // The product below is formed in 64 bits because this factor is int64_t, and is clamped
        // only afterwards. Without grid info the factor is 1 and the header height is used
        // unchanged.
        const int64_t rowHeight = grid ? grid->defaultRowHeight : 1;
        const int32_t pageHeight = doc.currentPageObject ? doc.currentPageObject->header.height : 0;
        doc.basePageWidth = RoundUpToEven(GetRotatedScreenSize(doc).width);
        doc.basePageHeight =
            RoundUpToEven(TwipsToPixelsEx(ClampToInt32(pageHeight * rowHeight), 100, false, doc.dpiY));
    } else {
        doc.basePageWidth = GetPageWidthPixels(doc, 100);
        doc.basePageHeight = GetPageHeightPixels(doc, 100);
    }
    // Without a page object the reflow branch yields a height of 0; raising both sides to 1 keeps
    // the base size positive for whatever uses it later.
    doc.basePageWidth = std::max(doc.basePageWidth, 1);
    doc.basePageHeight = std::max(doc.basePageHeight, 1);
}

PixelSize GetRotatedScreenSize(const ViewerDocument& doc) {
    return {GetRotatedScreenWidth(doc.rotation), GetRotatedScreenHeight(doc.rotation)};
}

// Insets are converted at the current zoom, so the visible width of a printed grid changes with
// the zoom while the screen does not. Outside printing, in reflow or without grid info, the whole
// rotated width is returned.
int32_t GetViewWidthPixels(const ViewerDocument& doc) {
    int64_t width = GetRotatedScreenSize(doc).width;
    if (IsGridSourceKind() && !doc.hasViewFlag(ViewFlag::Reflow) && doc.printing)
        if (const PageGridInfo* grid = GridInfoOf(doc))
            width -= int64_t{TwipsToPixels(grid->GetHorizontalInset1(), doc.zoom, doc.dpiX)} +
                     TwipsToPixels(grid->GetHorizontalInset2(), doc.zoom, doc.dpiX);
    return ClampToInt32(width);
}

int32_t GetViewHeightPixels(const ViewerDocument& doc) {
    int64_t height = GetRotatedScreenSize(doc).height;
    if (IsGridSourceKind() && !doc.hasViewFlag(ViewFlag::Reflow) && doc.printing)
        if (const PageGridInfo* grid = GridInfoOf(doc))
            height -= int64_t{TwipsToPixels(grid->GetVerticalInset1(), doc.zoom, doc.dpiY)} +
                      TwipsToPixels(grid->GetVerticalInset2(), doc.zoom, doc.dpiY);
    return ClampToInt32(height);
}

Point GetViewAnchorPoint(const ViewerDocument& doc) {
    if (doc.hasViewFlag(ViewFlag::Reflow)) return {0, 0};
    // A -1 in either coordinate means that no anchor is set, and the screen's centre is used
    // instead.
    if (doc.viewAnchor.x != -1 && doc.viewAnchor.y != -1) return doc.viewAnchor;
    const PixelSize screen = GetRotatedScreenSize(doc);
    return {screen.width / 2, screen.height / 2};
}

void ScrollBy(ViewerDocument& doc, int32_t dx, int32_t dy) {
    const PixelSize page = CurrentPageSize(doc);
    const PixelSize screen = GetRotatedScreenSize(doc);
    // The deltas are subtracted, as in a drag: a positive dx pulls the page right and lowers the
    // origin. With a page of 1000, a screen of 800 and an origin of 100, dx = 30 gives 70, while
    // dx = -500 gives 600, which is cut to 200.
    doc.scrollOrigin.x = ClampAxis(static_cast<int64_t>(doc.scrollOrigin.x) - dx, page.width, screen.width);
    doc.scrollOrigin.y = ClampAxis(static_cast<int64_t>(doc.scrollOrigin.y) - dy, page.height, screen.height);
}

int ScrollByKey(ViewerDocument& doc, ScrollKey key) {
    const bool horizontal = key == ScrollKey::Left || key == ScrollKey::Right;
    // Unknown keys leave here, before any state is read or changed, so the second switch needs no
    // default.
    if (!horizontal && key != ScrollKey::Up && key != ScrollKey::Down) return 0;
    int64_t step = GetFrameContext().scrollStep;
    const PixelSize screen = GetRotatedScreenSize(doc);
    switch (static_cast<ScrollUnit>(doc.scrollUnit)) {
        case ScrollUnit::Screen:
            step = horizontal ? screen.width : screen.height;
            break;
        case ScrollUnit::ToEnd:
            // Kept in 64 bits, as the product can exceed int32_t; it is clamped just before
            // ScrollBy, which then stops at the page's edge.
            step *= kToEndSteps;
            break;
        default:
            break;
    }
    int64_t dx = 0, dy = 0;
    switch (key) {
        case ScrollKey::Up:
            // Limited to what is left above, so at an origin of 0 the move is 0 and the key
            // reports nothing done. Down and Right are not measured against the far edge: they
            // report 1 even where the clamp leaves the origin in place.
            dy = std::min<int64_t>(step, doc.scrollOrigin.y);
            break;
        case ScrollKey::Down:
            dy = -step;
            break;
        case ScrollKey::Left:
            dx = std::min<int64_t>(step, doc.scrollOrigin.x);
            break;
        case ScrollKey::Right:
            dx = -step;
            break;
    }
    if (dx == 0 && dy == 0) return 0;
    ScrollBy(doc, ClampToInt32(dx), ClampToInt32(dy));
    return 1;
}

int ScrollIfMoved(ViewerDocument& doc, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return 0;
    ScrollBy(doc, dx, dy);
    return 1;
}

// Measures the origin before and after, so the result is the movement that survived the clamp and
// not the one requested. Its sign is opposite to the drag: dx = 30 from an origin of 100 returns
// -30.
Point ScrollByDelta(ViewerDocument& doc, int32_t dx, int32_t dy) {
    const Point before = doc.scrollOrigin;
    ScrollIfMoved(doc, dx, dy);
    return {ClampToInt32(static_cast<int64_t>(doc.scrollOrigin.x) - before.x),
            ClampToInt32(static_cast<int64_t>(doc.scrollOrigin.y) - before.y)};
}

Point ScrollByKeyDelta(ViewerDocument& doc, ScrollKey key) {
    const Point before = doc.scrollOrigin;
    if (!ScrollByKey(doc, key)) return {0, 0};
    return {doc.scrollOrigin.x - before.x, doc.scrollOrigin.y - before.y};
}

int32_t ClampScrollOrigin(ViewerDocument& doc, int32_t minX, int32_t minY) {
    const PixelSize page = CurrentPageSize(doc);
    const PixelSize screen = GetRotatedScreenSize(doc);
    // The minimum is applied before the page limit, so it can be cut back: a page of 1000 on a
    // screen of 800 turns minX = 300 into 200. An origin already beyond the minimum is not pulled
    // back to it.
    doc.scrollOrigin.x = ClampAxis(std::max(doc.scrollOrigin.x, minX), page.width, screen.width);
    doc.scrollOrigin.y = ClampAxis(std::max(doc.scrollOrigin.y, minY), page.height, screen.height);
    return page.height;
}

void RecentreOriginAfterResize(ViewerDocument& doc, PixelSize newSize, PixelSize oldSize) {
    // Acts only when at least one side grew and neither shrank; any other change leaves the origin
    // alone.
    if (newSize == oldSize || newSize.width < oldSize.width || newSize.height < oldSize.height) return;
    const ViewSettings& view = GetFrameContext().view;
    const int32_t m = view.pageShadowWidth / 2;
    const uint8_t style = view.pageShadowStyle;
    int32_t ax = 0, ay = 0;
    if (newSize.width > oldSize.width) ax = style <= 1 ? -m : m;
    if (newSize.height > oldSize.height)
        ay = (style == 0 || style == 3) ? -m : (style == 1 || style == 2) ? m : 0;
    // Half the growth goes to each side, corrected by half the shadow's width. Growing from 600 to
    // 800 with a shadow width of 10 and style 0 gives ax = -5, so the origin drops by 100 - 5 =
    // 95. Nothing is clamped here, so the origin may become negative until a later clamp.
    doc.scrollOrigin.x =
        ClampToInt32(doc.scrollOrigin.x - (static_cast<int64_t>(newSize.width) - oldSize.width) / 2 - ax);
    doc.scrollOrigin.y =
        ClampToInt32(doc.scrollOrigin.y - (static_cast<int64_t>(newSize.height) - oldSize.height) / 2 - ay);
}

int32_t GetScrollStepCount(const ViewerDocument& doc, int axis) {
    const bool quarterTurned = doc.rotation == 90 || doc.rotation == 270;
    // A quarter turn swaps the axes: at 90 degrees the horizontal screen axis runs along the
    // page's height, so axis 0 then counts rows and not columns.
    const bool alongWidth = (axis == 0) != quarterTurned;
    if (IsFlowLayoutPage(doc)) return alongWidth ? doc.grid.columns : doc.grid.rows;
    const PixelSize page = CurrentPageSize(doc);
    const int64_t extent = alongWidth ? static_cast<int64_t>(page.width) - GetScreenWidth()
                                      : static_cast<int64_t>(page.height) - GetScreenHeight();
    // A step of at least 1 keeps the division valid. An extent of 250 with a step of 100 gives 3
    // positions, and a page that fits the screen gives 1.
    const int32_t step = std::max(GetFrameContext().scrollStep, 1);
    return ClampToInt32(std::max<int64_t>(extent, 0) / step + 1);
}

// Expects the direction bits as they are before rotation. At 90 or 270 degrees the page's up and
// down lie along the screen's horizontal, so those bits decide whether the horizontal option
// stays. Images always lose it, and a rotation that is not a quarter turn changes nothing.
uint16_t AdjustScrollOptions(const ViewerDocument& doc, uint32_t possibilities, uint16_t options) {
    constexpr uint16_t kHorizontalScroll = 2;
    bool keep = true;
    if (doc.category == DocumentCategory::Image)
        keep = false;
    else if (doc.rotation == 0 || doc.rotation == 180)
        keep = (possibilities & (kCanScrollLeft | kCanScrollRight)) != 0;
    else if (doc.rotation == 90 || doc.rotation == 270)
        keep = (possibilities & (kCanScrollUp | kCanScrollDown)) != 0;
    return keep ? options : static_cast<uint16_t>(options & ~kHorizontalScroll);
}

uint32_t RotateScrollBits(uint32_t directions, int32_t rotation) {
    uint32_t v = directions & 0xF;
    for (int32_t step = 0; step < (rotation / 90) % 4; ++step)
        v = (((2 * v) & 0xF0) >> 4) | ((2 * v) & 0x0F);
    return v;
}

// Works in two passes: first by whole cells, then by the pixel offset inside the window's content.
// The second pass can only add directions, but it also withdraws page bits that the first one set.
uint32_t GridScrollPossibilities(const ViewerDocument& doc, uint32_t& pageBits) {
    const GridScrollState& grid = doc.grid;
    const int32_t pageCount = GetFrameContext().pageCount;
    uint32_t bits = 0;
    if (grid.firstColumn != 0) bits |= kCanScrollLeft;
    if (grid.firstRow >= 1) bits |= kCanScrollUp;
    if (grid.firstRow < 1 && doc.currentPage > 1) pageBits |= kHasPreviousPage;
    if (grid.firstColumn < grid.columns - 1) bits |= kCanScrollRight;
    if (grid.firstRow < grid.rows - 2)
        bits |= kCanScrollDown;
    else if (doc.currentPage < pageCount)
        pageBits |= kHasNextPage;
    if (!GridInfoOf(doc)) return bits;
    const PixelSize screen = GetRotatedScreenSize(doc);
    if (grid.contentWidth > screen.width) {
        // Something still lies beyond the right edge: a content width of 1000 on a screen of 800
        // passes at an offset of 150 (850 left) but not at 200.
        if (static_cast<int64_t>(grid.contentWidth) - grid.cellOffsetX > screen.width)
            bits |= kCanScrollRight;
        if (grid.cellOffsetX != 0) bits |= kCanScrollLeft;
    }
    if (grid.contentHeight > screen.height) {
        if (static_cast<int64_t>(grid.contentHeight) - grid.cellOffsetY > screen.height) {
            bits |= kCanScrollDown;
            // Rows hidden below must be reached by scrolling before the next page is offered, even
            // if the cell test has already reached the last rows. The previous-page bit is
            // withdrawn in the same way below.
            pageBits &= ~kHasNextPage;
        }
        if (grid.cellOffsetY != 0) {
            bits |= kCanScrollUp;
            pageBits &= ~kHasPreviousPage;
        }
    }
    return bits;
}

// Vertically, scrolling and page turning exclude each other: the previous page is offered only at
// the top, and the next only when nothing is left below. The horizontal bits have no such
// counterpart.
uint32_t SinglePageScrollPossibilities(const ViewerDocument& doc, uint32_t& pageBits) {
    const PixelSize page = CurrentPageSize(doc);
    const PixelSize screen = GetRotatedScreenSize(doc);
    const Point origin = doc.scrollOrigin;
    uint32_t bits = 0;
    if (origin.x > 0) bits |= kCanScrollLeft;
    if (origin.y >= 1)
        bits |= kCanScrollUp;
    else if (doc.currentPage > 1)
        pageBits |= kHasPreviousPage;
    if (page.width > screen.width && origin.x < static_cast<int64_t>(page.width) - screen.width)
        bits |= kCanScrollRight;
    if (page.height > screen.height && origin.y < static_cast<int64_t>(page.height) - screen.height)
        bits |= kCanScrollDown;
    else if (doc.currentPage < GetFrameContext().pageCount)
        pageBits |= kHasNextPage;
    return bits;
}

// The row and column counts describe the grid itself and not the position in it, so they survive
// while the offsets and the first visible cell return to their defaults.
void ResetGridScrollState(ViewerDocument& doc) {
    const int32_t rows = doc.grid.rows, columns = doc.grid.columns;
    doc.grid = GridScrollState{};
    doc.grid.rows = rows;
    doc.grid.columns = columns;
}

namespace {

// The margin above an object of the kind, or 0 for kinds that do not count.
int32_t ContentMargin(ObjectKind kind, int32_t zoom) {
    switch (kind) {
        case ObjectKind::TextBox:
            return zoom > 100 ? kTextBoxMarginZoomed : kTextBoxMargin;
        case ObjectKind::Picture:
        case ObjectKind::Primitive:
        case ObjectKind::PathCommand:
        case ObjectKind::TextString:
        case ObjectKind::ListPicture:
        case ObjectKind::DocumentPicture:
        case ObjectKind::Shape:
        case ObjectKind::ShapeGroup:
        case ObjectKind::PdfContent:
            return kObjectMargin;
        default:
            return 0;
    }
}

// A clip path draws nothing, and a box the reflow view made stands where the reflowed page
// put it: neither tells where the page's content starts.
bool MarksContent(const PageObject& object) {
    if (const auto* path = ObjectAs<PagePathCommand>(&object))
        return path->command == static_cast<uint8_t>(PathOperation::Paint);
    if (const auto* box = ObjectAs<PageTextBox>(&object)) return box->linkKind == ReflowLink::Ordinary;
    return true;
}

// Called once for the page and once for its master, with the same topLeft and any, so both merge
// into one corner.
void AddContentTopLeft(const ViewerDocument& doc, const PageObjectPage& page, Point& topLeft, bool& any) {
    for (size_t i = 0; i < page.GetObjectCount(); ++i) {
        const PageObject* object = page.GetObject(i);
        if (!object || !MarksContent(*object)) continue;
        const int32_t margin = ContentMargin(object->GetKind(), doc.zoom);
        if (margin == 0) continue;
        const int32_t left =
            std::max(0, TwipsToPixels(object->bounds.left, doc.zoom, doc.dpiX) - kContentMarginX);
        const int32_t top = std::max(0, TwipsToPixels(object->bounds.top, doc.zoom, doc.dpiY) - margin);
        // Left and top are minimised separately, so the corner may belong to no single object:
        // corners (40, 190) and (110, 30) give (40, 30). The flag is needed because the initial
        // (0, 0) would otherwise win every comparison.
        topLeft = any ? Point{std::min(topLeft.x, left), std::min(topLeft.y, top)} : Point{left, top};
        any = true;
    }
}

}  // namespace

Point ComputeContentOrigin(const ViewerDocument& doc) {
    Point topLeft{0, 0};
    bool any = false;
    if (!doc.currentPageObject) return topLeft;
    AddContentTopLeft(doc, *doc.currentPageObject, topLeft, any);
    // Master content counts as well, since an object there may lie above or left of everything on
    // the page itself. With no object that counts on either, the result stays (0, 0).
    if (const PageObjectPage* master = FindMasterPage(doc, doc.currentPageObject->header.masterId))
        AddContentTopLeft(doc, *master, topLeft, any);
    return topLeft;
}

void ScrollToContent(ViewerDocument& doc) {
    if (doc.keepOrigin || IsFlowLayoutPage(doc) || doc.hasViewFlag(ViewFlag::Reflow)) return;
    const Point content = ComputeContentOrigin(doc);
    // Only raises the origin, skipping the blank area before the content. A view already scrolled
    // past that point stays where it is, apart from the page limit.
    ClampScrollOrigin(doc, content.x, content.y);
}

// Edges are inclusive: an origin of (100, 0) and a size of 600 by 400 give left -100, top 0, right
// 499 and bottom 399.
Rect PageRectFromOrigin(Point origin, PixelSize size) {
    const int64_t left = -static_cast<int64_t>(origin.x), top = -static_cast<int64_t>(origin.y);
    return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + size.width - 1),
            ClampToInt32(top + size.height - 1)};
}

int32_t ComputePageOrigin(const ViewerDocument& doc, int32_t page, int32_t view) {
    // From here on the view is larger than the page, so the centring below is never negative. For
    // a page of 600 in a view of 800 with a shadow width of 10, it is 100, and style 0 moves it to
    // 95.
    if (page >= view) return 0;
    const int32_t centred = (view - page) / 2;
    if (doc.hasViewFlag(ViewFlag::Reflow) || IsGridSourceKind()) return centred;
    // The page and its shadow together are centred: the page moves away from the shadow's side.
    const ViewSettings& settings = GetFrameContext().view;
    const int32_t half = settings.pageShadowWidth / 2;
    switch (settings.pageShadowStyle) {
        case 0:
        case 1:
            return centred - half;
        case 2:
        case 3:
            return centred + half;
        default:
            return centred;
    }
}

Rect ComputePageScreenRect(const ViewerDocument& doc, PixelSize page) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    Rect r = PageRectFromOrigin(doc.scrollOrigin, page);
    // Each axis is decided alone, so a page can be centred across and scrolled down. Subtracting
    // r.left cancels the scroll origin on that axis, leaving only the centred position.
    if (page.width < screen.width)
        RectOffset(r, ComputePageOrigin(doc, page.width, screen.width) - r.left, 0);
    if (page.height < screen.height)
        RectOffset(r, 0, ComputePageOrigin(doc, page.height, screen.height) - r.top);
    return r;
}

PagePoint ScreenPointToPage(const ViewerDocument& doc, int32_t x, int32_t y, bool keepPixels) {
    PagePoint result{.page = doc.currentPage, .point = {x, y}, .pageObject = doc.currentPageObject};
    if (doc.layout.continuous()) {
        const PageViewEntry* hit = nullptr;
        // The first entry that contains the point wins, and the edges count as inside. A point
        // between pages keeps the current page and its object but reports (0, 0).
        for (size_t i = 0; i < doc.layout.entryCount() && !hit; ++i) {
            const Rect& r = doc.layout.entry(i)->rect;
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) hit = doc.layout.entry(i);
        }
        if (!hit) {
            result.point = {0, 0};
            return result;
        }
        result.page = hit->page;
        result.pageObject = hit->pageObject;
        result.point = {ClampToInt32(static_cast<int64_t>(x) - hit->rect.left),
                        ClampToInt32(static_cast<int64_t>(y) - hit->rect.top)};
    } else {
        const PixelSize screen = GetRotatedScreenSize(doc);
        Rect placed = ComputePageScreenRect(doc, CurrentPageSize(doc));
        const Rect visible{std::max(placed.left, 0), std::max(placed.top, 0),
                           std::min(placed.right, screen.width - 1),
                           std::min(placed.bottom, screen.height - 1)};
        // Covers both placements. A centred page starting at 95 maps x = 100 to 5 with an origin
        // of 0; a page scrolled by 200 has its visible left at 0 and maps x = 100 to 300. Points
        // beside the page are not rejected and can give coordinates outside it.
        result.point = {ClampToInt32(static_cast<int64_t>(x) + doc.scrollOrigin.x - visible.left),
                        ClampToInt32(static_cast<int64_t>(y) + doc.scrollOrigin.y - visible.top)};
    }
    if (!keepPixels)
        result.point = {PixelsToTwips(result.point.x, doc.zoom, doc.dpiX),
                        PixelsToTwips(result.point.y, doc.zoom, doc.dpiY)};
    return result;
}

Rect ComputeTileArea(const ViewerDocument& doc) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    const int64_t w = screen.width, h = screen.height;
    const PixelSize size = CurrentPageSize(doc);
    const int64_t pw = size.width, ph = size.height;
    // With no page size to fit to, keeps one screen of margin on every side. Leaving here also
    // protects the divisions by pw and ph below.
    if (pw <= 0 || ph <= 0) return Span{-w, -h, 2 * w, 2 * h}.toRect();
    Span r{0, 0, 3 * w, 3 * h};
    // The budget is nine screens of area. Width that a narrow page cannot use is turned into
    // height: a screen of 800 by 600 and a page of 1200 by 5000 change 2400 by 1800 into 1200 by
    // 3600, the same area.
    if (pw < r.right) {
        r.bottom += (3 * w - pw) * r.height() / pw;
        r.right = pw;
    }
    // The same trade the other way for a low page. It can widen the area past the page, but then
    // the height equals the page's and the whole page is returned below.
    if (ph < r.bottom) {
        const int64_t excess = r.bottom - ph;
        r.bottom = ph;
        r.right += excess * r.width() / ph;
    }
    const Span page{-static_cast<int64_t>(doc.scrollOrigin.x), -static_cast<int64_t>(doc.scrollOrigin.y),
                    pw - doc.scrollOrigin.x, ph - doc.scrollOrigin.y};
    if (r.width() >= pw && r.height() >= ph) return page.toRect();
    // Centres the area on the screen. In the example above, 1200 by 3600 becomes -200 to 1000
    // across and -1500 to 2100 down.
    const int64_t shiftX = (r.right - w) / 2, shiftY = (r.bottom - h) / 2;
    r = {r.left - shiftX, r.top - shiftY, r.right - shiftX, r.bottom - shiftY};
    // Slides a span back inside the page without changing its length. By now neither side is
    // longer than the page's, so one move is enough and cannot push out the other end. With an
    // origin of (0, 0) the example ends at 0 to 1200 and 0 to 3600.
    auto shift = [](int64_t& lo, int64_t& hi, int64_t areaLo, int64_t areaHi) {
        const int64_t by = lo < areaLo ? areaLo - lo : hi > areaHi ? areaHi - hi : 0;
        lo += by;
        hi += by;
    };
    shift(r.left, r.right, page.left, page.right);
    shift(r.top, r.bottom, page.top, page.bottom);
    return r.toRect();
}

void ResetCurrentPageState(ViewerDocument& doc, bool all) {
    // Content is optional: without it this step is skipped, and the search state is still reset
    // when all is set.
    if (doc.content) doc.content->textPosition = TextPosition{};
    if (!all) return;
    SearchSession& search = doc.text.search;
    doc.text.ClearHitList();
    search.hitCount = 0;
    search.currentHit = 0xFFFF;
    search.position = SearchPosition{};
    search.text = WString();
}

void AddMasterPage(ViewerDocument& doc, PageObjectPage* page) {
    // Reserves the full capacity at once, so the list does not reallocate as pages are added.
    if (doc.masterPages.empty()) doc.masterPages.reserve(kMaxMasterPages);
    if (!page || doc.masterPages.size() >= kMaxMasterPages) return;
    // The first page with a given id stays, and later ones are ignored, as are pages beyond the
    // limit; the caller is not told. Only the pointer is stored and lookups dereference it, so a
    // page must outlive its entry.
    if (FindMasterPage(doc, page->header.masterId)) return;
    doc.masterPages.push_back(page);
}

// Searches in the order of adding and returns null for an unknown id. The dereference relies on
// AddMasterPage refusing null pages.
PageObjectPage* FindMasterPage(const ViewerDocument& doc, int32_t masterId) {
    for (PageObjectPage* page : doc.masterPages)
        if (page->header.masterId == masterId) return page;
    return nullptr;
}

// The left edge decides only between equal tops: a frame at top 10, left 50 comes before one at
// top 20, left 0. Sizes play no part.
int CompareFramesByPosition(const Rect& a, const Rect& b) {
    if (a.top != b.top) return a.top > b.top ? 1 : -1;
    return a.left > b.left ? 1 : -1;
}

}  // namespace kx
