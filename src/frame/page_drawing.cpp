/*
 * Draws the current page and composes the screen from the result, in two separate stages.
 * RedrawView settles the zoom and then renders tiles through UpdatePageTiles or, in a mode other
 * than 0, draws the whole page into the page bitmap. The compose functions draw no page content:
 * they fill the surround, blit the tiles or the page bitmap into the screen bitmap and return a
 * pointer to its bits. New content therefore shows only when a redraw has come before the compose.
 */
#include "frame/page_drawing.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/zem_try.h"
#include "frame/frame_context.h"
#include "frame/page_geometry.h"
#include "frame/screen_bitmap.h"
#include "frame/view/tile_set.h"
#include "frame/viewer_document.h"
#include "frame/zoom.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"

namespace kx {

namespace {

// The zoom of a page drawn while the document forbids raising.
constexpr int32_t kNoThrowZoom = 50;

PixelSize PageSizeAtZoom(const ViewerDocument& doc) {
    return GetPageSizePixels(doc, doc.zoom, doc.currentPage);
}

// Rectangles here include their last pixel: a screen of 480 by 800 is {0, 0, 479, 799}.
Rect ScreenRect(const ViewerDocument& doc) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    return {0, 0, screen.width - 1, screen.height - 1};
}

void FillRect(Dib& dib, const Rect& rect, uint32_t colour) {
    Rect r;
    // Clipping here lets callers pass strips that are empty or reach outside the bitmap.
    if (!RectIntersect(r, rect, {0, 0, dib.width() - 1, dib.height() - 1}) || RectIsEmpty(r)) return;
    const uint16_t pixel = ColorToRgb565(colour);
    for (int32_t y = r.top; y <= r.bottom; ++y)
        std::fill_n(DibRow16(dib, y) + r.left, RectWidth(r), pixel);
}

// Everything of the screen outside the page takes the surround colour.
void FillSurround(Dib& screen, const Rect& page, uint32_t colour) {
    const Rect all{0, 0, screen.width() - 1, screen.height() - 1};
    Rect visible;
    if (!RectIntersect(visible, page, all) || RectIsEmpty(visible)) {
        FillRect(screen, all, colour);
        return;
    }
    // The upper and lower strips span the full width and the side strips just the page's rows, so
    // no pixel is filled twice. On a 100 by 120 screen with the page at {10, 20, 89, 99}, rows 0
    // to 19 and 100 to 119 are filled, then columns 0 to 9 and 90 to 99 between them. A page that
    // touches an edge gives an empty strip there, such as a bottom of -1.
    FillRect(screen, {all.left, all.top, all.right, visible.top - 1}, colour);
    FillRect(screen, {all.left, visible.bottom + 1, all.right, all.bottom}, colour);
    FillRect(screen, {all.left, visible.top, visible.left - 1, visible.bottom}, colour);
    FillRect(screen, {visible.right + 1, visible.top, all.right, visible.bottom}, colour);
}

// Returns a view of the pixels, not a copy: they stay in the document's bitmaps, and a later
// compose may overwrite them. Without memory for the swapped copy the result is empty.
ComposedScreen Finish(ViewerDocument& doc, Dib& picture, bool swap) {
    Dib* out = &picture;
    if (swap) {
        // The swapped copy is a bitmap of its own, so the screen keeps its native byte order for
        // later blits. It is made again only when the size changes.
        if (!doc.swappedScreen || doc.swappedScreen->width() != picture.width() ||
            doc.swappedScreen->height() != picture.height())
            doc.swappedScreen = CreateDib(picture.width(), picture.height());
        if (!doc.swappedScreen) return {};
        for (int32_t y = 0; y < picture.height(); ++y) {
            const uint16_t* from = DibRow16(picture, y);
            uint16_t* to = DibRow16(*doc.swappedScreen, y);
            // Exchanges the two bytes of each pixel: 0x1234 becomes 0x3412.
            for (int32_t x = 0; x < picture.width(); ++x)
                to[x] = static_cast<uint16_t>((from[x] >> 8) | (from[x] << 8));
        }
        out = doc.swappedScreen.get();
    }
    return {GetDibBits(*out), out->width(), out->height()};
}

// The page at its place on the screen and the tiles blitted there.
void ComposePage(ViewerDocument& doc, Dib& screen) {
    const FrameContext& frame = GetFrameContext();
    const Rect page = ComputePageScreenRect(doc, PageSizeAtZoom(doc));
    // A page that covers exactly the screen leaves no surround to fill.
    if (page != ScreenRect(doc)) FillSurround(screen, page, frame.view.colours[0]);
    doc.tiles.BlitTo(screen, page, ScreenRect(doc), frame.view.textBackgroundColour);
}

void DrawTile(const ViewState& view, Dib& target, void* context) {
    // The context is the document that RenderInto passes along with this callback.
    DrawPageContent(*static_cast<ViewerDocument*>(context), view, target);
}

int RenderInto(ViewerDocument& doc, TileSet& tiles, const Rect& visiblePage) {
    const RenderContext context{.previousView = visiblePage, .currentView = visiblePage};
    return tiles.RenderTiles(context, doc.viewState(), &DrawTile, &doc,
                             GetFrameContext().view.textBackgroundColour);
}

}  // namespace

ComposedScreen ComposeSinglePageScreen(ViewerDocument& doc) {
    Dib* screen = GetScreenDib(doc);
    if (!screen) return {};
    ComposePage(doc, *screen);
    return Finish(doc, *screen, GetEngineState().initOption != 0);
}

ComposedScreen ComposeScreenFrame(ViewerDocument& doc, bool swap) {
    Dib* screen = GetScreenDib(doc);
    if (!screen) return {};
    // Without a page bitmap, a document in another mode falls back to its tiles.
    if (doc.mode != 0 && doc.pageDib) {
        FillRect(*screen, ScreenRect(doc), GetFrameContext().view.colours[0]);
        // The copy starts at the top left and takes the smaller of the two sizes, so a large page
        // is cut and a small one leaves the fill colour around it.
        const int32_t width = std::min(screen->width(), doc.pageDib->width());
        const int32_t height = std::min(screen->height(), doc.pageDib->height());
        BlitDib(*screen, *doc.pageDib,
                {.dx = 0, .dy = 0, .sx = 0, .sy = 0, .width = width, .height = height});
    } else {
        ComposePage(doc, *screen);
    }
    return Finish(doc, *screen, swap);
}

ComposedScreen ComposeViewScreen(ViewerDocument& doc, bool swap) {
    // A continuous page view is not composed here; its caller gets an empty result.
    if (doc.pageView && doc.pageView->continuous()) return {};
    return ComposeScreenFrame(doc, swap);
}

void RedrawView(ViewerDocument& doc) {
    if (!doc.currentPageObject) return;
    UpdateBasePageSize(doc);
    FrameContext& frame = GetFrameContext();
    const ZoomRange range = GetZoomRange(doc);
    frame.minZoom = range.min;
    frame.maxZoom = range.max;
    const int32_t fit = ComputeFitZoom(doc, FitMode::Page);
    // Printing uses the fit zoom itself, at least 1. Otherwise the zoom is raised to the fit but
    // not lowered to it: with a fit of 40, a zoom of 30 becomes 40 and 120 stays.
    if (doc.printing)
        doc.zoom = std::max(fit, 1);
    else if (doc.noThrow)
        doc.zoom = kNoThrowZoom;
    else
        doc.zoom = std::max(doc.zoom, fit);
    if (doc.mode == 0) {
        UpdatePageTiles(doc, PageRectFromOrigin(doc.scrollOrigin, PageSizeAtZoom(doc)), ScreenRect(doc));
        return;
    }
    // The page size depends on the zoom, so it has to be taken after the zoom is settled above.
    const PixelSize page = PageSizeAtZoom(doc);
    if (!AllocScreenBitmap(doc, false, page.width, page.height) || !doc.pageDib) {
        SignalEngineError();
        ThrowException();
    }
    DrawPageContent(doc, doc.viewState(), *doc.pageDib);
}

void UpdatePageTiles(ViewerDocument& doc, const Rect& pageRect, const Rect& screenRect) {
    if (!doc.currentPageObject) return;
    const PixelSize page = PageSizeAtZoom(doc);
    const Rect wholePage{0, 0, page.width - 1, page.height - 1};
    // The tile area and the visible part, in pixels of the page.
    Rect area = ComputeTileArea(doc);
    // The tile area comes in screen pixels; adding the scroll origin moves it onto the page.
    RectOffset(area, doc.scrollOrigin.x, doc.scrollOrigin.y);
    // Scrolled to x = 100, a page 900 pixels wide on a screen of 480 shows columns 100 to 579.
    const Rect visible{doc.scrollOrigin.x, doc.scrollOrigin.y,
                       doc.scrollOrigin.x + std::min(RectWidth(screenRect), RectWidth(pageRect)) - 1,
                       doc.scrollOrigin.y + std::min(RectHeight(screenRect), RectHeight(pageRect)) - 1};
    const TileSize tileSize{RectWidth(screenRect), RectHeight(screenRect)};
    // With the zoom and page size unchanged, as after a scroll, the tiles still fit: those outside
    // the area are released and the set is rendered in place.
    const bool sameGeometry = doc.tiles.tileCount() != 0 && doc.tiles.zoom() == doc.zoom &&
                              doc.tiles.pageWidth() == page.width && doc.tiles.pageHeight() == page.height;
    if (sameGeometry) {
        doc.tiles.ReleaseTilesOutside(area);
        RenderInto(doc, doc.tiles, visible);
        return;
    }
    // The old tiles stay shown until the new set is complete; a throw drops the new set.
    TileSet fresh;
    fresh.Layout(doc.zoom, tileSize, wholePage, area);
    if (RenderInto(doc, fresh, visible)) {
        doc.tiles.TakeTiles(fresh);
        return;
    }
    // The unfinished new set is dropped first, so that it holds no tiles while the document's own
    // set is laid out again and rendered in its place.
    fresh.Reset();
    doc.tiles.Layout(doc.zoom, tileSize, wholePage, area);
    RenderInto(doc, doc.tiles, visible);
}

}  // namespace kx
