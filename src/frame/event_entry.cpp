/*
 * Takes each host event through one entry: a gate refuses what the engine's state does not allow,
 * the handler for the event's type runs, and the requests it posted are then dispatched. A
 * handler's EntryResult carries the code for the host and whether that dispatch should follow.
 * Long requests go to the request task, which timer ticks move forward in slices; the others run
 * before the call returns. Tasks and requests leave a finalise or a failed open as a pending flag,
 * which is acted on here once they have given control back.
 */
#include "frame/event_entry.h"

#include <cstring>

#include "base/engine_state.h"
#include "base/porting_wrappers.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "frame/dispatcher.h"
#include "frame/document/animated_gif.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/print_job.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/engine_lifecycle.h"
#include "frame/requests/background_jobs.h"
#include "frame/requests/document_open.h"
#include "frame/requests/gestures.h"
#include "frame/requests/slide_show_requests.h"
#include "frame/requests/view_events.h"
#include "frame/requests/view_requests.h"
#include "frame/text/text_lookup.h"
#include "kxengine/codes.h"
#include "kxengine/events.h"
#include "kxengine/porting.h"

namespace kx {

static int DispatchQueued(KxResultCallback callback);

namespace {

// The reduced frame refuses the text-only view, the three rotations, and events 38 to 43: the
// slide show, printing and the view options among them.
constexpr uint16_t kLastRotation = KX_EVENT_ROTATE + 2;
constexpr uint16_t kFirstShowEvent = KX_EVENT_SLIDE_SHOW - 1, kLastViewOption = KX_EVENT_VIEW_OPTIONS + 1;

bool InSlideShow() {
    const ViewerDocument* document = GetCurrentDocument();
    return document && document->hasViewFlag(ViewFlag::SlideShow);
}

// These types skip only the slide-show test: EventGate has by then already applied the pause, the
// initialisation check and the reduced frame's refusals.
bool AlwaysAdmitted(uint16_t type) {
    return type == KX_EVENT_FINALIZE || type == KX_EVENT_CLOSE ||
           (type >= KX_EVENT_TIMER && type <= KX_EVENT_CANCEL);
}

bool AdmittedInSlideShow(uint16_t type) {
    return (type >= KX_EVENT_PAGE_FIRST && type <= KX_EVENT_GO_TO_PAGE) || type == KX_EVENT_SCREEN ||
           type == KX_EVENT_SLIDE_SHOW || type == KX_EVENT_SCREEN_SIZE || type == KX_EVENT_REDRAW;
}

EntryResult HandleClose(KxResultCallback callback) {
    // The document is closed and the pause lifted only on the main task. EventGate lets a close
    // through while paused, so without the reset later events would still be answered with
    // KX_PAUSED.
    if (GetTaskScheduler().onMainTask()) {
        CloseDocument();
        GetEngineState().paused = 0;
    }
    SetHostTimer(false, callback);
    SendCloseDoc(static_cast<int32_t>(ResultSource::Close), callback);
    return {};
}

EntryResult HandleCancel(KxResultCallback callback) {
    constexpr uint16_t kRangeThumbnails = 5;
    TaskScheduler& scheduler = GetTaskScheduler();
    // The background task is ended only in thumbnail mode 5; the worker is ended in any mode, but
    // only when the cancel arrives on the main task.
    if (GetEngineState().thumbnailMode == kRangeThumbnails)
        scheduler.endTaskById(TaskId::Background, CancelReason::Superseded);
    if (scheduler.onMainTask()) scheduler.endTaskById(TaskId::Worker, CancelReason::Superseded);
    GetEngineState().convertJobState = ConvertJobState::Cancelled;
    SendCancelResult(callback);
    return {};
}

// Ends a running search; with the marks of the view cleared, the page is drawn without them.
EntryResult HandleStopSearch(KxResultCallback callback) {
    EngineState& state = GetEngineState();
    if (state.searchJobState != SearchJobState::Idle && state.searchJobState != SearchJobState::Ended) {
        // Stopping is in place while the worker is being ended, so code that runs during that time
        // can see that a stop was asked for.
        state.searchJobState = SearchJobState::Stopping;
        GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
        state.searchJobState = SearchJobState::Ended;
    }
    ViewerDocument* document = GetCurrentDocument();
    if (!IsDocumentReady() || !document) return {};
    int cleared = 0;
    // When no mark was cleared, or clearing raised, the tiles are kept and no redraw is posted.
    if (!RunNonCancellable([&] { cleared = ClearTextMarks(*document); }) || !cleared) return {};
    document->tiles.InvalidateAll();
    RequestBuilder<NoPayload> redraw(RequestKind::Redraw, KX_EVENT_STOP_SEARCH, callback);
    if (!PostEngineRequest(redraw)) return {KX_NOT_QUEUED, false};
    return {KX_OK, true};
}

// The finalise a raise asked for, honoured on the host's stack.
void HonourFinaliseRequest(KxResultCallback callback) {
    TaskScheduler& scheduler = GetTaskScheduler();
    if (const char* temp = BGetTempPath()) {
        char path[BPATH_CAPACITY];
        CopyBoundedString(path, sizeof path, temp, sizeof path);
        DeleteDirectory(path);
    }
    CloseDocument();
    SetHostTimer(false, callback);
    SendTerminate(callback);
    // Cleared last: the tick, the dispatch loop and DvSetGUIEvent all test this flag, and would
    // otherwise honour the same finalise again.
    scheduler.finalisePending = false;
}

void ReportOpenFailure(KxResultCallback callback) {
    FrameContext& frame = GetFrameContext();
    // Cleared before the host is called back, so an event sent from inside the callback does not
    // report the same failure twice.
    frame.openFailPending = false;
    CloseDocument();
    SendLoadResult(static_cast<int32_t>(ResultSource::Open), callback, KX_RESULT_LOAD_FAIL);
}

// While the worker draws a page in tiles, the screen is shown as it stands now and then, so
// that a slow page does not leave the host's view still.
bool ProgressiveRefreshApplies(const FrameContext& frame) {
    const ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->hasContent() || !GetTaskScheduler().isTaskActive(TaskId::Worker) ||
        frame.backgroundLoading || frame.refreshTick == 0 || !IsEngineIdle())
        return false;
    // In reflow the overview flag alone decides, and the grid test below is not reached.
    if (doc->hasViewFlag(ViewFlag::Reflow)) return !frame.view.overviewShown;
    // A grid document in its document mode 2 is not shown part-drawn.
    constexpr uint8_t kGridUnrefreshedMode = 2;
    return !IsGridSourceKind() || doc->mode != kGridUnrefreshedMode;
}

EntryResult HandleTick(const KxTimerEvent& tick, KxResultCallback callback) {
    if (tick.skip) return {};
    TaskScheduler& scheduler = GetTaskScheduler();
    FrameContext& frame = GetFrameContext();
    if (!scheduler.onMainTask()) return {};
    const bool backgroundWork = scheduler.isTaskActive(TaskId::Request) ||
                                scheduler.isTaskActive(TaskId::Background) ||
                                scheduler.isTaskActive(TaskId::Worker);
    if (backgroundWork) {
        // The slice is worked out from the time since lastActivityTick, which DispatchQueued and a
        // resume set to the current tick.
        const uint32_t slice =
            TickSlice(BGetElapsedTime(frame.lastActivityTick), frame.backgroundLoading, frame.reducedFrame());
        if (frame.backgroundLoading && !frame.reducedFrame())
            SendJobProgress(KX_EVENT_TIMER, callback, static_cast<int32_t>(frame.progressSource), -1);
        scheduler.runBackgroundTasks(slice);
        // The flags are read only after the tasks have yielded, since closing the document must
        // not happen beneath a running task. A finalise goes before a failed open, and either one
        // rules out a refresh in this tick.
        if (scheduler.finalisePending) {
            HonourFinaliseRequest(callback);
        } else if (frame.openFailPending) {
            ReportOpenFailure(callback);
        } else {
            // What a background step left for the worker starts before the refresh is weighed.
            RunWorkerFollowUp();
            // TakeTileRefreshTurn is asked second, so it is not called on ticks where no refresh
            // could be shown.
            if (ProgressiveRefreshApplies(frame) && TakeTileRefreshTurn())
                SendOverviewBitmap(KX_EVENT_TIMER, callback);
        }
        return {};
    }
    // The order matters: when follow-up work for the worker was started, the slide show is not
    // ticked until a later event.
    if (RunWorkerFollowUp() || TickSlideShow(callback)) return {};
    // A gesture going on, or an animation playing, keeps the timer going.
    if (GestureTick(callback) || PostGifFrameStep(callback)) {
        // Dispatched right here and its code dropped, so a KX_BUSY from it does not become the
        // tick's answer.
        DispatchQueued(callback);
        return {};
    }
    // Posted idle work goes out through DispatchQueued, which turns the host's timer on, so the
    // stop below is skipped.
    if (PostIdleBackgroundWork(callback)) return {KX_OK, true};
    // Nothing runs: the host may stop its timer until it asks for more.
    SetHostTimer(false, callback);
    return {};
}

// The pointer is cast to the structure that belongs to the type, so the host must pass exactly
// that structure; nothing here can check it.
EntryResult HandleEvent(const void* event, uint16_t type, KxResultCallback callback) {
    switch (type) {
        case KX_EVENT_INITIALIZE:
            return {InitializeEngine(*static_cast<const KxInitializeEvent*>(event), callback), false};
        case KX_EVENT_FINALIZE:
            return {FinalizeEngine(*static_cast<const KxFinalizeEvent*>(event), callback), false};
        case KX_EVENT_OPEN: {
            const int code = OpenDocumentRequest(*static_cast<const KxOpenEvent*>(event), callback);
            return {code, code == KX_OK};
        }
        case KX_EVENT_OPEN_EX: {
            const int code = OpenDocumentExRequest(*static_cast<const KxOpenExEvent*>(event), callback);
            return {code, code == KX_OK};
        }
        case KX_EVENT_CLOSE:
            return HandleClose(callback);
        case KX_EVENT_TIMER:
            return HandleTick(*static_cast<const KxTimerEvent*>(event), callback);
        case KX_EVENT_PAUSE:
            GetEngineState().paused = 1;
            SetHostTimer(false, callback);
            return {};
        case KX_EVENT_RESUME:
            GetEngineState().paused = 0;
            SetHostTimer(true, callback);
            // Without this, the time spent paused would count as elapsed time when the next tick
            // works out its slice.
            GetFrameContext().lastActivityTick = BGetTickCount();
            return {};
        case KX_EVENT_CANCEL:
            return HandleCancel(callback);
        case KX_EVENT_STOP_SEARCH:
            return HandleStopSearch(callback);
        default:
            return HandleViewEvent(event, type, callback);
    }
}

}  // namespace

bool IsEventRefusedInFrameMode(uint16_t type) {
    // Both tests are numeric ranges, so a renumbered or inserted event code changes what the
    // reduced frame refuses.
    if (!GetFrameContext().reducedFrame()) return false;
    return (type >= KX_EVENT_TEXT_ONLY && type <= kLastRotation) ||
           (type >= kFirstShowEvent && type <= kLastViewOption);
}

int EventGate(uint16_t type) {
    const bool paused = GetEngineState().paused != 0;
    // The pause is tested before everything else: even timer ticks are answered with KX_PAUSED,
    // and the three types let through skip the tests below.
    if (paused)
        return (type == KX_EVENT_FINALIZE || type == KX_EVENT_CLOSE || type == KX_EVENT_RESUME) ? KX_OK
                                                                                                : KX_PAUSED;
    if (!IsEngineInitialized() && type != KX_EVENT_INITIALIZE) return KX_NOT_INITIALIZED;
    if (IsEventRefusedInFrameMode(type)) return KX_REFUSED_IN_FRAME_MODE;
    if (AlwaysAdmitted(type)) return KX_OK;
    // A type from KX_EVENT_TYPE_COUNT upwards is not held back as busy; it goes on to HandleEvent.
    if (InSlideShow() && type < KX_EVENT_TYPE_COUNT && !AdmittedInSlideShow(type)) return KX_BUSY;
    return KX_OK;
}

// Runs the queued requests after a post: in the request task when one of them is long,
// else one after the other right here.
static int DispatchQueued(KxResultCallback callback) {
    TaskScheduler& scheduler = GetTaskScheduler();
    // The request just posted is not taken from the queue here, and the caller gets KX_BUSY
    // although posting succeeded.
    if (scheduler.isTaskActive(TaskId::Request)) return KX_BUSY;
    SetHostTimer(true, callback);
    GetFrameContext().lastActivityTick = BGetTickCount();
    const EngineRequest* newest = PeekNewestRequest();
    const uint16_t mode = GetEngineState().thumbnailMode;
    constexpr uint16_t kRangeThumbnailsFirst = 5, kRangeThumbnailsLast = 6;
    // The newest request decides for the whole queue: a search posted last sends the requests
    // before it to the task as well. Background pages go there in thumbnail modes 5 and 6; in mode
    // 4 they run in the loop below.
    if (!newest || newest->kind == RequestKind::Search || newest->kind == RequestKind::ImageQuery ||
        (newest->kind == RequestKind::BackgroundPages && mode >= kRangeThumbnailsFirst &&
         mode <= kRangeThumbnailsLast)) {
        StartRequestTask();
        return KX_OK;
    }
    // The loop goes on until no request is handed out, so one that is posted while another runs is
    // also carried out in this call.
    while (RequestPtr request = TakeEngineRequest()) {
        // A raise lands here, on the host's stack; the finalise it asks for follows.
        CatchApiCall([&] { DispatchEngineRequest(*request); });
        // Released before a finalise or a failed open closes the document, so that the request
        // does not outlive what it may refer to.
        request.reset();
        if (scheduler.finalisePending) {
            HonourFinaliseRequest(callback);
        } else if (GetFrameContext().openFailPending) {
            ReportOpenFailure(callback);
        }
    }
    return KX_OK;
}

}  // namespace kx

extern "C" int DvSetGUIEvent(const void* event, KxResultCallback callback) {
    using namespace kx;
    if (!event) return KX_BAD_EVENT;
    uint16_t type;
    // Each event structure must begin with its 16-bit type; copying the bytes reads it without
    // assuming how the host aligned the structure.
    std::memcpy(&type, event, sizeof type);
    const int admitted = EventGate(type);
    if (admitted != KX_OK) return admitted;
    EntryResult result;
    // No raise unwinds the host's stack past this call: it answers as an engine exception.
    if (CatchApiCall([&] { result = HandleEvent(event, type, callback); }) != 0) result = {KX_ERROR, false};
    SendUnreportedPrintResult();
    TaskScheduler& scheduler = GetTaskScheduler();
    // A finalise event has already torn the engine down by now, and the IsEngineInitialized test
    // keeps this from running on it. Requests still waiting are not dispatched after a finalise,
    // yet the handler's code is still returned.
    if (scheduler.finalisePending && scheduler.onMainTask() && IsEngineInitialized()) {
        HonourFinaliseRequest(callback);
        result.dispatch = false;
    }
    if (result.dispatch) {
        const int dispatched = DispatchQueued(callback);
        // A dispatch that could not start replaces the handler's own code, so an accepted request
        // can still answer KX_BUSY.
        if (dispatched != KX_OK) return dispatched;
    }
    return result.code;
}
