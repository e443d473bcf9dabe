// The host's screen turned or changed size: the screen picture is made for the new size, the
// zoom follows the rules of a turn, and the view is redrawn at once so the host has a picture
// to show; the relayout that the new size needs follows as a request.
#include "frame/requests/screen_turn.h"

#include <algorithm>
#include <cmath>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/dispatcher.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/background_jobs.h"
#include "kxengine/config.h"
#include "kxengine/events.h"

namespace kx {

namespace {

// The origin of the relayout request that a turn posts.
constexpr uint16_t kPivotOrigin = 33;

struct PivotRequest {
    int32_t width;
    int32_t height;
};

// Redraws the turned view without letting a cancel or another task in; null on failure.
const uint8_t* RedrawTurnedView(ViewerDocument& doc) {
    ComposedScreen screen;
    const bool done = RunNonCancellable([&] {
        RedrawView(doc);
        screen = ComposeViewScreen(doc, GetEngineState().initOption != 0);
    });
    return done ? screen.pixels : nullptr;
}

bool IsContinuous(const ViewerDocument& doc) {
    return doc.pageView && doc.pageView->continuous();
}

}  // namespace

void PostPivotRelayout(int32_t width, int32_t height, KxResultCallback callback) {
    RequestBuilder<PivotRequest> request(RequestKind::Pivot, kPivotOrigin, callback);
    request.body = {width, height};
    if (!PostEngineRequest(request)) return;
    TaskScheduler& tasks = GetTaskScheduler();
    if (tasks.isTaskActive(TaskId::Request)) return;
    if (GetEngineState().paused == 0) SetHostTimer(true, callback);
    StartRequestTask();
}

// How much of the current page lies above the view's top, as a part of its height.
float ScrolledFraction(const ViewerDocument& doc) {
    if (IsContinuous(doc)) {
        const Rect entry = doc.pageView->GetViewEntryRect(doc.currentPage);
        if (RectIsEmpty(entry)) return -1.0f;
        const int32_t above = std::max(0, doc.pageView->viewRect().top - entry.top);
        return static_cast<float>(double(above) / std::max(RectHeight(entry), 1));
    }
    const int32_t height = GetPageSizePixels(doc, doc.zoom, doc.currentPage).height;
    return static_cast<float>(double(std::max(doc.scrollOrigin.y, 0)) / std::max(height, 1));
}

// A reflowed page takes up its reading position again: the kept part of its height above the
// screen's top, but never so far that less than a screen of the page would show.
void RestoreSinglePagePosition(ViewerDocument& doc) {
    if (!doc.hasViewFlag(ViewFlag::Reflow) || !(doc.scrollFraction >= 0)) return;
    const int32_t height = GetPageSizePixels(doc, doc.zoom, doc.currentPage).height;
    const int32_t screen = GetRotatedScreenSize(doc).height;
    int32_t y = static_cast<int32_t>(std::trunc(double(doc.scrollFraction) * height));
    if (height > screen && height - y < screen) y = height - screen;
    doc.scrollOrigin.y = y;
}

void DispatchPivotRelayout(EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (doc && !IsContinuous(*doc) && doc->hasViewFlag(ViewFlag::Reflow)) {
        doc->overview.image.reset();
        FreeOverviewSource(*doc);
    }
    StartWorkerJob(request);
}

void EndRunningSearch() {
    EngineState& state = GetEngineState();
    if (state.searchJobState != SearchJobState::Searching &&
        state.searchJobState != SearchJobState::SearchingPage)
        return;
    state.searchJobState = SearchJobState::Stopping;
    GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
    state.searchJobState = SearchJobState::Ended;
}

int RunPivotRelayout(EngineRequest&) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->hasContent()) return 0;
    const bool ready = IsContinuous(*doc) || doc->currentPageObject;
    if (ready && IsContinuous(*doc)) doc->pageView->RestoreReflowPosition();
    return ready ? 1 : 0;
}

}  // namespace kx

extern "C" const void* DvPivotScreen(int orientation, int* width, int* height, KxResultCallback callback) {
    using namespace kx;
    if (!width || !height || *width <= 0 || *height <= 0) return nullptr;
    FrameContext& frame = GetFrameContext();
    const bool turned = frame.orientation != static_cast<uint8_t>(orientation);
    frame.orientation = static_cast<uint8_t>(orientation);
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc) {
        // Kept for the next document, which is laid out for the screen it will be shown on.
        SetScreenSize(*width, *height);
        return nullptr;
    }
    if (doc->pageView && turned && !frame.backgroundLoading) {
        EndRunningSearch();
        doc->pageView->ApplyPreferredLayout();
    }
    if (IsContinuous(*doc) && !frame.backgroundLoading)
        return doc->pageView->Pivot(*width, *height, turned, callback);
    if (doc->hasViewFlag(ViewFlag::SlideShow)) return nullptr;
    EndBackgroundPageJob();
    // The reading position before the screen changed, restored by the relayout.
    const float fraction = ScrolledFraction(*doc);
    const int32_t oldZoom = doc->zoom;
    const bool wasAtFit = oldZoom == ComputeFitZoom(*doc, FitMode::Page);
    if (!ChangeScreenSize(*doc, *width, *height)) return nullptr;
    if (doc->pageView) doc->pageView->ResetToScreen();
    const uint8_t* pixels = nullptr;
    if (!frame.backgroundLoading || frame.reducedFrame()) {
        if (doc->hasContent()) {
            doc->zoom = std::max(ComputeZoomAfterScreenChange(*doc, oldZoom, wasAtFit, turned), 1);
            ScrollBy(*doc, 0, 0);
        }
        pixels = RedrawTurnedView(*doc);
        if (!pixels) return nullptr;
    }
    if (!frame.backgroundLoading) {
        doc->scrollFraction = fraction;
        PostPivotRelayout(*width, *height, callback);
    }
    return pixels;
}

extern "C" int DvShowMasterPage(int show, KxResultCallback callback) {
    using namespace kx;
    FrameContext& frame = GetFrameContext();
    frame.view.showMasterPage = show == 1;
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->hasContent() || !doc->currentPageObject) return 0;
    RequestBuilder<NoPayload> request(RequestKind::Redraw, KX_EVENT_TIMER, callback);
    if (!PostEngineRequest(request)) return 0;
    SetHostTimer(true, callback);
    if (!GetTaskScheduler().isTaskActive(TaskId::Request)) StartRequestTask();
    return 1;
}
