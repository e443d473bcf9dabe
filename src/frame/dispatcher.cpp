#include "frame/dispatcher.h"

#include <algorithm>
#include <memory>

#include "base/engine_state.h"
#include "base/no_yield_scope.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "frame/document/animated_gif.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/background_jobs.h"
#include "frame/requests/document_open.h"
#include "frame/requests/document_outline.h"
#include "frame/requests/gestures.h"
#include "frame/requests/pdf_destination.h"
#include "frame/requests/print_output.h"
#include "frame/requests/screen_turn.h"
#include "frame/requests/slide_show_requests.h"
#include "frame/requests/text_requests.h"
#include "frame/requests/thumbnail_output.h"
#include "frame/requests/view_navigation.h"
#include "frame/requests/view_options.h"
#include "frame/requests/view_requests.h"
#include "frame/store/bookclip_file.h"
#include "frame/store/info_file.h"
#include "frame/text/text_lookup.h"
#include "frame/view/page_view.h"

namespace kx {

namespace {

// Where a PDF destination request carries the outline item it leads to.
constexpr size_t kDestinationWord = 4;

// The request task's body: the queued requests, oldest first, one a slice.
void RequestTaskLoop(EngineTask& task) {
    TaskScheduler& scheduler = GetTaskScheduler();
    for (RequestPtr request = TakeEngineRequest(); request; request = TakeEngineRequest()) {
        // The host's call ends here; the request runs in the next slice.
        if (task.yieldAllowed()) scheduler.switchToMain();
        DispatchEngineRequest(*request);
    }
}

class RequestTask final : public EngineTask {
  public:
    RequestTask() : EngineTask(TaskId::Request) {}
    void run() override { RequestTaskLoop(*this); }
};

// While it lives, no screen is shown to the host as it stands part drawn; the host's setting
// comes back however the drawing ends.
class ViewBitmapsHeld {
  public:
    explicit ViewBitmapsHeld(bool hold) : kept_(GetFrameContext().view.sendViewBitmaps), hold_(hold) {
        if (hold_) GetFrameContext().view.sendViewBitmaps = false;
    }
    ~ViewBitmapsHeld() {
        if (hold_) GetFrameContext().view.sendViewBitmaps = kept_;
    }
    ViewBitmapsHeld(const ViewBitmapsHeld&) = delete;
    ViewBitmapsHeld& operator=(const ViewBitmapsHeld&) = delete;

  private:
    bool kept_, hold_;
};

// While it lives, the continuous layout is drawn without the pages' cached pictures when the
// request changed what the pages show; the setting never outlives the worker's run.
class CachedPicturesLeftOut {
  public:
    explicit CachedPicturesLeftOut(const EngineRequest& request) {
        if (ViewerDocument* document = GetCurrentDocument())
            document->layout.withoutCachedPictures = PageView::IsFullRedrawRequest(request, *document);
    }
    ~CachedPicturesLeftOut() {
        if (ViewerDocument* document = GetCurrentDocument()) document->layout.withoutCachedPictures = false;
    }
    CachedPicturesLeftOut(const CachedPicturesLeftOut&) = delete;
    CachedPicturesLeftOut& operator=(const CachedPicturesLeftOut&) = delete;
};

class WorkerJob final : public EngineTask {
  public:
    explicit WorkerJob(RequestPtr request) : EngineTask(TaskId::Worker), request_(std::move(request)) {}
    void run() override {
        if (yieldAllowed()) GetTaskScheduler().switchToMain();
        WaitForBackgroundJob();
        const CachedPicturesLeftOut pictures(*request_);
        if (!RunWorkerRequest(*request_) || !DrawsAfterwards(request_->kind)) return;
        if (ViewerDocument* document = GetCurrentDocument()) {
            PrefillPageFromCache(*document, *request_);
            // An image reload is answered once the page is drawn again.
            if (request_->kind == RequestKind::ImageQuery) {
                RedrawView(*document);
                AnswerDrawnImageQuery(*request_);
            }
        }
        // In the continuous layout the page being read is drawn and sent first, and the others
        // that show follow it one by one.
        const bool continuous = IsContinuousView();
        if (continuous) {
            SendScreen(ViewPart::CurrentEntry);
            DrawRemainingEntries();
        } else {
            // A page switched to or from its reflowed text is not shown half drawn.
            const ViewBitmapsHeld held(request_->origin == KX_EVENT_REFLOW);
            SendScreen(ViewPart::Whole);
        }
        FinishDrawing();
    }

  private:
    static bool IsContinuousView() {
        const ViewerDocument* document = GetCurrentDocument();
        return document && document->layout.continuous();
    }

    // A screen that cannot be made fails the request as a page picture that cannot be made
    // does: the host hears the engine's failure instead of waiting for a screen that never
    // comes.
    void SendScreen(ViewPart part) {
        if (SendDrawBitmap(*request_, part) == ScreenSent::NoScreen) {
            SignalEngineError();
            ThrowException();
        }
    }

    // The pages that show beside the current one, each sent as the overview screen once it is
    // drawn. A host that takes no such screens is sent the whole view once they are all drawn.
    void DrawRemainingEntries() {
        ViewerDocument* document = GetCurrentDocument();
        if (!document) return;
        struct Shown {
            const EngineRequest& request;
            int drawn = 0, sent = 0;
        } shown{*request_};
        const auto afterEntry = [](void* context) {
            auto& s = *static_cast<Shown*>(context);
            ++s.drawn;
            if (SendOverviewBitmap(s.request.origin, s.request.callback)) ++s.sent;
        };
        PageView(*document).PrepareVisibleEntries(afterEntry, &shown);
        if (shown.drawn > 0 && shown.sent < shown.drawn) SendScreen(ViewPart::Whole);
    }

    // The requests whose work ends with the screen drawn and sent.
    static bool DrawsAfterwards(RequestKind kind) {
        switch (kind) {
            case RequestKind::Open:
            case RequestKind::OpenEx:
            case RequestKind::Bookmark:  // the saved view restored
            case RequestKind::Bookclip:
            case RequestKind::PageMove:
            case RequestKind::Redraw:
            case RequestKind::LayoutMode:
            case RequestKind::Region:
            case RequestKind::TextRun:
            case RequestKind::Search:
            case RequestKind::TouchString:
            case RequestKind::Hyperlink:
            case RequestKind::Zoom:
            case RequestKind::Scroll:
            case RequestKind::Rotate:
            case RequestKind::Screen:
            case RequestKind::SlideShow:
            case RequestKind::GifFrame:
            case RequestKind::GestureScroll:
            case RequestKind::Pivot:
            case RequestKind::PdfDestination:
            case RequestKind::GestureZoom:
            case RequestKind::PointZoom:
            case RequestKind::ViewOptions:
            case RequestKind::ImageQuery:
                return true;
            default:
                return false;
        }
    }

    // A flowing document's layout step reads the document as the worker's page would, and a
    // page converted for the cache outside the continuous layout is the page the worker is
    // about to load: the worker lets such a step end first, and takes the page from the cache.
    // Any other background step is ended for the worker.
    void WaitForBackgroundJob() {
        TaskScheduler& scheduler = GetTaskScheduler();
        for (;;) {
            const ViewerDocument* document = GetCurrentDocument();
            if (!document || !scheduler.isTaskActive(TaskId::Background)) return;
            if (document->category == DocumentCategory::Pdf || !yieldAllowed()) break;
            const bool continuous = document->layout.continuous();
            const bool onCurrentPage = !continuous && document->convertingPage != 0 &&
                                       document->convertingPage == document->currentPage;
            if (!document->stateFlag && !onCurrentPage) break;
            scheduler.yieldToTask();
        }
        EndBackgroundPageJob();
    }

    // With the screen sent, the tiles around it are drawn, and the current page's picture is
    // made where missing, so that the overview, the page table and the next visit to the page
    // find it whether or not the overview shows now (its thumbnail, while it shows); a host that
    // asked for it is sent the finished view once more, as a tick's.
    void FinishDrawing() {
        ViewerDocument* document = GetCurrentDocument();
        if (!document) return;
        CompletePageTiles(*document);
        RenderCurrentPagePicture(*document);
        if (document->engineOptions.screenSentOnce == 0) {
            request_->kind = RequestKind::ScreenAgain;
            SendScreen(ViewPart::Whole);
        }
        if (document->layout.continuous()) CheckViewEntries(*document);
    }

    // A document that turned out shorter than the pages just drawn brings the view back to its
    // last page; the host hears of the move, and the worker that follows this one draws the view
    // there. The redraw waits in the dispatcher's slot: this worker cannot start its successor.
    void CheckViewEntries(ViewerDocument& document) {
        const int32_t before = document.currentPage;
        if (!PageView(document).ReleaseEntries(/*all=*/false)) return;
        FollowCurrentPage(document);
        if (document.currentPage != before)
            NotifyPageMove(request_->origin, request_->callback, 1, document.currentPage,
                           GetFrameContext().pageCount);
        RequestBuilder<WordsRequest> redraw(RequestKind::Redraw, request_->origin, request_->callback);
        PostWorkerFollowUp(redraw.header);
    }

    RequestPtr request_;
};

// Switches the periodic progress of a print off when the print ends or unwinds.
class PrintProgressScope {
  public:
    PrintProgressScope() = default;
    ~PrintProgressScope() { SetBackgroundLoading(false, ProgressSource::Open); }
    PrintProgressScope(const PrintProgressScope&) = delete;
    PrintProgressScope& operator=(const PrintProgressScope&) = delete;
};

// The continuous layout answers image queries, link taps and the slide show itself.
bool IgnoredInContinuousLayout(RequestKind kind) {
    const ViewerDocument* document = GetCurrentDocument();
    if (!document || !document->layout.continuous()) return false;
    return kind == RequestKind::ImageQuery || kind == RequestKind::Hyperlink ||
           kind == RequestKind::SlideShow;
}

// In the continuous layout a redraw draws the pages that show anew, from pages converted again:
// what they hold may have changed. A worker at work, or a gesture, draws the view anyway and is
// not cut short for it, unless the tiles hold marks that are gone; the view is still held to the
// page count, which the worker it starts draws.
void DispatchContinuousRedraw(ViewerDocument& document, const EngineRequest& request) {
    PageView view(document);
    view.OnRedrawEvent(request.origin);
    const bool staleTiles = request.origin == KX_EVENT_STOP_SEARCH || request.origin == KX_EVENT_THUMBNAILS;
    const bool drawing = GetTaskScheduler().isTaskActive(TaskId::Worker) || GetGestureState().type != 0;
    const int32_t before = document.currentPage;
    const bool draw = view.ReleaseEntries(/*all=*/staleTiles || !drawing);
    FollowCurrentPage(document);
    if (document.currentPage != before)
        NotifyPageMove(request.origin, request.callback, 1, document.currentPage,
                       GetFrameContext().pageCount);
    if (draw) StartWorkerJob(request);
}

// A redraw ends the first thumbnails. After a search stopped or a thumbnail pass changed, no
// tile drawn before may be shown again, and the worker draws them anew. Any other redraw only
// shows the view as it is: a worker at work draws it anyway, and is not cut short for it, nor
// is a gesture, whose steps draw.
void DispatchRedraw(const EngineRequest& request) {
    constexpr uint16_t kFirstThumbnails = 2;
    EngineState& state = GetEngineState();
    if (state.thumbnailMode == kFirstThumbnails) state.thumbnailMode = 0;
    ViewerDocument* document = GetCurrentDocument();
    if (document && document->layout.continuous()) {
        DispatchContinuousRedraw(*document, request);
        return;
    }
    if (document) PageView(*document).OnRedrawEvent(request.origin);
    if (request.origin == KX_EVENT_STOP_SEARCH || request.origin == KX_EVENT_THUMBNAILS) {
        if (document) document->tiles.InvalidateAll();
        StartWorkerJob(request);
        return;
    }
    if (GetTaskScheduler().isTaskActive(TaskId::Worker) || GetGestureState().type != 0) return;
    StartWorkerJob(request);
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

// The info-file events: all but the restore are answered at once with their value.
void RunBookmarkRequest(EngineRequest& request) {
    const BookmarkRequest& bookmark = request.payload<BookmarkRequest>();
    FrameContext& frame = GetFrameContext();
    ViewerDocument* document = GetCurrentDocument();
    int value = 0;
    switch (request.origin) {
        case KX_EVENT_BOOKMARK_SAVE_ON_CLOSE:
            frame.saveInfoOnClose = bookmark.flag != 0;
            value = bookmark.flag;
            break;
        case KX_EVENT_BOOKMARK_SAVE:
            if (document && !document->hasViewFlag(ViewFlag::SlideShow))
                value = SaveInfoRecord(*document, true);
            break;
        case KX_EVENT_BOOKMARK_LABEL: {
            char label[KX_BOOKCLIP_NAME_BYTES];
            CopyBoundedString(label, sizeof label, bookmark.name, sizeof bookmark.name);
            value = document && SetBookmarkLabel(*document, label, "", true) == 1 ? 1 : 0;
            break;
        }
        case KX_EVENT_BOOKMARK_RESTORE:
            StartWorkerJob(request);
            return;
        default:
            return;
    }
    SendValueResult(request.origin, request.callback, value);
}

}  // namespace

bool StartWorkerJob(const EngineRequest& request) {
    if (!IsEngineIdle()) return false;
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.endTaskById(TaskId::Worker, CancelReason::Superseded);
    RequestPtr copy = CopyEngineRequest(request);
    if (!copy) return false;
    return scheduler.startJob(TaskId::Worker, std::make_unique<WorkerJob>(std::move(copy)));
}

// The long part that a request's quick part left for the worker.
static void Follow(FollowUp next, const EngineRequest& request) {
    if (next == FollowUp::Worker) StartWorkerJob(request);
}

// A print replaces whatever is open, so it runs whether or not the open document is ready.
static bool StartPrintJob(const EngineRequest& request) {
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.endTaskById(TaskId::Worker, CancelReason::Superseded);
    RequestPtr copy = CopyEngineRequest(request);
    if (!copy) return false;
    return scheduler.startJob(TaskId::Worker, std::make_unique<WorkerJob>(std::move(copy)));
}

// An open whose job cannot start (the pool had no room for its copy) is answered as a failed
// open: nothing else would ever answer it.
static void StartOpenJob(const EngineRequest& request) {
    if (!IsEngineIdle() || StartWorkerJob(request)) return;
    GetEngineState().lastError = KX_ERROR;
    SendLoadResult(request.origin, request.callback, KX_RESULT_LOAD_FAIL);
}

bool RunWorkerFollowUp() {
    const RequestPtr request = TakeWorkerFollowUp();
    return request && StartWorkerJob(*request);
}

bool StartRequestTask() {
    return GetTaskScheduler().startJob(TaskId::Request, std::make_unique<RequestTask>());
}

// A print tells the host that it starts, and loads in the background until it ends.
static void DispatchPrintRequest(EngineRequest& request) {
    ResetLastError();
    SendProgress(request.origin, request.callback, static_cast<int32_t>(ProgressSource::Print),
                 KX_RESULT_PROGRESS_START, 0);
    SetBackgroundLoading(true, ProgressSource::Print);
    if (!StartPrintJob(request)) SetBackgroundLoading(false, ProgressSource::Open);
}

// The requests that change the view here, on the request task; the worker only draws the result.
static void DispatchViewChange(EngineRequest& request) {
    ViewerDocument* document = GetCurrentDocument();
    bool draw = false;
    switch (request.kind) {
        case RequestKind::Zoom:
        case RequestKind::Scroll:
        case RequestKind::Rotate:
        case RequestKind::Screen:
        case RequestKind::PointZoom:
            draw = ApplyNavigationRequest(request);
            break;
        case RequestKind::GestureZoom:
            draw = document && GestureZoomStep(*document, request);
            break;
        case RequestKind::GestureScroll:
            draw = document && IsEngineIdle() && GestureScrollStep(*document, request);
            break;
        case RequestKind::ViewOptions:
            draw = ApplyViewOptions(request);
            break;
        case RequestKind::ImageQuery:
            draw = AnswerImageQuery(request);
            break;
        case RequestKind::GifFrame:
            draw = RunGifFrameStep(request);
            break;
        default:
            break;
    }
    if (draw) StartWorkerJob(request);
}

void DispatchEngineRequest(EngineRequest& request) {
    if (static_cast<uint16_t>(request.kind) > kLastRequestKind) return;
    if (IgnoredInContinuousLayout(request.kind)) return;
    // A text run only reads the page, and says itself when it turned or marked it; any other
    // request may change what the screen shows.
    if (ViewerDocument* document = GetCurrentDocument(); document && request.kind != RequestKind::TextRun)
        document->shownScreen = {};
    switch (request.kind) {
        case RequestKind::Open:
        case RequestKind::OpenEx:
            ResetLastError();
            StartOpenJob(request);
            return;
        case RequestKind::Print:
            DispatchPrintRequest(request);
            return;
        case RequestKind::PageMove:
            Follow(DispatchPageMove(request), request);
            return;
        case RequestKind::PdfDestination:
            ResetLastError();
            StartWorkerJob(request);
            return;
        case RequestKind::Pivot:
            Follow(DispatchPivotRelayout(request), request);
            return;
        case RequestKind::Redraw:
            DispatchRedraw(request);
            return;
        case RequestKind::LayoutMode:
        case RequestKind::Region:
        case RequestKind::Bookclip:
            StartWorkerJob(request);
            return;
        case RequestKind::TextRun:
            Follow(DispatchTextRunRequest(request), request);
            return;
        case RequestKind::Search:
            if (DispatchSearchRequest(request) == FollowUp::Worker && StartWorkerJob(request))
                MarkSearchStarted();
            return;
        case RequestKind::TouchString:
            Follow(DispatchTouchStringRequest(request), request);
            return;
        case RequestKind::Hyperlink:
            Follow(DispatchHyperlinkRequest(request), request);
            return;
        case RequestKind::Thumbnail:
            WriteThumbnailImages(0, request.callback);
            return;
        case RequestKind::NoteObjects:
            ReportCurrentNoteObjects(request.callback);
            return;
        case RequestKind::Zoom:
        case RequestKind::Scroll:
        case RequestKind::Rotate:
        case RequestKind::Screen:
        case RequestKind::PointZoom:
        case RequestKind::GestureZoom:
        case RequestKind::GestureScroll:
        case RequestKind::ViewOptions:
        case RequestKind::ImageQuery:
        case RequestKind::GifFrame:
            DispatchViewChange(request);
            return;
        case RequestKind::BackgroundPages:
            StartBackgroundPageJob(request);
            return;
        case RequestKind::BackgroundLayout:
            StartBackgroundLayoutJob(request);
            return;
        case RequestKind::SlideShow:
            RunSlideShowRequest(request);
            StartWorkerJob(request);
            return;
        case RequestKind::Bookmark:
            RunBookmarkRequest(request);
            return;
        case RequestKind::Fling:
            StartFling(request, request.callback);
            return;
        default:
            // A kind without a handler in this engine is taken and dropped.
            return;
    }
}

namespace {

// The requests whose work names its page itself; every other one works on the current page,
// which a page move that came before may have left unloaded.
bool WorksOnCurrentPage(RequestKind kind) {
    switch (kind) {
        case RequestKind::Open:
        case RequestKind::OpenEx:
        case RequestKind::PageMove:
        case RequestKind::PdfDestination:
        case RequestKind::Bookmark:
        case RequestKind::Bookclip:
        case RequestKind::Search:
        case RequestKind::ImageQuery:
        case RequestKind::Print:
            return false;
        default:
            return true;
    }
}

int RunRequestWork(EngineRequest& request) {
    if (WorksOnCurrentPage(request.kind)) {
        ViewerDocument* document = GetCurrentDocument();
        if (document && document->hasContent() && !EnsurePageLoaded(*document)) return 0;
    }
    switch (request.kind) {
        case RequestKind::Open:
            return FinishOpen(request, OpenDocumentWorker(request.payload<OpenRequest>(), request.callback));
        case RequestKind::OpenEx:
            return FinishOpen(request,
                              OpenDocumentExWorker(request.payload<OpenExRequest>(), request.callback));
        case RequestKind::Print: {
            // The periodic progress ends with the print, however it ends.
            const PrintProgressScope progress;
            return PrintWorker(request.payload<PrintRequest>(), request.callback);
        }
        case RequestKind::PageMove:
        case RequestKind::Redraw:
        case RequestKind::LayoutMode:
        case RequestKind::Region:
        case RequestKind::SlideShow:
            return RunViewRequest(request);
        case RequestKind::TextRun:
        case RequestKind::TouchString:
        case RequestKind::Hyperlink:
            return GetCurrentDocument() && GetCurrentDocument()->currentPageObject ? 1 : 0;
        case RequestKind::Search:
            return RunSearchRequest(request);
        case RequestKind::Zoom:
        case RequestKind::Scroll:
        case RequestKind::Rotate:
        case RequestKind::Screen:
            return 1;
        case RequestKind::Bookmark:
            return RestoreInfoFileState(request.callback);
        case RequestKind::GifFrame:
        case RequestKind::GestureScroll:
        case RequestKind::GestureZoom:
        case RequestKind::PointZoom:
        case RequestKind::ViewOptions:
            return 1;
        case RequestKind::Pivot:
            return RunPivotRelayout(request);
        case RequestKind::PdfDestination:
            return MoveToPdfDestination(request);
        case RequestKind::ImageQuery:
            return RunImageQueryWorker(request);
        case RequestKind::Bookclip:
            return GoToBookClip(request.payload<BookclipRequest>(), request.callback);
        default:
            return 0;
    }
}

bool IsContinuous(const ViewerDocument& document) {
    return document.layout.continuous();
}

// The reflowed page of the single-page layout is shown from its top at no less than the reflow
// view's zoom: the reflowed page has no margin to skip.
void StartReflowedPageAtTop(ViewerDocument& document) {
    if (IsContinuous(document) || !document.hasViewFlag(ViewFlag::Reflow)) return;
    document.zoom = std::max(document.zoom, document.reflowZoom);
    document.scrollOrigin = {0, 0};
    ScrollBy(document, 0, 0);
}

// A page shown anew starts without the last page's touch selection and text position, and
// the thumbnails of the pages around it may start. In the reflow view it starts at its top:
// the reflowed page has no margin to skip.
void FinishPageMove(ViewerDocument& document) {
    constexpr uint16_t kTwoPageThumbnails = 2;
    constexpr uint16_t kNoThumbnails = 4;
    EngineState& state = GetEngineState();
    if (state.thumbnailMode != kNoThumbnails) state.thumbnailsStarted = 1;
    // A page picked on the two-page thumbnail screen is shown by itself.
    if (state.thumbnailMode == kTwoPageThumbnails) state.thumbnailMode = 0;
    ResetCurrentPageState(document, false);
    ClearTouchString(document);
    StartReflowedPageAtTop(document);
}

// What every request's work leaves behind: the reading position that a screen change kept for
// the reflow view is taken up again once, and whatever a page move needs after it. A restore of
// the saved view tells the host whether it restored it, and a view restored in the reflow view
// is read from the reflowed page's top, as a page turned to is.
void RunWorkerFollowUps(const EngineRequest& request, int done) {
    if (request.kind == RequestKind::Bookmark) SendValueResult(request.origin, request.callback, done);
    ViewerDocument* document = GetCurrentDocument();
    if (!document) return;
    const NoYieldScope noYield;
    if (!IsContinuous(*document) && document->currentPageObject) RestoreSinglePagePosition(*document);
    document->scrollFraction = -1.0f;
    if (done && (request.kind == RequestKind::PageMove || request.kind == RequestKind::PdfDestination))
        FinishPageMove(*document);
    if (request.kind == RequestKind::Zoom) FinishZoomRequest(*document, request);
    if (request.kind == RequestKind::GestureZoom || (done && request.kind == RequestKind::Bookmark))
        StartReflowedPageAtTop(*document);
}

}  // namespace

int RunWorkerRequest(EngineRequest& request) {
    const int done = RunRequestWork(request);
    RunWorkerFollowUps(request, done);
    return done;
}

}  // namespace kx
