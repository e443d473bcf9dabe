/*
 * Composes and sends one picture holding two pages side by side while a gesture turns the page.
 * The sender first checks that a turn can be shown, then places the incoming page's rectangle
 * against the leaving one, a zoom-scaled gap apart. It fills the incoming tiles from the page
 * cache, has both composed, and reports the pixels through the request's callback. Whether a turn
 * is in progress is read from the shared gesture state.
 */
#include "frame/requests/page_turn.h"

#include <algorithm>

#include "base/engine_state.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_decorations.h"
#include "frame/document/page_geometry.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/tile_set.h"
#include "frame/document/turned_screen.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/requests/gestures.h"
#include "kxengine/results.h"

namespace kx {

namespace {

constexpr int32_t kFirstTurnEvent = 6, kLastTurnEvent = 9;
constexpr uint8_t kPdfLayout = 12;
constexpr int32_t kMinPageGap = 8, kGapPerShadowPixel = 3;
constexpr uint16_t kRefresh = 1, kTurnContent = 2;

// Grid pages count only outside the reflow view; reflowed, they do get a turn picture.
bool TurnsWithoutPictures(const ViewerDocument& doc) {
    const uint8_t kind = GetFrameContext().sourceKind;
    const bool reflow = doc.hasViewFlag(ViewFlag::Reflow);
    return kind == kPdfLayout || (IsGridSourceKind() && !reflow);
}

// The page gap of the view, scaled from the fit zoom to the document's.
int32_t PageGap(ViewerDocument& doc) {
    const int32_t gap =
        std::max<int32_t>(kGapPerShadowPixel * GetFrameContext().view.pageShadowWidth, kMinPageGap);
    // At least 1, because the fit zoom is the divisor below.
    const int32_t fit = std::max(ComputeFitZoom(doc, FitMode::Page), 1);
    // A gap of 12 at zoom 150 with fit zoom 50 becomes 36; the product is taken in 64 bits so it
    // cannot overflow.
    return static_cast<int32_t>(static_cast<int64_t>(gap) * doc.zoom / fit);
}

}  // namespace

// StartFling stores 6 or 8 as the gesture type once its page move succeeds; GestureTick posts no
// steps for these types.
bool IsPageTurnGesture() {
    const int32_t type = GetGestureState().type;
    return type >= kFirstTurnEvent && type <= kLastTurnEvent;
}

void SendPageTurnBitmap(const EngineRequest& request, int32_t previousPage, int32_t newPage) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !IsEngineIdle() || TurnsWithoutPictures(*doc) || previousPage == newPage) return;
    const Rect leaving = ComputePageScreenRect(*doc, GetPageSizePixels(*doc, doc->zoom, previousPage));
    const PixelSize size = GetPageSizePixels(*doc, doc->zoom, newPage);
    const int32_t gap = PageGap(*doc);
    // Forward the next page comes in from the right, backward from the left.
    const int32_t left =
        newPage > previousPage ? leaving.right + 1 + gap : leaving.left - gap - std::max(size.width, 1);
    // Edges are inclusive, hence the 1s. With leaving columns 100 to 499, gap 12 and width 400,
    // the next page spans 512 to 911, a previous one -312 to 87.
    const Rect coming{left, leaving.top, left + std::max(size.width, 1) - 1,
                      leaving.top + std::max(size.height, 1) - 1};
    TileSet comingTiles(LoadCachedPageImage(*doc, newPage), doc->zoom, true);
    const bool swap = GetEngineState().initOption != 0;
    const uint8_t* pixels = ComposePageTurnBitmap(*doc, swap, comingTiles, coming, leaving);
    if (!pixels) return;
    // The size must come from the same bitmap the pixels were composed in, so swap decides here
    // too.
    const Dib* shown = swap ? doc->swappedScreen.get() : LastComposedScreen(*doc);
    if (!shown) return;
    _tagVELLBITMAPBUFFER bitmap{.pixels = reinterpret_cast<const uint16_t*>(pixels),
                                .width = shown->width(),
                                .height = shown->height(),
                                .screenState = 1,
                                .refresh = kRefresh,
                                .content = kTurnContent,
                                .zero = 0};
    SendResult(request.callback, request.origin, KX_RESULT_DRAW_BITMAP, 1, &bitmap);
}

}  // namespace kx
