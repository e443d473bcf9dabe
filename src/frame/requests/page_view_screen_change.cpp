// The continuous layout's answer to a new screen: the screen picture is made for the new size,
// the zoom follows the rules of a turn, and the pages are placed again about the current page's
// top-left corner, so that what the reader looked at stays in view.
#include <algorithm>

#include "base/engine_state.h"
#include "base/zem_try.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/background_jobs.h"
#include "frame/requests/screen_turn.h"
#include "frame/view/page_view.h"

namespace kx {

namespace {

constexpr int32_t kFullTurn = 360;
// Before a pivot's screen is composed, only a cached picture of a page's exact size is taken.
constexpr uint32_t kCachedPictureChecks = 3;
// The origin of what a pivot tells the host: the screen event's.
constexpr int32_t kPivotSource = 33;

}  // namespace

int PageView::ChangeScreen(int32_t width, int32_t height, int32_t rotationDelta) {
    if (!doc_.content) return 0;
    const int32_t oldZoom = doc_.zoom;
    // The previous size comes back when the new screen's picture cannot be made.
    if (!ChangeScreenSize(doc_, width, height)) return 0;
    doc_.rotation = GetFrameContext().reducedFrame() ? 0 : (doc_.rotation + rotationDelta) % kFullTurn;
    if (doc_.rotation < 0) doc_.rotation += kFullTurn;
    SetViewToRotatedScreen();
    doc_.viewAnchor = {-1, -1};
    doc_.zoom = std::max(FitZoom(), doc_.zoom);
    RelayoutAfterViewChange(oldZoom);
    const ZoomRange range = GetZoomRange(doc_);
    FrameContext& frame = GetFrameContext();
    frame.minZoom = range.min;
    frame.maxZoom = range.max;
    return 1;
}

const uint8_t* PageView::Pivot(int32_t width, int32_t height, bool turned, KxResultCallback callback) {
    if (doc_.hasViewFlag(ViewFlag::SlideShow)) return nullptr;
    EndBackgroundPageJob();
    // The reading position before the screen changed, taken up again by the relayout.
    const float fraction = ScrolledFraction(doc_);
    const int32_t oldZoom = doc_.zoom;
    const bool wasAtFit = oldZoom == kx::ComputeFitZoom(doc_, FitMode::Page);
    if (!ChangeScreenSize(doc_, width, height)) return nullptr;
    SetViewToRotatedScreen();
    doc_.viewAnchor = {-1, -1};
    const int32_t shownPage = doc_.currentPage;
    if (doc_.hasContent())
        doc_.zoom = std::max(ComputeZoomAfterScreenChange(doc_, oldZoom, wasAtFit, turned), 1);
    RelayoutAfterViewChange(oldZoom);
    // The overview's frame is of the old screen.
    doc_.overview.image.reset();
    RemoveOutside(GetViewRect());
    CheckCachedBitmaps(kCachedPictureChecks);
    UpdateFitZoom();
    // A reflowed page is laid out anew for the new screen.
    if (doc_.hasViewFlag(ViewFlag::Reflow)) InvalidateTiles();
    const bool chosen = ChooseCurrentPage();
    FollowCurrentPage(doc_);
    if (chosen || doc_.currentPage != shownPage)
        NotifyPageMove(kPivotSource, callback, 1, doc_.currentPage, GetFrameContext().pageCount);
    doc_.scrollFraction = fraction;
    // The host is shown at once what the tiles hold, stretched where the zoom changed; the
    // relayout request draws the view for the new screen.
    ComposedScreen screen;
    if (!RunNonCancellable([&] { screen = ComposeViewScreen(doc_, GetEngineState().initOption != 0); }) ||
        !screen.pixels)
        return nullptr;
    PostPivotRelayout(width, height, callback);
    return screen.pixels;
}

}  // namespace kx
