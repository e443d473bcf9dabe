#include "frame/dispatcher.h"

#include <memory>

#include "base/engine_state.h"
#include "base/task.h"
#include "frame/background_jobs.h"
#include "frame/document_open.h"
#include "frame/frame_context.h"
#include "frame/print_output.h"
#include "frame/request_queue.h"
#include "frame/results.h"
#include "frame/text/text_requests.h"
#include "frame/view_navigation.h"
#include "frame/view_requests.h"
#include "frame/viewer_document.h"

namespace kx {

namespace {

class RequestTask final : public EngineTask {
  public:
    RequestTask() : EngineTask(TaskId::Request) {}
    void run() override {
        TaskScheduler& scheduler = GetTaskScheduler();
        for (RequestPtr request = TakeEngineRequest(); request; request = TakeEngineRequest()) {
            // The host's call ends here; the request runs in the next slice.
            if (yieldAllowed()) scheduler.switchToMain();
            DispatchEngineRequest(*request);
        }
    }
};

class WorkerJob final : public EngineTask {
  public:
    explicit WorkerJob(RequestPtr request) : EngineTask(TaskId::Worker), request_(std::move(request)) {}
    void run() override {
        if (yieldAllowed()) GetTaskScheduler().switchToMain();
        if (RunWorkerRequest(*request_) && DrawsAfterwards(request_->kind)) SendDrawBitmap(*request_);
    }

  private:
    // The requests whose work ends with the screen drawn and sent.
    static bool DrawsAfterwards(RequestKind kind) {
        switch (kind) {
            case RequestKind::Open:
            case RequestKind::OpenEx:
            case RequestKind::PageMove:
            case RequestKind::Redraw:
            case RequestKind::LayoutMode:
            case RequestKind::Region:
            case RequestKind::TextRun:
            case RequestKind::Zoom:
            case RequestKind::Scroll:
            case RequestKind::Rotate:
            case RequestKind::Screen:
                return true;
            default:
                return false;
        }
    }

  private:
    RequestPtr request_;
};

bool Busy(const EngineState& state) {
    return state.searchJobState == SearchJobState::Searching ||
           state.searchJobState == SearchJobState::SearchingPage ||
           state.printJobState == PrintJobState::Busy || state.printJobState == PrintJobState::Printing ||
           state.convertJobState == ConvertJobState::Busy ||
           state.convertJobState == ConvertJobState::Converting;
}

// What follows a finished open: the host hears of the document, its first page and,
// once it is known, its page count.
int FinishOpen(const EngineRequest& request, int opened) {
    FrameContext& frame = GetFrameContext();
    frame.backgroundLoading = false;
    if (!opened) {
        frame.openFailPending = true;
        return 0;
    }
    SendLoadResult(request.origin, request.callback, KX_RESULT_LOAD_COMPLETE);
    if (ViewerDocument* document = GetCurrentDocument()) SetPageJobPending(*document);
    NotifyPageMove(request.origin, request.callback, 1, frame.currentPage, frame.pageCount);
    if (frame.pageCount == kPageCountUnknown) {
        if (ViewerDocument* document = GetCurrentDocument()) document->stateFlag = true;
    } else {
        SendTotalLoadComplete(request.callback);
    }
    return 1;
}

}  // namespace

bool IsEngineIdle() {
    const ViewerDocument* document = GetCurrentDocument();
    if (!document) return true;
    return document->hasContent() && !Busy(GetEngineState());
}

bool StartWorkerJob(const EngineRequest& request) {
    if (!IsEngineIdle()) return false;
    EndBackgroundPageJob();
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.endTaskById(TaskId::Worker, CancelReason::Superseded);
    RequestPtr copy = CopyEngineRequest(request);
    if (!copy) return false;
    return scheduler.startJob(TaskId::Worker, std::make_unique<WorkerJob>(std::move(copy)));
}

// A print replaces whatever is open, so it runs whether or not the open document is ready.
static bool StartPrintJob(const EngineRequest& request) {
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.endTaskById(TaskId::Worker, CancelReason::Superseded);
    RequestPtr copy = CopyEngineRequest(request);
    if (!copy) return false;
    return scheduler.startJob(TaskId::Worker, std::make_unique<WorkerJob>(std::move(copy)));
}

bool StartRequestTask() {
    return GetTaskScheduler().startJob(TaskId::Request, std::make_unique<RequestTask>());
}

void DispatchEngineRequest(EngineRequest& request) {
    if (static_cast<uint16_t>(request.kind) > kLastRequestKind) return;
    switch (request.kind) {
        case RequestKind::Open:
        case RequestKind::OpenEx:
            ResetLastError();
            StartWorkerJob(request);
            return;
        case RequestKind::Print:
            ResetLastError();
            GetFrameContext().progressSource = ProgressSource::Print;
            StartPrintJob(request);
            return;
        case RequestKind::PageMove:
            ResetLastError();
            StartWorkerJob(request);
            return;
        case RequestKind::Redraw:
        case RequestKind::LayoutMode:
        case RequestKind::Region:
            StartWorkerJob(request);
            return;
        case RequestKind::TextRun:
            DispatchTextRunRequest(request);
            return;
        case RequestKind::Zoom:
        case RequestKind::Scroll:
        case RequestKind::Rotate:
        case RequestKind::Screen:
            // The view changes here; the worker only draws it.
            if (ApplyNavigationRequest(request)) StartWorkerJob(request);
            return;
        case RequestKind::BackgroundPages:
            StartBackgroundPageJob(request);
            return;
        case RequestKind::BackgroundLayout:
            StartBackgroundLayoutJob(request);
            return;
        default:
            // A kind without a handler in this engine is taken and dropped.
            return;
    }
}

int RunWorkerRequest(EngineRequest& request) {
    switch (request.kind) {
        case RequestKind::Open:
            return FinishOpen(request, OpenDocumentWorker(request.payload<OpenRequest>(), request.callback));
        case RequestKind::OpenEx:
            return FinishOpen(request,
                              OpenDocumentExWorker(request.payload<OpenExRequest>(), request.callback));
        case RequestKind::Print:
            return PrintWorker(request.payload<PrintRequest>(), request.callback);
        case RequestKind::PageMove:
        case RequestKind::Redraw:
        case RequestKind::LayoutMode:
        case RequestKind::Region:
            return RunViewRequest(request);
        case RequestKind::TextRun:
            return GetCurrentDocument() && GetCurrentDocument()->currentPageObject ? 1 : 0;
        case RequestKind::Zoom:
        case RequestKind::Scroll:
        case RequestKind::Rotate:
        case RequestKind::Screen:
            return 1;
        default:
            return 0;
    }
}

}  // namespace kx
