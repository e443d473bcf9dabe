#include "frame/requests/background_jobs.h"

#include <algorithm>
#include <memory>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_overview.h"
#include "frame/drawing/page_thumbnails.h"
#include "frame/requests/thumbnail_output.h"
#include "frame/view/page_view.h"
#include "kxengine/codes.h"
#include "pageobj/model/page_object_document.h"
#include "wordproc/engine_entry.h"

namespace kx {

namespace {

constexpr uint8_t kPageJobPending = 2;
constexpr uint8_t kOwnPagesMode = 1, kPageImageMode = 3;
constexpr uint16_t kRangeThumbnailsFirst = 5, kRangeThumbnailsAgain = 6;
// lastError and loadResult of a layout that could not go on.
constexpr int32_t kLayoutStopped = KX_LAYOUT_STOPPED;
constexpr uint16_t kRedrawOrigin = 50;

ViewerDocument* ReadyDocument() {
    return IsDocumentReady() ? GetCurrentDocument() : nullptr;
}

bool IsWordProcessing(const ViewerDocument& doc) {
    return doc.category == DocumentCategory::WordProcessing;
}

bool PageCountUnknown() {
    return GetFrameContext().pageCount == kPageCountUnknown;
}

bool HasStoredRecord(const ViewerDocument& doc, int32_t page) {
    return page >= 1 && page <= doc.pageTableCount && IsStoredRecord(doc.pageTable[page - 1].pageRecord);
}

// The page the layout goes on with: the one after those it has laid out.
int32_t NextLayoutPage(const ViewerDocument& doc) {
    return doc.content ? doc.content->info.pageCount + 1 : 1;
}

bool PageJobMayRun(const ViewerDocument& doc) {
    return !doc.noThrow && !doc.printing && !doc.stateFlag && doc.pageJobMode == kPageJobPending &&
           doc.mode == 0;
}

// A page whose record is stored gets its thumbnail from the record, which the first page
// has from its own conversion.
void MakeMissingThumbnail(ViewerDocument& doc, int32_t page) {
    if (page == 1 || !HasStoredRecord(doc, page) || doc.pageTable[page - 1].thumbnail) return;
    MakePageThumbnailFromRecord(doc, *static_cast<const PageRecordBlock*>(doc.pageTable[page - 1].pageRecord),
                                page);
}

template <class Step>
int32_t Guarded(Step&& step) {
    int32_t result = 0;
    if (zem_try([&] { result = step(); }, [](int) {}) != 0) return 0;
    return result;
}

class BackgroundPageJob final : public EngineTask {
  public:
    BackgroundPageJob(int32_t page, KxResultCallback callback)
        : EngineTask(TaskId::Background), page_(page), callback_(callback) {}
    void run() override {
        if (yieldAllowed()) GetTaskScheduler().switchToMain();
        const PageJobStep step = ConvertPageInBackground(page_, callback_);
        if (ViewerDocument* doc = GetCurrentDocument()) SetPageJobMode(*doc, step);
    }

  private:
    int32_t page_;
    KxResultCallback callback_;
};

// When the layout has reached the end: the host hears the total, and the screen is drawn
// again unless a search or a mode without the frame's own screen holds it.
bool LayoutFinishedCheck(ViewerDocument& doc, KxResultCallback callback) {
    if (!IsWordProcessing(doc) || PageCountUnknown()) return false;
    doc.stateFlag = false;
    SendTotalLoadComplete(callback);
    return GetEngineState().searchJobState == SearchJobState::Idle && doc.mode != kOwnPagesMode &&
           doc.mode != kPageImageMode;
}

// In the continuous layout the pages are placed again for what the step laid out, and held to
// the page count once it is known; once the layout has reached the end, the pages drawn while
// it went on are drawn anew from their final layout. A view held back to the last page tells
// the host of its new current page.
void RedrawAfterLayout(ViewerDocument& doc, bool redraw, KxResultCallback callback) {
    if (doc.layout.continuous()) {
        PageView view(doc);
        view.RelayoutAfterViewChange(doc.zoom);
        const int32_t before = doc.currentPage;
        view.ReleaseEntries(/*all=*/redraw);
        FollowCurrentPage(doc);
        if (doc.currentPage != before)
            NotifyPageMove(kRedrawOrigin, callback, 1, doc.currentPage, GetFrameContext().pageCount);
        redraw = true;
    }
    if (!redraw) return;
    RequestBuilder<WordsRequest> request(RequestKind::Redraw, kRedrawOrigin, callback);
    PostWorkerFollowUp(request.header);
}

class BackgroundLayoutJob final : public EngineTask {
  public:
    BackgroundLayoutJob(int32_t page, KxResultCallback callback)
        : EngineTask(TaskId::Background), page_(page), callback_(callback) {}
    void run() override {
        if (yieldAllowed()) GetTaskScheduler().switchToMain();
        ResetLastError();
        const int32_t before = GetReportedPageCount();
        const bool wasOpen = PageCountUnknown();
        BackgroundLayoutStep(page_);
        ViewerDocument* doc = ReadyDocument();
        if (!doc) return;
        const FrameContext& frame = GetFrameContext();
        // A count that closes short of the document's end is told even when it did not change.
        const bool closedShort = doc->layoutStopped && wasOpen && !PageCountUnknown();
        if (GetReportedPageCount() != before || closedShort) {
            const int32_t code = doc->layoutStopped ? KX_LAYOUT_STOPPED : GetLastErrorOnce(false);
            NotifyPageMove(static_cast<int32_t>(ResultSource::Timer), callback_, code, doc->currentPage,
                           frame.pageCount);
        }
        RedrawAfterLayout(*doc, LayoutFinishedCheck(*doc, callback_), callback_);
    }

  private:
    int32_t page_;
    KxResultCallback callback_;
};

// Waits, yielding to the other tasks, while the slot's job runs; a dispatch on the host's
// stack cannot wait and goes on at once.
void WaitWhileActive(TaskId slot) {
    TaskScheduler& scheduler = GetTaskScheduler();
    EngineTask& self = scheduler.current();
    while (scheduler.isTaskActive(slot) && &self != &scheduler.mainTask() && self.yieldAllowed() &&
           scheduler.task(slot) != &self)
        scheduler.yieldToTask();
}

// A thumbnail pass over a range asks for its own pages: a background step already under way
// for another page gives way to it, unless that step starts the redraw itself, which the pass
// waits for; without one, the pass waits for the worker's drawing to end.
void MakeWayForRangePass() {
    TaskScheduler& scheduler = GetTaskScheduler();
    if (scheduler.isTaskActive(TaskId::Background)) {
        const ViewerDocument* doc = GetCurrentDocument();
        if (doc && doc->stateFlag)
            WaitWhileActive(TaskId::Background);
        else
            scheduler.endTaskById(TaskId::Background, CancelReason::Superseded);
    } else {
        WaitWhileActive(TaskId::Worker);
    }
}

template <class Job, class... Arguments>
void StartJob(Arguments... arguments) {
    TaskScheduler& scheduler = GetTaskScheduler();
    if (scheduler.isTaskActive(TaskId::Background)) return;
    scheduler.endTaskById(TaskId::Background, CancelReason::Superseded);
    scheduler.startJob(TaskId::Background, std::make_unique<Job>(arguments...));
}

}  // namespace

bool PostIdleBackgroundWork(KxResultCallback callback) {
    ViewerDocument* doc = ReadyDocument();
    if (!doc) return false;
    if (PageCountUnknown() && IsWordProcessing(*doc)) {
        RequestBuilder<WordsRequest> request(RequestKind::BackgroundLayout, KX_EVENT_TIMER, callback);
        request.body.words[0] = NextLayoutPage(*doc);
        return PostEngineRequest(request);
    }
    if (PageJobMayRun(*doc)) {
        RequestBuilder<WordsRequest> request(RequestKind::BackgroundPages, kOriginNone, callback);
        return PostEngineRequest(request);
    }
    // A thumbnail pass that has begun writes its pages when nothing else is left to do.
    const EngineState& state = GetEngineState();
    constexpr uint16_t kNoThumbnails = 0, kFirstThumbnails = 2;
    if (!state.thumbnailsEnabled || state.thumbnailMode == kNoThumbnails ||
        state.thumbnailMode == kFirstThumbnails || !state.thumbnailsStarted)
        return false;
    RequestBuilder<NoPayload> request(RequestKind::Thumbnail, KX_EVENT_THUMBNAILS, callback);
    return PostEngineRequest(request);
}

void StartBackgroundPageJob(const EngineRequest& request) {
    const uint16_t mode = GetEngineState().thumbnailMode;
    if (mode == kRangeThumbnailsFirst || mode == kRangeThumbnailsAgain) MakeWayForRangePass();
    StartJob<BackgroundPageJob>(request.payload<WordsRequest>().words[0], request.callback);
}

void StartBackgroundLayoutJob(const EngineRequest& request) {
    StartJob<BackgroundLayoutJob>(request.payload<WordsRequest>().words[0], request.callback);
}

void EndBackgroundPageJob() {
    const ViewerDocument* doc = GetCurrentDocument();
    TaskScheduler& scheduler = GetTaskScheduler();
    // A job that starts the redraw itself goes on to its end.
    if ((doc && doc->stateFlag) || &scheduler.current() == scheduler.task(TaskId::Background)) return;
    scheduler.endTaskById(TaskId::Background, CancelReason::Superseded);
}

void SetPageJobPending(ViewerDocument& doc) {
    doc.pageJobMode = kPageJobPending;
}

void SetPageJobMode(ViewerDocument& doc, PageJobStep step) {
    doc.pageJobMode = static_cast<uint8_t>(step);
}

PageJobStep ConvertPageInBackground(int32_t page, KxResultCallback callback) {
    const int32_t result = Guarded([page, callback] {
        ViewerDocument* doc = ReadyDocument();
        if (!doc) return static_cast<int32_t>(PageJobStep::Failed);
        if (page == 0) return PrefetchPageImages(*doc);
        if (GetEngineState().thumbnailMode == kRangeThumbnailsAgain && HasStoredRecord(*doc, page))
            ReleasePageCacheEntry(*doc, page, false);
        if (!HasStoredRecord(*doc, page)) ConvertPageForCache(*doc, page);
        MakeMissingThumbnail(*doc, page);
        WriteThumbnailImages(page, callback);
        return static_cast<int32_t>(PageJobStep::MoreToDo);
    });
    return static_cast<PageJobStep>(result);
}

int32_t BackgroundLayoutStep(int32_t page) {
    EngineState& state = GetEngineState();
    ViewerDocument* doc = ReadyDocument();
    if (!doc) {
        state.loadResult = state.lastError = kLayoutStopped;
        return 0;
    }
    if (!IsWordProcessing(*doc)) {
        state.loadResult = state.lastError = KX_UNSUPPORTED_KIND;
        return 0;
    }
    state.convertJobState = ConvertJobState::Idle;
    state.loadResult = state.lastError = kNoError;
    state.jobState = JobState::Running;
    // Short of memory the layout stops loading and lays out what it holds to the end.
    if (IsMemoryLow(LayoutDemand()).low && !GetWpWholeDocumentMode()) {
        Guarded([] {
            SetWpWholeDocumentMode(true);
            return 1;
        });
        state.jobState = JobState::Done;
        state.loadResult = state.lastError = kLayoutStopped;
        doc->layoutStopped = true;
        return 0;
    }
    const int32_t laidOut = Guarded([&] { return LayoutWpToPage(doc->content, page); });
    state.jobState = JobState::Done;
    if (!laidOut || !doc->reader) {
        state.loadResult = state.lastError = 0;
        // A layout that cannot go on ends with the pages it made, so that the idle ticks do
        // not ask for the same page for ever; the host hears that the count fell short.
        if (GetKnownPageCount(*doc) == kPageCountUnknown) {
            doc->layoutStopped = true;
            const int32_t made = std::max(page - 1, 1);
            doc->resizePageTable(made);
            SetFramePageCount(made);
        }
        return 0;
    }
    const int32_t total = GetKnownPageCount(*doc);
    if (total != kPageCountUnknown) {
        doc->resizePageTable(total);
        SetFramePageCount(total);
        return total;
    }
    return page;
}

}  // namespace kx
