#include "frame/drawing/page_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_decorations.h"
#include "frame/document/page_geometry.h"
#include "frame/document/print_job.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/slide_show.h"
#include "frame/document/tile_set.h"
#include "frame/document/turned_screen.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_overview.h"
#include "frame/drawing/touch_selection.h"
#include "frame/view/page_view.h"
#include "frame/view/reflow_layout.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/resample.h"
#include "image/image_type.h"

namespace kx {

namespace {

// The zoom of a page drawn while the document forbids raising.
constexpr int32_t kNoThrowZoom = 50;
// The print option that prints pictures at their own size.
constexpr uint32_t kPrintPhysicalSize = 0x100;
constexpr double kCentimetresPerInch = 2.54;
// A landscape picture about a sheet long (centimetres) prints in proportion to its height.
constexpr double kSheetScanMinCm = 26.0, kSheetScanMaxCm = 28.0;

PixelSize PageSizeAtZoom(const ViewerDocument& doc) {
    return GetPageSizePixels(doc, doc.zoom, doc.currentPage);
}

Rect ScreenRect(const ViewerDocument& doc) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    return {0, 0, screen.width - 1, screen.height - 1};
}

ComposedScreen Finish(ViewerDocument& doc, Dib& picture, bool swap) {
    const Dib* out = &picture;
    if (swap && !(out = SwappedScreenCopy(doc, picture))) return {};
    return {GetDibBits(*out), out->width(), out->height()};
}

// Where the page's border and shadow go: pages of their own size that do not fill the screen.
bool WantsBorder(const ViewerDocument& doc, PixelSize page, PixelSize screen) {
    return !doc.printing && !IsFlowLayoutPage(doc) && !doc.hasViewFlag(ViewFlag::Reflow) &&
           (page.width < screen.width || page.height < screen.height);
}

void DrawBorder(Dib& screen, const Rect& page, PixelSize view, int32_t rotation = 0) {
    DrawPageBorderAndShadow(screen,
                            {.viewWidth = view.width,
                             .viewHeight = view.height,
                             .pageWidth = RectWidth(page),
                             .pageHeight = RectHeight(page),
                             .x = page.left,
                             .y = page.top},
                            rotation);
}

// The whole of the single-page tiles, in their own pixels.
Rect WholeTileSet(const TileSet& tiles) {
    return {0, 0, tiles.pageWidth() - 1, tiles.pageHeight() - 1};
}

// Tiles turned for an earlier frame are brought upright for a reader that draws them upright;
// the work memory, when given, is a picture about to be drawn over whole.
void BringTilesUpright(TileSet& tiles, Dib* work) {
    if (tiles.HasTurnedBitmap()) tiles.RotateTiles(WholeTileSet(tiles), 0, work);
}

// The page at its place on the screen and the tiles blitted there, with its border. The frame
// the draw-bitmap result sends runs the grid layer over a cleared screen, and borders the page
// only then. With a rotation the screen shows the view turned by it, from tiles turned so.
void ComposePage(ViewerDocument& doc, Dib& screen, bool sentFrame, int32_t rotation = 0) {
    const PixelSize size = PageSizeAtZoom(doc);
    const Rect page = ComputePageScreenRect(doc, size);
    const bool cleared = page != ScreenRect(doc);
    // Upright, the screen is drawn over whole: cleared, or covered by the page.
    if (rotation == 0) BringTilesUpright(doc.tiles, &screen);
    if (cleared) ClearPageBitmap(doc, screen);
    if (cleared && sentFrame) DrawGridLayer(doc, screen, ScreenRect(doc));
    doc.tiles.BlitTo(screen, page, ScreenRect(doc), GetFrameContext().view.textBackgroundColour, rotation);
    const PixelSize view = GetRotatedScreenSize(doc);
    if (WantsBorder(doc, size, view) && (cleared || !sentFrame)) DrawBorder(screen, page, view, rotation);
}

void FillRect(Dib& dib, const Rect& rect, uint32_t colour) {
    Rect r;
    if (!RectIntersect(r, rect, {0, 0, dib.width() - 1, dib.height() - 1}) || RectIsEmpty(r)) return;
    const uint16_t pixel = ColorToRgb565(colour);
    for (int32_t y = r.top; y <= r.bottom; ++y)
        std::fill_n(DibRow16(dib, y) + r.left, RectWidth(r), pixel);
}

// In the reduced frame the page picture is the screen: what lies outside the page (placed by
// the scroll origin) takes the background colour.
void FillPageSurround(const ViewerDocument& doc, Dib& picture) {
    const PixelSize size = PageSizeAtZoom(doc);
    const int32_t x = std::max(0, -doc.scrollOrigin.x), y = std::max(0, -doc.scrollOrigin.y);
    const Rect all{0, 0, picture.width() - 1, picture.height() - 1};
    Rect page;
    const uint32_t colour = GetViewColour(ViewColour::Background);
    if (!RectIntersect(page, {x, y, x + size.width - 1, y + size.height - 1}, all) || RectIsEmpty(page)) {
        FillRect(picture, all, colour);
        return;
    }
    FillRect(picture, {all.left, all.top, all.right, page.top - 1}, colour);
    FillRect(picture, {all.left, page.bottom + 1, all.right, all.bottom}, colour);
    FillRect(picture, {all.left, page.top, page.left - 1, page.bottom}, colour);
    FillRect(picture, {page.right + 1, page.top, all.right, page.bottom}, colour);
}

// The reduced frame shows the page picture itself; its border goes where the scroll origin
// puts the page's top-left.
void DrawReducedFrameBorder(ViewerDocument& doc, Dib& picture) {
    const PixelSize size = PageSizeAtZoom(doc);
    const PixelSize screen{GetScreenWidth(), GetScreenHeight()};
    if (!WantsBorder(doc, size, screen)) return;
    const int32_t x = std::max(0, -doc.scrollOrigin.x), y = std::max(0, -doc.scrollOrigin.y);
    DrawBorder(picture, {x, y, x + size.width - 1, y + size.height - 1}, screen);
}

void DrawTile(const ViewState& view, Dib& target, void* context) {
    OpenTileRefreshWindow();
    DrawPageContent(*static_cast<ViewerDocument*>(context), view, target);
}

int RenderInto(ViewerDocument& doc, TileSet& tiles, const Rect& visiblePage) {
    // A tile of a grid page is drawn from the cell at its corner.
    if (const PageGridInfo* grid = CurrentGridInfo(doc))
        tiles.UpdateGridPositions({.doc = doc, .grid = *grid}, visiblePage);
    RenderContext context{
        .previousView = visiblePage, .currentView = visiblePage, .scrollDirection = doc.scrollDirection};
    // After a scroll the part of the page that came into view is drawn first.
    if (const Rect& before = tiles.renderedView(); !RectIsEmpty(before) && before != visiblePage)
        ComputeScrollExposedRects(context, before, visiblePage,
                                  {visiblePage.left - before.left, visiblePage.top - before.top});
    const TileRefreshScope refresh;
    return tiles.RenderTiles(context, doc.viewState(), &DrawTile, &doc,
                             GetFrameContext().view.textBackgroundColour);
}

// The rectangle scaled about a point, corners rounded half away from zero.
Rect ScaleAbout(const Rect& r, Point about, double factor) {
    const auto scale = [&](int32_t v, int32_t a) {
        return SaturateCast<int32_t>(std::round(a + (double(v) - a) * factor));
    };
    return {scale(r.left, about.x), scale(r.top, about.y), scale(r.right + 1, about.x) - 1,
            scale(r.bottom + 1, about.y) - 1};
}

// The physical-size rule: the picture's width in centimetres against the page's.
int32_t PhysicalPictureZoom(const ViewerDocument& doc, int32_t zoom) {
    ImageInfo info{};
    if (!GetImageDocumentInfo(info) || info.width <= 0 || info.height <= 0 || info.dpiX <= 0) return zoom;
    const int32_t screenDpi = GetScreenDpi();
    if (screenDpi <= 0 || doc.basePageWidth <= 0) return zoom;
    const double pictureCm = double(info.width) / info.dpiX * kCentimetresPerInch;
    const double pageCm = double(doc.basePageWidth) / screenDpi * kCentimetresPerInch;
    const double ratio = pictureCm / pageCm;
    if (ratio < 1.0) return SaturateCast<int32_t>(std::trunc(zoom * ratio));
    if (info.width > info.height && pictureCm > kSheetScanMinCm && pictureCm < kSheetScanMaxCm)
        return SaturateCast<int32_t>(std::trunc(double(zoom) * info.width / info.height));
    return zoom;
}

}  // namespace

int32_t GetPrintZoom(const ViewerDocument& doc, int32_t fitZoom) {
    int32_t zoom = fitZoom;
    if ((GetPrintJobStatus().options & kPrintPhysicalSize) && doc.category == DocumentCategory::Image)
        zoom = PhysicalPictureZoom(doc, zoom);
    return std::max(zoom, 1);
}

ComposedScreen ComposeSinglePageScreen(ViewerDocument& doc) {
    if (GetFrameContext().reducedFrame() && doc.pageDib) {
        FillPageSurround(doc, *doc.pageDib);
        DrawReducedFrameBorder(doc, *doc.pageDib);
        return {GetScreenDibPixels(doc), doc.pageDib->width(), doc.pageDib->height()};
    }
    Dib* screen = GetScreenDib(doc);
    if (!screen) return {};
    ComposePage(doc, *screen, false);
    DrawPageOverview(doc, *screen);
    return Finish(doc, *screen, GetEngineState().initOption != 0);
}

ComposedScreen ComposeScreenFrame(ViewerDocument& doc, bool swap) {
    if (GetFrameContext().reducedFrame() && doc.pageDib) {
        DrawReducedFrameBorder(doc, *doc.pageDib);
        if (swap) return Finish(doc, *doc.pageDib, swap);
        return {GetScreenDibPixels(doc), doc.pageDib->width(), doc.pageDib->height()};
    }
    Dib* screen = GetScreenDib(doc);
    if (!screen) return {};
    if (doc.mode != 0 && doc.pageDib) {
        ClearPageBitmap(doc, *screen);
        const int32_t width = std::min(screen->width(), doc.pageDib->width());
        const int32_t height = std::min(screen->height(), doc.pageDib->height());
        BlitDib(*screen, *doc.pageDib,
                {.dx = 0, .dy = 0, .sx = 0, .sy = 0, .width = width, .height = height});
    } else {
        ComposePage(doc, *screen, true);
    }
    DrawPageOverview(doc, *screen);
    DrawSlideShowLayer(doc, *screen);
    DrawSlideShowFrame(doc, *screen);
    DrawHighlightRects(doc, *screen);
    DrawTouchSelection(doc, *screen);
    return Finish(doc, *screen, swap);
}

namespace {

// Whether the single-page frame can be composed turned: a page view whose tiles show 1:1, with
// no slide show over it, whose layers are drawn for the upright view only.
bool CanComposeTurnedPage(ViewerDocument& doc) {
    if (doc.rotation % 360 == 0 || doc.mode != 0 || GetFrameContext().reducedFrame() || IsGridSourceKind() ||
        IsInSlideShow(doc))
        return false;
    const PixelSize view = GetRotatedScreenSize(doc);
    if (view.width <= 0 || view.height <= 0) return false;
    return doc.tiles.ShowsOneToOne(ComputePageScreenRect(doc, PageSizeAtZoom(doc)));
}

// The single-page frame composed turned straight into the kept turned screen, from tiles turned
// once; null pixels where the frame takes the upright route.
ComposedScreen ComposeTurnedPageFrame(ViewerDocument& doc, bool swap) {
    if (!CanComposeTurnedPage(doc)) return {};
    // The view's picture is drawn afresh before it is shown again: it is the turns' memory.
    Dib* work = GetScreenDib(doc);
    const Rect page = ComputePageScreenRect(doc, PageSizeAtZoom(doc));
    Rect shown;
    if (RectIntersect(shown, page, ScreenRect(doc))) {
        RectOffset(shown, -page.left, -page.top);
        if (!doc.tiles.RotateTiles(shown, doc.rotation, work)) return {};
    }
    Dib* screen = GetTurnedScreenDib(doc);
    if (!screen) return {};
    ComposePage(doc, *screen, true, doc.rotation);
    DrawPageOverview(doc, *screen, doc.rotation);
    DrawHighlightRects(doc, *screen);
    DrawTouchSelection(doc, *screen, doc.rotation);
    // The host is sent the turned screen; the view's picture held only the turns' memory.
    doc.viewHeldTurn = true;
    return Finish(doc, *screen, swap);
}

// The view is composed upright (swapped only when it is not turned) and turned as a whole for
// the host, then swapped.
template <class Compose>
ComposedScreen ComposeTurnedForHost(ViewerDocument& doc, bool swap, Compose&& compose) {
    const bool turned = doc.rotation != 0;
    const ComposedScreen composed = compose(swap && !turned);
    if (!turned || !composed.pixels) return composed;
    const Dib* screen = RotatePageBitmap(doc);
    if (!screen) return {};
    if (swap && !(screen = SwappedScreenCopy(doc, *screen))) return {};
    return {GetDibBits(*screen), screen->width(), screen->height()};
}

ComposedScreen ComposeScaledView(ViewerDocument& doc, bool swap, int32_t previewZoom) {
    Dib* screen = GetScreenDib(doc);
    if (!screen || previewZoom <= 0) return {};
    // Stretched, the tiles are drawn upright and the picture is turned as a whole.
    BringTilesUpright(doc.tiles, nullptr);
    const int32_t tileZoom = doc.tiles.zoom() > 0 ? doc.tiles.zoom() : doc.zoom;
    const PixelSize size = GetPageSizePixels(doc, tileZoom, doc.currentPage);
    const Rect page = ComputePageScreenRect(doc, size);
    const Rect shown = ScaleAbout(page, GetViewAnchorPoint(doc), double(previewZoom) / tileZoom);
    const Rect all = ScreenRect(doc);
    if (!RectContainsRect(shown, all)) {
        ClearPageBitmap(doc, *screen);
        DrawGridLayer(doc, *screen, all);
    }
    doc.tiles.BlitTo(*screen, shown, all, GetFrameContext().view.textBackgroundColour);
    const PixelSize view = GetRotatedScreenSize(doc);
    if (WantsBorder(doc, {RectWidth(shown), RectHeight(shown)}, view)) DrawBorder(*screen, shown, view);
    DrawPageOverview(doc, *screen);
    DrawHighlightRects(doc, *screen);
    DrawTouchSelection(doc, *screen);
    return Finish(doc, *screen, swap);
}

}  // namespace

ComposedScreen ComposeViewScreen(ViewerDocument& doc, bool swap) {
    // A turned screen is composed from tiles turned once, where the frame allows.
    const bool continuous = doc.layout.continuous();
    if (continuous && doc.rotation != 0)
        if (const ViewScreen screen = PageView(doc).ComposeTurnedScreen(swap); screen.pixels)
            return {screen.pixels, screen.width, screen.height};
    if (!continuous && doc.rotation != 0)
        if (const ComposedScreen screen = ComposeTurnedPageFrame(doc, swap); screen.pixels) return screen;
    return ComposeTurnedForHost(doc, swap, [&](bool swapView) -> ComposedScreen {
        if (!doc.layout.continuous()) return ComposeScreenFrame(doc, swapView);
        const ViewScreen screen = PageView(doc).ComposeScreenBuffer(swapView);
        return {screen.pixels, screen.width, screen.height};
    });
}

ComposedScreen ComposeScaledScreen(ViewerDocument& doc, bool swap, int32_t previewZoom) {
    return ComposeTurnedForHost(doc, swap,
                                [&](bool swapView) { return ComposeScaledView(doc, swapView, previewZoom); });
}

ComposedScreen ComposeGridScreen(ViewerDocument& doc, bool swap) {
    if (IsGridSourceKind() && !doc.hasViewFlag(ViewFlag::Reflow)) return {};
    return ComposeScaledScreen(doc, swap, doc.zoom);
}

void KeepShownScreen(ViewerDocument& doc, const ComposedScreen& screen) {
    doc.shownScreen = {.pixels = screen.pixels,
                       .width = screen.width,
                       .height = screen.height,
                       .page = doc.currentPage,
                       .pageObject = doc.currentPageObject,
                       .zoom = doc.zoom,
                       .rotation = doc.rotation,
                       .origin = doc.scrollOrigin,
                       .viewFlags = doc.viewFlags};
}

ComposedScreen ScreenStillShown(const ViewerDocument& doc) {
    const ShownScreen& shown = doc.shownScreen;
    const bool continuous = doc.layout.continuous();
    if (!shown.pixels || continuous || doc.mode != 0 || doc.rotation != 0 || !doc.currentPageObject ||
        shown.page != doc.currentPage || shown.pageObject != doc.currentPageObject ||
        shown.zoom != doc.zoom || shown.rotation != doc.rotation || shown.origin != doc.scrollOrigin ||
        shown.viewFlags != doc.viewFlags)
        return {};
    const PixelSize page = PageSizeAtZoom(doc);
    if (!doc.tiles.laidOut() || doc.tiles.zoom() != doc.zoom || doc.tiles.pageWidth() != page.width ||
        doc.tiles.pageHeight() != page.height)
        return {};
    Rect view = ScreenRect(doc), visible;
    RectOffset(view, doc.scrollOrigin.x, doc.scrollOrigin.y);
    if (!RectIntersect(visible, view, {0, 0, page.width - 1, page.height - 1}) ||
        !doc.tiles.CoversArea(visible))
        return {};
    return {shown.pixels, shown.width, shown.height};
}

void RedrawView(ViewerDocument& doc, ViewPart part) {
    const bool continuous = doc.layout.continuous();
    if (!doc.currentPageObject && doc.mode == 0) {
        Dib* screen = GetScreenDib(doc);
        if (!screen || continuous) return;
        ClearPageBitmap(doc, *screen);
        return;
    }
    if (!doc.currentPageObject) return;
    // A page re-flowed for another zoom or screen is laid out again for this one.
    if (doc.hasViewFlag(ViewFlag::Reflow) && !continuous &&
        !IsPageReflowedForView(doc, *doc.currentPageObject))
        ReflowPage(doc, *doc.currentPageObject);
    UpdateBasePageSize(doc);
    FrameContext& frame = GetFrameContext();
    const ZoomRange range = GetZoomRange(doc);
    frame.minZoom = range.min;
    frame.maxZoom = range.max;
    const int32_t fit = continuous ? std::max(range.min, 1) : ComputeFitZoom(doc, FitMode::Page);
    if (doc.printing)
        doc.zoom = GetPrintZoom(doc, fit);
    else if (doc.noThrow)
        doc.zoom = kNoThrowZoom;
    else
        doc.zoom = std::max(doc.zoom, fit);
    if (continuous) {
        if (part == ViewPart::CurrentEntry)
            PageView(doc).PrepareCurrentEntry();
        else
            PageView(doc).PrepareVisibleEntries();
        return;
    }
    const bool printedGrid = IsPrintedGridPage(doc);
    if (doc.mode == 0 && !printedGrid) {
        UpdatePageTiles(doc, PageRectFromOrigin(doc.scrollOrigin, PageSizeAtZoom(doc)), ScreenRect(doc));
        return;
    }
    DrawPagePicture(doc);
}

bool CompletePageTiles(ViewerDocument& doc) {
    const bool continuous = doc.layout.continuous();
    if (continuous || doc.mode != 0 || !doc.currentPageObject || !doc.tiles.laidOut() ||
        doc.tiles.zoom() != doc.zoom)
        return false;
    const PixelSize page = PageSizeAtZoom(doc);
    if (doc.tiles.pageWidth() != page.width || doc.tiles.pageHeight() != page.height) return false;
    Rect area = ComputeTileArea(doc);
    RectOffset(area, doc.scrollOrigin.x, doc.scrollOrigin.y);
    const Rect wholePage{0, 0, page.width - 1, page.height - 1};
    Rect kept;
    if (!RectIntersect(kept, area, wholePage)) return false;
    return RenderInto(doc, doc.tiles, kept) != 0;
}

namespace {

// The size the page picture is made at. A flow page shows the view (a printed grid the window
// the sheet holds); any other page is drawn whole, cut to the screen unless it is printed.
PixelSize PagePictureSize(const ViewerDocument& doc) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    if (IsFlowLayoutPage(doc))
        return IsPrintedGridPage(doc) ? PixelSize{GetViewWidthPixels(doc), GetViewHeightPixels(doc)} : screen;
    const PixelSize page = PageSizeAtZoom(doc);
    if (doc.printing) return page;
    return {std::min(page.width, screen.width), std::min(page.height, screen.height)};
}

}  // namespace

bool PrepareScreenBitmap(ViewerDocument& doc) {
    const PixelSize wanted = PagePictureSize(doc);
    const PixelSize had = doc.pageDib ? PixelSize{doc.pageDib->width(), doc.pageDib->height()} : PixelSize{};
    if (!doc.pageDib || had != wanted) {
        // The reduced frame shows the page picture itself: a page that grows stays centred on it.
        if (GetFrameContext().reducedFrame() && doc.pageDib) {
            doc.scrollOrigin = {std::max(doc.scrollOrigin.x, 0), std::max(doc.scrollOrigin.y, 0)};
            RecentreOriginAfterResize(doc, wanted, had);
        }
        if (!AllocScreenBitmap(doc, false, wanted.width, wanted.height) || !doc.pageDib) return false;
    }
    // A kept picture still holds the page drawn before: the page is drawn on fresh paper.
    if (doc.currentPageObject) {
        FillDib(doc.pageDib, GetFrameContext().view.textBackgroundColour);
        doc.viewRect = {0, 0, wanted.width - 1, wanted.height - 1};
    }
    return true;
}

void DrawPagePicture(ViewerDocument& doc) {
    if (!PrepareScreenBitmap(doc)) {
        SignalEngineError();
        ThrowException();
    }
    ViewState view = doc.viewState();
    const Point origin = GetPagePictureOrigin(doc);
    view.originX = origin.x;
    view.originY = origin.y;
    DrawPageContent(doc, view, *doc.pageDib);
}

void UpdatePageTiles(ViewerDocument& doc, const Rect& pageRect, const Rect& screenRect) {
    if (!doc.currentPageObject) return;
    const PixelSize page = PageSizeAtZoom(doc);
    const Rect wholePage{0, 0, page.width - 1, page.height - 1};
    // The tile area and the visible part, in pixels of the page.
    Rect area = ComputeTileArea(doc);
    RectOffset(area, doc.scrollOrigin.x, doc.scrollOrigin.y);
    const Rect visible{doc.scrollOrigin.x, doc.scrollOrigin.y,
                       doc.scrollOrigin.x + std::min(RectWidth(screenRect), RectWidth(pageRect)) - 1,
                       doc.scrollOrigin.y + std::min(RectHeight(screenRect), RectHeight(pageRect)) - 1};
    const TileSize tileSize{RectWidth(screenRect), RectHeight(screenRect)};
    const PageGridInfo* grid = CurrentGridInfo(doc);
    const std::optional<GridPlacement> placement =
        grid ? std::optional(GridPlacement{.doc = doc, .grid = *grid}) : std::nullopt;
    const auto update = [&](TileSet& tiles) {
        tiles.Update(doc.zoom, tileSize, wholePage, area, placement ? &*placement : nullptr,
                     GetFrameContext().view.textBackgroundColour);
    };
    // Tiles stand on the page: a new tile size alone (the screen turned or resized) keeps them.
    const bool sameGeometry = doc.tiles.laidOut() && doc.tiles.zoom() == doc.zoom &&
                              doc.tiles.pageWidth() == page.width && doc.tiles.pageHeight() == page.height &&
                              doc.tiles.grid() == (grid != nullptr);
    if (sameGeometry) {
        doc.tiles.ReleaseTilesOutside(area);
        RenderInto(doc, doc.tiles, visible);
        return;
    }
    // At the zoom the tiles were drawn at, the set is laid out anew keeping what its tiles show.
    if (doc.tiles.zoom() == doc.zoom) {
        update(doc.tiles);
        RenderInto(doc, doc.tiles, visible);
        return;
    }
    // At another zoom the old tiles stay shown until the new set is complete; a set that could
    // not be completed keeps them stretched where the new tiles are missing. A throw drops the
    // new set.
    TileSet fresh;
    update(fresh);
    if (RenderInto(doc, fresh, visible)) {
        doc.tiles.TakeTiles(fresh);
        return;
    }
    fresh.Reset();
    update(doc.tiles);
    RenderInto(doc, doc.tiles, visible);
}

}  // namespace kx
