#include "frame/document/screen_bitmap.h"

#include <algorithm>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_decorations.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/blit.h"
#include "pageobj/model/page_object_document.h"

namespace kx {

namespace {

constexpr int kScreenBits = 16;
constexpr int kBytesPerPixel = 2;
constexpr uint32_t kWhite = 0xFFFFFF;
// First allocations are at least these, so that common screens never reallocate.
constexpr int32_t kSingleMinWidth = 800, kSingleMinHeight = 480;
constexpr int32_t kDoubleMinWidth = 800, kDoubleMinHeight = 960;
constexpr double kRenderRetryScale = 0.9;

PageObjectsDrawer gDrawer = nullptr;

enum class ScreenLayout { Single, Double, Reduced };

ScreenLayout LayoutOf(const ViewerDocument& document) {
    const FrameContext& frame = GetFrameContext();
    if (frame.reducedFrame()) return ScreenLayout::Reduced;
    const bool grid = IsGridSourceKind();
    const bool reflow = document.hasViewFlag(ViewFlag::Reflow);
    if (document.mode != 0 || (grid && !reflow && document.printing)) return ScreenLayout::Double;
    return ScreenLayout::Single;
}

size_t HeaderBytes() {
    return DibBlockSizeFor(1, 1, kScreenBits) - kBytesPerPixel;
}

// Bytes of a block that holds `pixels` pixels in two pictures.
size_t BlockBytes(size_t pixels) {
    return 2 * HeaderBytes() + pixels * kBytesPerPixel;
}

void ForgetBlock(ViewerDocument& document) {
    document.screenDib = document.pageDib = nullptr;
    MemFree(document.screenBlock);
    document.screenBlock = nullptr;
    document.screenBlockCapacity = 0;
}

// The old block stays when a new one cannot be had, so a failed change keeps the screen.
bool MakeBlock(ViewerDocument& document, size_t pixels) {
    void* block = TryMemAlloc(BlockBytes(pixels));
    if (!block) return false;
    ForgetBlock(document);
    document.screenBlock = block;
    document.screenBlockCapacity = pixels;
    return true;
}

void FillBlockWhite(ViewerDocument& document) {
    std::fill_n(static_cast<uint8_t*>(document.screenBlock), BlockBytes(document.screenBlockCapacity), 0xFF);
}

size_t Pixels(int32_t width, int32_t height) {
    return size_t(std::max(width, 0)) * size_t(std::max(height, 0));
}

int32_t PagePixels(int32_t twips, int32_t zoom, int32_t dpi) {
    return TwipsToPixels(twips, zoom, dpi);
}

}  // namespace

bool AllocScreenBitmap(ViewerDocument& document, bool reset, int32_t width, int32_t height) {
    document.shownScreen = {};
    const int32_t screenWidth = GetScreenWidth(), screenHeight = GetScreenHeight();
    const size_t screen = Pixels(screenWidth, screenHeight);
    switch (LayoutOf(document)) {
        case ScreenLayout::Reduced: {
            const size_t wanted = Pixels(width, height);
            const size_t first = std::max(wanted, Pixels(kDoubleMinWidth, kDoubleMinHeight));
            const bool reuse = !reset && document.screenBlock && document.screenBlockCapacity >= wanted;
            if (!reuse && !MakeBlock(document, reset ? first : wanted)) return false;
            if (!reuse) FillBlockWhite(document);
            // A reuse records the smaller size, so a later larger request makes a new block.
            if (reuse) document.screenBlockCapacity = wanted;
            document.pageDib = InitDibHeader(document.screenBlock, width, height, kScreenBits);
            document.screenDib = nullptr;
            return document.pageDib != nullptr;
        }
        case ScreenLayout::Single: {
            const size_t first = std::max(screen, Pixels(kSingleMinWidth, kSingleMinHeight));
            if (reset || !document.screenBlock || document.screenBlockCapacity < screen)
                if (!MakeBlock(document, reset ? first : screen)) return false;
            FillBlockWhite(document);
            document.screenDib = InitDibHeader(document.screenBlock, screenWidth, screenHeight, kScreenBits);
            document.pageDib = nullptr;
            return document.screenDib != nullptr;
        }
        case ScreenLayout::Double: {
            // Each half holds the larger of the two pictures, so the page picture at the start
            // never runs into the screen picture at the middle.
            const size_t half = std::max(Pixels(width, height), screen);
            const size_t first = std::max(2 * half, Pixels(kDoubleMinWidth, kDoubleMinHeight));
            if (reset || !document.screenBlock || document.screenBlockCapacity < 2 * half)
                if (!MakeBlock(document, reset ? first : 2 * half)) return false;
            FillBlockWhite(document);
            auto* block = static_cast<uint8_t*>(document.screenBlock);
            const size_t middle = (BlockBytes(document.screenBlockCapacity) / 2 + 15) / 16 * 16;
            document.pageDib = InitDibHeader(block, width, height, kScreenBits);
            document.screenDib = InitDibHeader(block + middle, screenWidth, screenHeight, kScreenBits);
            return document.pageDib && document.screenDib;
        }
    }
    return false;
}

Dib* GetScreenDib(ViewerDocument& document) {
    // The view's picture: the screen as the document's rotation turns it. Whoever takes it
    // draws it anew, so it no longer holds the leftovers of a turn.
    document.viewHeldTurn = false;
    document.shownScreen = {};
    const int32_t width = GetRotatedScreenWidth(document.rotation);
    const int32_t height = GetRotatedScreenHeight(document.rotation);
    if (document.screenDib && document.screenDib->width() == width && document.screenDib->height() == height)
        return document.screenDib;
    // The block's pictures are never freed one by one: a picture of another size is replaced
    // by one the document owns on its own.
    if (!document.ownScreenDib || document.ownScreenDib->width() != width ||
        document.ownScreenDib->height() != height)
        document.ownScreenDib = CreateDib(width, height, kScreenBits);
    return document.ownScreenDib.get();
}

const uint8_t* GetScreenDibPixels(const ViewerDocument& document) {
    return document.pageDib ? GetDibBits(*document.pageDib) : nullptr;
}

bool ChangeScreenSize(ViewerDocument& document, int32_t width, int32_t height) {
    const int32_t oldWidth = GetScreenWidth(), oldHeight = GetScreenHeight();
    SetScreenSize(width, height);
    if (!AllocScreenBitmap(document, false, width, height)) {
        SetScreenSize(oldWidth, oldHeight);
        return false;
    }
    document.tiles.InvalidateAll();
    return true;
}

bool RotateView(ViewerDocument& document, int32_t width, int32_t height, int32_t step) {
    if (!document.content) return false;
    if (!ChangeScreenSize(document, width, height)) return false;
    constexpr int32_t kFullTurn = 360;
    document.rotation = GetFrameContext().reducedFrame() ? 0 : (document.rotation + step) % kFullTurn;
    return true;
}

void SetPageObjectsDrawer(PageObjectsDrawer drawer) {
    gDrawer = drawer;
}

namespace {

// The page header's flag that puts the master page beneath the page.
constexpr uint8_t kFollowsMasterPage = 1;

// The master page goes beneath a page of a paged document that follows it; the reflow view shows
// it only while the page is drawn for printing or without throwing.
bool DrawsMasterPage(const ViewerDocument& document, const PageObjectPage& page, uint16_t viewFlags) {
    if (page.header.masterId < 0 || !GetFrameContext().view.showMasterPage || !IsPagedSourceKind())
        return false;
    if ((page.header.pageFlags & kFollowsMasterPage) == 0) return false;
    const bool reflow = (viewFlags & static_cast<uint16_t>(ViewFlag::Reflow)) != 0;
    return !reflow || document.noThrow || document.printing;
}

// How a page is drawn besides its view: whether the host's zoom is the view's (the text is then
// measured afresh), and the view flags of the view the page belongs to.
struct DrawTerms {
    bool sameZoom = false;
    uint16_t viewFlags = 0;
};

// The objects of the page's master page beneath it, where the view shows master pages; false
// when none were drawn.
bool DrawMasterPageObjects(ViewerDocument& document, const PageObjectPage& page, const ViewState& view,
                           Dib& target, DrawTerms terms) {
    if (!DrawsMasterPage(document, page, terms.viewFlags)) return false;
    PageObjectPage* master = FindMasterPage(document, page.header.masterId);
    if (!master || master->GetObjectCount() == 0) return false;
    gDrawer({view, target, *document.content, *master, true, terms.sameZoom, &page, document.noThrow, false,
             &document.lineMarks});
    return true;
}

void DrawPageObjects(ViewerDocument& document, const PageObjectPage& page, const ViewState& view, Dib& target,
                     DrawTerms terms) {
    if (!document.content || !gDrawer) return;
    document.lineMarks.Clear();
    const bool masterDrawn = DrawMasterPageObjects(document, page, view, target, terms);
    gDrawer({view, target, *document.content, page, false, terms.sameZoom, &page, document.noThrow,
             masterDrawn, &document.lineMarks});
}

// A picture of the page at the zoom, or, when it cannot be had, at 90 % of it, compounding.
DibPtr PagePicture(const PageObjectPage& page, int32_t& zoom, int32_t dpiX, int32_t dpiY) {
    // The reductions compound; the loop ends at the latest when the page has no pixels left.
    for (double factor = 1.0;; factor *= kRenderRetryScale) {  // NOLINT(cert-flp30-c)
        zoom = SaturateCast<int16_t>(zoom * factor);
        const int32_t width = PagePixels(page.header.width, zoom, dpiX);
        const int32_t height = PagePixels(page.header.height, zoom, dpiY);
        if (width <= 0 || height <= 0) return nullptr;
        if (DibPtr dib = CreateDib(width, height, kScreenBits)) return dib;
    }
}

DibPtr RenderInView(ViewerDocument& document, const PageObjectPage& page, ViewState view, DrawTerms terms) {
    DibPtr dib = PagePicture(page, view.zoom, view.dpiX, view.dpiY);
    if (!dib) return nullptr;
    view.rotation = 0;
    // The whole page from its first cell.
    view.originX = view.originY = 0;
    view.firstRow = view.firstColumn = 0;
    view.cellOffsetX = view.cellOffsetY = 0;
    FillDib(dib.get(), GetFrameContext().view.textBackgroundColour, 255);
    DrawPageObjects(document, page, view, *dib, terms);
    return dib;
}

// The terms of the document's own view.
DrawTerms DocumentTerms(const ViewerDocument& document) {
    return {.sameZoom = GetFrameContext().zoomRatio == document.zoom, .viewFlags = document.viewFlags};
}

}  // namespace

void DrawPageContent(ViewerDocument& document, const ViewState& view, Dib& target) {
    const PageObjectPage* page = document.currentPageObject;
    if (!page) return;
    // The continuous layout draws every entry's page as the current page object, whatever the
    // page number the document reads; the single-page view draws the page it names.
    if (!IsGridSourceKind() && !document.layout.continuous())
        SetTouchStringState(document.text, document.currentPageObject, document.currentPage,
                            TouchStringState::Reapplied);
    DrawPageObjects(document, *page, view, target, DocumentTerms(document));
    // A grid page's cells are drawn from the grid position the view was pointed at.
    if (IsGridSourceKind() && !HasViewFlag(view.viewFlags, ViewFlag::Reflow) && CurrentGridInfo(document))
        DrawGridCells(view, target);
    // A drawn page completes the load that brought it.
    EngineState& state = GetEngineState();
    state.progressDone = state.progressTotal;
}

DibPtr RenderPageInView(ViewerDocument& document, const PageObjectPage& page, ViewState view) {
    return RenderInView(document, page, view,
                        {.sameZoom = GetFrameContext().zoomRatio == view.zoom, .viewFlags = view.viewFlags});
}

DibPtr RenderPageBitmap(ViewerDocument& document, bool fromTiles, int32_t zoom) {
    const PageObjectPage* page = document.currentPageObject;
    if (!page) return nullptr;
    if (!fromTiles) {
        ViewState view = document.viewState();
        view.zoom = zoom;
        return RenderInView(document, *page, view, DocumentTerms(document));
    }
    DibPtr dib = PagePicture(*page, zoom, document.dpiX, document.dpiY);
    if (!dib) return nullptr;
    const Rect pageRect{0, 0, dib->width() - 1, dib->height() - 1};
    if (!document.tiles.CoversArea(pageRect)) return nullptr;
    document.tiles.BlitTo(*dib, pageRect, pageRect, GetFrameContext().view.textBackgroundColour);
    return dib;
}

namespace {

// A printed grid page is its window: the part of the page picture that the print's redraw left
// from the window's first pixel (the scroll origin and the offset into the first cell), cut to
// the view (the sheet less the grid's header insets) and laid on white.
DibPtr RenderGridOutputPage(const ViewerDocument& document) {
    const int32_t width = GetViewWidthPixels(document), height = GetViewHeightPixels(document);
    if (!document.pageDib || width <= 0 || height <= 0) return nullptr;
    DibPtr output = CreateDib(width, height, kScreenBits);
    if (!output) return nullptr;
    FillDib(output.get(), kWhite, 255);
    const Point window = GridWindowOrigin(document), picture = GetPagePictureOrigin(document);
    BlitDib(*output, *document.pageDib,
            {.sx = ClampToInt32(int64_t{window.x} - picture.x),
             .sy = ClampToInt32(int64_t{window.y} - picture.y),
             .width = width,
             .height = height});
    return output;
}

}  // namespace

Dib* RenderOutputPage(ViewerDocument& document) {
    document.outputDib = IsPrintedGridPage(document) ? RenderGridOutputPage(document)
                                                     : RenderPageBitmap(document, false, document.zoom);
    return document.outputDib.get();
}

}  // namespace kx
