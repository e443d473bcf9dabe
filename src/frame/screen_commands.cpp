// The host's screen commands beside the event entry: the screen turned or resized
// (DvPivotScreen), answered at once with the view redrawn for the new screen while the relayout
// follows as a request, and the master pages shown or hidden (DvShowMasterPage).
#include <algorithm>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/dispatcher.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_drawing.h"
#include "frame/requests/background_jobs.h"
#include "frame/requests/screen_turn.h"
#include "frame/view/page_view.h"
#include "kxengine/config.h"
#include "kxengine/events.h"

namespace kx {

namespace {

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
    return doc.layout.continuous();
}

// The request task runs the relayout that a turn queued, unless it runs already.
void StartQueuedRelayout(KxResultCallback callback) {
    if (!IsRequestKindQueued(RequestKind::Pivot) || GetTaskScheduler().isTaskActive(TaskId::Request)) return;
    if (GetEngineState().paused == 0) SetHostTimer(true, callback);
    StartRequestTask();
}

}  // namespace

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
    if (turned && !frame.backgroundLoading) {
        EndRunningSearch();
        PageView(*doc).ApplyPreferredLayout();
    }
    if (IsContinuous(*doc) && !frame.backgroundLoading) {
        const uint8_t* pixels = PageView(*doc).Pivot(*width, *height, turned, callback);
        StartQueuedRelayout(callback);
        return pixels;
    }
    if (doc->hasViewFlag(ViewFlag::SlideShow)) return nullptr;
    EndBackgroundPageJob();
    // The reading position before the screen changed, restored by the relayout.
    const float fraction = ScrolledFraction(*doc);
    const int32_t oldZoom = doc->zoom;
    const bool wasAtFit = oldZoom == ComputeFitZoom(*doc, FitMode::Page);
    if (!ChangeScreenSize(*doc, *width, *height)) return nullptr;
    PageView(*doc).ResetToScreen();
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
    StartQueuedRelayout(callback);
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
