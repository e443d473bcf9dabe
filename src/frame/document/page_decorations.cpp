/*
 * Paints what surrounds and overlays the pages: background, shadow bands, frame lines and host
 * highlight lines. Borders are computed in upright view pixels and pass through Fill, which clips
 * them and then turns them to the bitmap's rotation. A page turn is composed upright on the
 * document's screen bitmap, turned if the document is rotated, and byte-swapped last on a copy.
 * Highlights are kept in twips relative to their page, and PageOrigin links them to the screen
 * both when they are added and when they are drawn. The grid layer works on a copy of the view
 * state and reports the window it used.
 */
#include "frame/document/page_decorations.h"

#include <algorithm>
#include <optional>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/turned_screen.h"
#include "frame/document/view_geometry.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/scaled_copy.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kColourFlagBits = 0xF0000000;
constexpr uint32_t kDefaultViewColours[] = {0xDCDCDC, 0x787878, 0xBEBEBE, 0x808080};
constexpr uint32_t kFlagNibble = 0xF, kTwipsPoints = 1, kAnswerZero = 1;
constexpr int kPointsShift = 4, kAnswerShift = 8;
constexpr int32_t kWideHighlight = 4;

// A bitmap that shows the view turned clockwise by a quarter turn (or upright): the decorations
// are placed in view pixels and land where the turn takes them.
struct TurnedView {
    Dib& dib;
    int32_t rotation = 0;

    // The size of the upright view, not of the bitmap: a 480 x 800 bitmap at 90 degrees shows a
    // view of 800 x 480. Placements must be given in these dimensions.
    ViewPageSize size() const {
        const bool swaps = rotation % 180 != 0;
        return swaps ? ViewPageSize{dib.height(), dib.width()} : ViewPageSize{dib.width(), dib.height()};
    }
};

// An inclusive rectangle of the view in one colour, clipped to the view.
void Fill(const TurnedView& view, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
    const ViewPageSize size = view.size();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, size.width - 1);
    bottom = std::min(bottom, size.height - 1);
    // A rectangle wholly outside the view comes out of the clamping with its edges crossed and is
    // dropped here, so callers may pass coordinates beyond any edge.
    if (left > right || top > bottom) return;
    // Clipping happens before the turn, in view pixels, so the turned rectangle lies within the
    // bitmap and the row writes below need no further check. The rows are written as 16-bit
    // pixels, so the bitmap must be RGB565.
    const Rect r = TurnPixelRect({left, top, right, bottom}, view.rotation, size);
    const uint16_t pixel = ColorToRgb565(colour);
    for (int32_t y = r.top; y <= r.bottom; ++y)
        std::fill_n(DibRow16(view.dib, y) + r.left, r.right - r.left + 1, pixel);
}

// The band beside the page, right or left by the shadow style.
void DrawSideBand(const TurnedView& dib, const PagePlacement& p, int32_t s, uint8_t style,
                  uint32_t background, uint32_t shadow) {
    // R and B are the first column and row past the page. Styles 0 and 1 put the band on the
    // right, the others on the left; styles 1 and 2 shift it upwards, the others downwards.
    const int32_t X = p.x, Y = p.y, R = X + p.pageWidth, B = Y + p.pageHeight;
    const bool roomBelow = p.viewHeight > p.pageHeight + s;
    // With room below, the shadow leaves a notch of s pixels at the end it is shifted away from.
    // Without room, T or E extends it over the notch, and since the shadow is painted second it
    // covers the background there.
    const int32_t T = roomBelow ? Y + s : Y;
    const int32_t E = roomBelow ? B - s - 1 : B - 1;
    switch (style) {
        case 0:
            // For a 100 x 200 page at (20, 10) with s = 4 and room below, the background notch
            // takes columns 120 to 123 in rows 10 to 13, and the shadow rows 14 to 213 of the same
            // columns.
            Fill(dib, R, Y, R + s - 1, Y + s - 1, background);
            Fill(dib, R, T, R + s - 1, B + s - 1, shadow);
            break;
        case 1:
            Fill(dib, R, B - s, R + s - 1, B - 1, background);
            Fill(dib, R, Y - s, R + s - 1, E, shadow);
            break;
        case 2:
            Fill(dib, X - s - 1, B - s, X - 1, B - 1, background);
            Fill(dib, X - s - 1, Y - s, X - 1, E, shadow);
            break;
        default:
            Fill(dib, X - s - 1, Y, X - 1, Y + s - 1, background);
            Fill(dib, X - s - 1, T, X - 1, B + s - 1, shadow);
            break;
    }
}

// The band above or below the page: a top band only below the view's top edge, a bottom
// band only above its bottom edge.
void DrawEndBand(const TurnedView& dib, const PagePlacement& p, int32_t s, uint8_t style, uint32_t background,
                 uint32_t shadow) {
    // The band ends at the page's own side where the shadow turns the corner, because DrawSideBand
    // of the same style already reaches s pixels past the page there.
    const int32_t X = p.x, Y = p.y, R = X + p.pageWidth, B = Y + p.pageHeight;
    const bool roomBeside = p.viewWidth > p.pageWidth + s;
    const int32_t L = roomBeside ? X + s - 1 : X;
    const int32_t E = roomBeside ? R - s - 1 : R - 1;
    const bool top = style == 1 || style == 2;
    // A page that touches or passes the view's edge on the band's side leaves no place for it,
    // even if the view is taller than the page.
    if (top ? Y <= 0 : B >= p.viewHeight - 1) return;
    switch (style) {
        case 0:
            // Continuing the 100 x 200 page at (20, 10) with s = 4 and room beside it: the notch
            // takes columns 19 to 22 and the shadow columns 23 to 119, both in rows 210 to 213.
            Fill(dib, X - 1, B, X + s - 2, B + s - 1, background);
            Fill(dib, L, B, R - 1, B + s - 1, shadow);
            break;
        case 1:
            Fill(dib, X - 1, Y - s, X + s - 2, Y - 1, background);
            Fill(dib, L, Y - s, R - 1, Y - 1, shadow);
            break;
        case 2:
            Fill(dib, R - s, Y - s, R - 1, Y - 1, background);
            Fill(dib, X - 1, Y - s, E, Y - 1, shadow);
            break;
        default:
            Fill(dib, R - s, B, R - 1, B + s - 1, background);
            Fill(dib, X - 1, B, E, B + s - 1, shadow);
            break;
    }
}

void DrawFrameLines(const TurnedView& dib, const PagePlacement& p, uint32_t colour) {
    const int32_t X = p.x, Y = p.y, R = X + p.pageWidth, B = Y + p.pageHeight;
    // The vertical pair depends on spare width and the horizontal pair on spare height, so a page
    // that fills the view one way gets lines only the other way. A horizontal line is also left
    // out where the page meets that edge of the view.
    if (p.viewWidth > p.pageWidth) {
        Fill(dib, X, Y, X, B, colour);
        Fill(dib, R, Y, R, B, colour);
    }
    if (p.viewHeight > p.pageHeight) {
        if (Y > 0) Fill(dib, X, Y + 1, R, Y + 1, colour);
        if (B < p.viewHeight - 1) Fill(dib, X, B, R, B, colour);
    }
}

// Where a page's top-left lies on the screen, when the page is shown.
std::optional<Point> PageOrigin(const ViewerDocument& doc, int32_t page) {
    // Continuous layout takes the origin from the page's view entry, and a page without one has no
    // origin. In single-page layout just the current page has a place on the screen.
    if (doc.layout.continuous()) {
        const PageViewEntry* entry = doc.layout.FindViewEntryForPage(page);
        if (!entry) return std::nullopt;
        return Point{entry->rect.left, entry->rect.top};
    }
    if (page != doc.currentPage) return std::nullopt;
    const Rect r = ComputePageScreenRect(doc, GetPageSizePixels(doc, doc.zoom, doc.currentPage));
    return Point{r.left, r.top};
}

// The page under a screen point: continuous layout asks the entries, single page has one.
std::optional<int32_t> PageAtScreenPoint(const ViewerDocument& doc, int32_t x, int32_t y) {
    // Single-page layout answers the current page even for a point beside it, so a highlight may
    // start in the margin. In continuous layout a point in a gap between pages gives none, and the
    // first entry that contains the point wins.
    if (!doc.layout.continuous()) return doc.currentPage;
    for (size_t i = 0; i < doc.layout.entryCount(); ++i) {
        const Rect& r = doc.layout.entry(i)->rect;
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return doc.layout.entry(i)->page;
    }
    return std::nullopt;
}

}  // namespace

uint32_t GetViewColour(ViewColour which) {
    const auto i = static_cast<int>(which);
    const uint32_t word = GetFrameContext().view.colours[i];
    // A word of 0x10000000 selects the default, while 0x00FF0000 is used as it stands.
    return (word & kColourFlagBits) ? kDefaultViewColours[i] : word;
}

void ClearPageBitmap(const ViewerDocument& doc, Dib& dib) {
    const FrameContext& frame = GetFrameContext();
    // Text-only is tested first and so decides when the reflow flag is set as well; it fills with
    // the frame's text background colour.
    if (doc.hasViewFlag(ViewFlag::TextOnly)) {
        FillDib(&dib, frame.view.textBackgroundColour, 255);
    } else if (doc.hasViewFlag(ViewFlag::Reflow) || IsGridSourceKind()) {
        FillDib(&dib, kWhite, 255);
    } else {
        FillDib(&dib, frame.view.colours[static_cast<int>(ViewColour::Background)], 255);
    }
}

// The swap is its own inverse: 0x1234 becomes 0x3412 and a second call restores it, so it must run
// exactly once per picture. Bitmaps in other formats are left alone.
void SwapDibPixelBytes(Dib& dib) {
    if (!dib.isRgb565()) return;
    for (int32_t y = 0; y < dib.height(); ++y) {
        uint16_t* row = DibRow16(dib, y);
        for (int32_t x = 0; x < dib.width(); ++x)
            row[x] = static_cast<uint16_t>((row[x] >> 8) | (row[x] << 8));
    }
}

Dib* BlitToScreenBitmap(ViewerDocument& doc, const Dib& picture) {
    // The copy is reused while the size matches and made anew when it changes. It belongs to the
    // document, and the next call overwrites or replaces it, so callers should not hold on to the
    // pointer.
    if (!doc.swappedScreen || doc.swappedScreen->width() != picture.width() ||
        doc.swappedScreen->height() != picture.height())
        doc.swappedScreen = CreateDib(picture.width(), picture.height());
    if (!doc.swappedScreen) return nullptr;
    const PixelBox whole{0, 0, picture.width(), picture.height()};
    // Source and target boxes have the same size, so this copies pixel for pixel.
    BlitDibScaled(*doc.swappedScreen, whole, picture, whole);
    return doc.swappedScreen.get();
}

Dib* SwappedScreenCopy(ViewerDocument& doc, const Dib& picture) {
    Dib* copy = BlitToScreenBitmap(doc, picture);
    // Swapping the copy keeps the composed screen in native byte order, which later drawing into
    // it relies on.
    if (copy) SwapDibPixelBytes(*copy);
    return copy;
}

void DrawPageBorderAndShadow(Dib& target, const PagePlacement& placement, int32_t rotation) {
    // Brings any rotation into 0..359, negative ones included: -90 becomes 270.
    const TurnedView dib{target, (rotation % 360 + 360) % 360};
    const ViewSettings& view = GetFrameContext().view;
    const int32_t s = view.pageShadowWidth;
    const uint32_t background = GetViewColour(ViewColour::Background);
    const uint32_t shadow = GetViewColour(ViewColour::Shadow);
    // The shadow goes first so that the frame lines stay visible on top of it. The lines have
    // their own option and are drawn even with a shadow width of 0.
    if (s > 0) {
        if (placement.viewWidth > placement.pageWidth)
            DrawSideBand(dib, placement, s, view.pageShadowStyle, background, shadow);
        if (placement.viewHeight > placement.pageHeight)
            DrawEndBand(dib, placement, s, view.pageShadowStyle, background, shadow);
    }
    if (view.shadowOption) DrawFrameLines(dib, placement, GetViewColour(ViewColour::FrameLine));
}

const uint8_t* ComposePageTurnBitmap(ViewerDocument& doc, bool swap, const TileSet& otherTiles,
                                     const Rect& otherRect, const Rect& currentRect) {
    Dib* screen = GetScreenDib(doc);
    if (!screen) return nullptr;
    // The pages are placed upright; tiles turned for an earlier frame are brought back, with the
    // screen, about to be cleared, as the turn's memory.
    if (doc.tiles.HasTurnedBitmap())
        doc.tiles.RotateTiles({0, 0, doc.tiles.pageWidth() - 1, doc.tiles.pageHeight() - 1}, 0, screen);
    ClearPageBitmap(doc, *screen);
    const PixelSize rotated = GetRotatedScreenSize(doc);
    const Rect shown{0, 0, rotated.width - 1, rotated.height - 1};
    const int32_t screenWidth = GetScreenWidth(), screenHeight = GetScreenHeight();
    // Reflow and flow-layout pages get no border here, whatever their size.
    const bool framed = !doc.hasViewFlag(ViewFlag::Reflow) && !IsFlowLayoutPage(doc);
    const uint32_t paper = GetFrameContext().view.textBackgroundColour;
    const auto place = [&](const TileSet& tiles, const Rect& rect) {
        // The tiles are laid down before the border, whose lines partly lie on the page itself and
        // would otherwise be painted over.
        tiles.BlitTo(*screen, rect, shown, paper);
        if (framed && (RectWidth(rect) < screenWidth || RectHeight(rect) < screenHeight))
            DrawPageBorderAndShadow(*screen, {.viewWidth = screenWidth,
                                              .viewHeight = screenHeight,
                                              .pageWidth = RectWidth(rect),
                                              .pageHeight = RectHeight(rect),
                                              .x = rect.left,
                                              .y = rect.top});
    };
    // The other page goes first, so the current page and its border cover it where the two overlap
    // during the turn.
    place(otherTiles, otherRect);
    place(doc.tiles, currentRect);
    // The pages are placed upright in the view; a turned screen shows the picture turned.
    const Dib* out = doc.rotation != 0 ? RotatePageBitmap(doc) : screen;
    // Turning and swapping can both fail for lack of a bitmap, and either gives null. The swap
    // comes last and works on a copy, and the pointer returned is into a bitmap that the caller
    // must not free.
    if (!out || (swap && !(out = SwappedScreenCopy(doc, *out)))) return nullptr;
    return GetDibBits(*out);
}

int AddHighlightLine(ViewerDocument& doc, const HighlightRequest& request, KxResultCallback callback) {
    if (!doc.hasContent() || !doc.currentPageObject) return 0;
    // Flags of 0x110 set both fields to 1: the points are twips and a successful add answers 0.
    const bool inTwips = ((request.flags >> kPointsShift) & kFlagNibble) == kTwipsPoints;
    const bool answerZero = ((request.flags >> kAnswerShift) & kFlagNibble) == kAnswerZero;
    // One pen serves all highlights, so a new request also changes how the earlier lines are
    // drawn, and it does so even when the line itself is then refused.
    doc.highlightPen = request.pen;
    int32_t x1 = std::min(request.xa, request.xb), x2 = std::max(request.xa, request.xb), y = request.y;
    int32_t page = doc.currentPage;
    if (!inTwips) {
        // The page is found from the first point as the host gave it, not from the sorted left
        // end. The whole line belongs to that page, even if the other end lies beyond it.
        const std::optional<int32_t> hit = PageAtScreenPoint(doc, request.xa, request.y);
        const std::optional<Point> origin = hit ? PageOrigin(doc, *hit) : std::nullopt;
        if (!origin) return 0;
        page = *hit;
        // Taking off the page's origin makes the line relative to the page: with the origin at 20,
        // screen column 120 is 100 pixels into it. Kept in twips, the line follows the page
        // through scrolling and zooming.
        x1 = PixelsToTwips(x1 - origin->x, doc.zoom, doc.dpiX);
        x2 = PixelsToTwips(x2 - origin->x, doc.zoom, doc.dpiX);
        y = PixelsToTwips(y - origin->y, doc.zoom, doc.dpiY);
    }
    // An exact repeat on the same page is refused without a callback. The comparison is in twips,
    // so the same line asked for at another zoom may round differently and be added again.
    for (const HighlightRecord& r : doc.highlights)
        if (r.page == page && r.x1 == x1 && r.x2 == x2 && r.y1 == y && r.y2 == y) return 0;
    doc.highlights.push_back(
        {.id = doc.nextHighlightId++, .page = page, .x1 = x1, .x2 = x2, .y1 = y, .y2 = y});
    if (!inTwips) {
        int32_t line[4] = {x1, y, x2, y};
        SendResult(callback, KX_EVENT_REGION, KX_RESULT_HIGHLIGHT_LINE, 0, line);
    }
    // With answerZero a successful add gives the same 0 as a refusal, so the return value alone
    // does not tell them apart.
    return answerZero ? 0 : 1;
}

void DrawHighlightRects(const ViewerDocument& doc, Dib& dib) {
    if (!doc.hasContent() || !doc.currentPageObject || doc.highlights.empty() || doc.rotation != 0) return;
    const HighlightPen& stored = doc.highlightPen;
    DeviceContext dc;
    if (!dc.SelectBitmap(&dib)) return;
    // The colour is taken apart from its lowest byte upwards: 0x112233 passes 0x33, 0x22 and 0x11.
    PatternPen pen(stored.style, stored.widthMode == 1 ? kWideHighlight : 1, stored.colour & 0xFF,
                   (stored.colour >> 8) & 0xFF, (stored.colour >> 16) & 0xFF);
    dc.SelectPen(&pen);
    for (const HighlightRecord& r : doc.highlights) {
        const std::optional<Point> origin = PageOrigin(doc, r.page);
        // A line whose page is not on the screen is skipped but stays in the list, and appears
        // again once the page is shown.
        if (!origin) continue;
        const int32_t left = origin->x + TwipsToPixels(r.x1, doc.zoom, doc.dpiX);
        const int32_t right = origin->x + TwipsToPixels(r.x2, doc.zoom, doc.dpiX);
        const int32_t y = origin->y + TwipsToPixelsEx(r.y1, doc.zoom, false, doc.dpiY);
        dc.DrawLine(left, y, right, y);
    }
}

void DrawGridCells(const ViewState& /*copy*/, Dib& /*output*/) {}

std::optional<GridLayerWindow> DrawGridLayer(ViewerDocument& doc, Dib& output, const Rect& clip) {
    // These tests come before any grid lookup: another document mode, a source that is not a grid
    // or the reflow view has no layer, and the output is untouched.
    if (doc.mode != 0 || !IsGridSourceKind() || doc.hasViewFlag(ViewFlag::Reflow)) return std::nullopt;
    const PageGridInfo* grid = CurrentGridInfo(doc);
    if (!grid || grid->headerByte == 0) return std::nullopt;
    // The grid is drawn on a copy of the view that starts at the clip's top-left, in the cell
    // under it; the document's own window stays.
    const Point at = ScreenPointToPage(doc, clip.left, clip.top, true).point;
    ViewState copy = doc.viewState();
    // The origin is moved to the page point under the clip's corner, and the grid position is then
    // set for that same point, so origin, cell and cell offsets in the copy agree.
    copy.originX = at.x;
    copy.originY = at.y;
    SetGridPosition(copy, PointToGridCell(doc, *grid, {}, at));
    DrawGridCells(copy, output);
    // The cell offsets tell how far into the first cell the clip's corner lies, so a caller needs
    // them together with the row and column to place the cells.
    return GridLayerWindow{.firstRow = copy.firstRow,
                           .firstColumn = copy.firstColumn,
                           .cellOffsetX = copy.cellOffsetX,
                           .cellOffsetY = copy.cellOffsetY,
                           .clip = clip};
}

int PreDrawPageHook(const ViewerDocument& /*doc*/) {
    return 0;
}

int PostDrawPageHook(const ViewerDocument& /*doc*/) {
    return 1;
}

void DrawPageExtrasHook(const ViewerDocument& /*doc*/, Dib& /*dib*/) {}

}  // namespace kx
