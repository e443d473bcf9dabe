/*
 * Builds the results the host hears about and passes them through SendResult, which runs the
 * callback on the main task. Payloads live on the sender's stack, so they last only for the
 * duration of the call. Progress results draw on counters in the engine state, while job progress
 * also takes the print range and the current page. Load failures take their status from the last
 * error, which is handed out once and then reads as no error.
 */
#include "frame/document/results.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/task.h"
#include "frame/document/document_reader.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/print_job.h"
#include "frame/document/viewer_document.h"

namespace kx {

namespace {

constexpr int32_t kPercentDone = 100;

// The product is formed in 64 bits so that large counters cannot overflow. The division drops the
// fraction and the result is clamped: 3 of 8 gives 37, and 9 of 8 gives 100 instead of 112. A
// total of zero or less gives 0, which also avoids dividing by zero.
int32_t ProgressPercent(const EngineState& state) {
    if (state.progressTotal <= 0) return 0;
    const int64_t percent = int64_t{state.progressDone} * kPercentDone / state.progressTotal;
    return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, kPercentDone));
}

}  // namespace

void SendResult(KxResultCallback callback, int32_t source, KxResultKind kind, int32_t detail, void* payload) {
    if (!callback) return;
    KxResultEvent result{.source = source, .nType = kind, .detail = detail, .payload = payload};
    // The lambda refers to the result on this stack, so this relies on runOnMainTask having run
    // the callback by the time it returns.
    GetTaskScheduler().runOnMainTask([&] { callback(&result); });
}

void SendInitComplete(int32_t status, KxResultCallback callback) {
    KxValueResult value{status};
    SendResult(callback, static_cast<int32_t>(ResultSource::Initialize), KX_RESULT_INIT_COMPLETE, 0, &value);
}

void SendFinalizeComplete(KxResultCallback callback) {
    SendResult(callback, static_cast<int32_t>(ResultSource::Finalize), KX_RESULT_FINALIZE_COMPLETE, 0,
               nullptr);
}

void SendTerminate(KxResultCallback callback) {
    SendResult(callback, static_cast<int32_t>(ResultSource::Timer), KX_RESULT_TERMINATE, 0, nullptr);
}

void SendCloseDoc(int32_t source, KxResultCallback callback) {
    SendResult(callback, source, KX_RESULT_CLOSE_DOC, 0, nullptr);
}

void SendProgress(int32_t source, KxResultCallback callback, int32_t value, KxResultKind kind,
                  int32_t counter) {
    EngineState& state = GetEngineState();
    // Setting both counters alike makes the percentage 100 for a positive counter, such as 5 of 5,
    // and 0 for a counter of 0.
    if (counter != -1) state.progressTotal = state.progressDone = counter;
    KxProgressResult progress{.source = value, .unused = 0, .percent = ProgressPercent(state)};
    SendResult(callback, source, kind, 0, &progress);
}

void SendJobProgress(int32_t source, KxResultCallback callback, int32_t value, int32_t counter) {
    EngineState& state = GetEngineState();
    if (counter != -1) state.progressTotal = state.progressDone = counter;
    const PrintJobStatus& print = GetPrintJobStatus();
    const ViewerDocument* document = GetCurrentDocument();
    const ProgressJob job{.firstPage = print.firstPage,
                          .lastPage = print.lastPage,
                          .currentPage = document ? document->currentPage : 0};
    int32_t percent = 0;
    // When this returns false nothing is sent, but counters set above keep their new values.
    if (!ComputeProgressPercent(job, percent)) return;
    KxProgressResult progress{.source = value, .unused = 0, .percent = percent};
    SendResult(callback, source, KX_RESULT_PROGRESS, 0, &progress);
}

void SendLoadResult(int32_t source, KxResultCallback callback, KxResultKind kind) {
    const ViewerDocument* document = GetCurrentDocument();
    const bool ready = IsDocumentReady();
    // The last error is fetched only for a failure, so reporting a completed load does not use it
    // up. A second failure report for the same error carries 1, the no-error value. The rotation
    // is -1 until the document is ready.
    _tagVELLOPENRESULT result{
        .status = kind == KX_RESULT_LOAD_COMPLETE ? 1 : GetLastErrorOnce(false),
        .rotation = ready ? document->rotation : -1,
        .isImage = document && document->category == DocumentCategory::Image ? 1 : 0,
        .path = nullptr,
    };
    SendResult(callback, source, kind, 0, &result);
}

void NotifyPageMove(int32_t source, KxResultCallback callback, int32_t code, int32_t page,
                    int32_t pageCount) {
    // A count still open goes out as the pages made so far.
    if (pageCount == kPageCountUnknown) pageCount = GetReportedPageCount();
    KxPageMoveResult move{.code = code, .page = page, .pageCount = pageCount};
    SendResult(callback, source, KX_RESULT_PAGE_MOVE, 0, &move);
}

void SendValueResult(int32_t source, KxResultCallback callback, int32_t value) {
    KxValueResult result{value};
    SendResult(callback, source, KX_RESULT_VALUE, 0, &result);
}

void SendCancelResult(KxResultCallback callback) {
    KxValueResult result{1};
    SendResult(callback, static_cast<int32_t>(ResultSource::Cancel), KX_RESULT_CANCEL, 0, &result);
}

void SendTotalLoadComplete(KxResultCallback callback) {
    SendResult(callback, static_cast<int32_t>(ResultSource::TotalLoad), KX_RESULT_TOTAL_LOAD_COMPLETE, 0,
               nullptr);
}

void SetHostTimer(bool on, KxResultCallback callback) {
    FrameContext& frame = GetFrameContext();
    if (on && frame.hostTimerRunning) return;
    // Set before the result goes out, so a start asked for from within the callback is already
    // dropped as a repeat.
    frame.hostTimerRunning = on;
    KxTimerResult timer{.value = 0, .extra = 0};
    SendResult(callback, 0, on ? KX_RESULT_TIMER_START : KX_RESULT_TIMER_STOP, 0, &timer);
}

int32_t GetLastErrorOnce(bool nullForm) {
    constexpr int32_t kNullFormFrom = 16;
    constexpr int32_t kNullFormTo = 32;
    EngineState& state = GetEngineState();
    // This rewrites the stored error itself, so later readers see 32 too, even when the error has
    // already been handed out.
    if (nullForm && state.lastError == kNullFormFrom) state.lastError = kNullFormTo;
    if (state.errorReported || state.lastError == kNoError) return kNoError;
    // Marks the error as handed out; the code stays in lastError for those who read it directly.
    state.errorReported = true;
    return state.lastError;
}

void ResetLastError() {
    GetEngineState().lastError = kNoError;
    GetEngineState().notDrawnCauses = 0;
    GetFrameContext().openFailPending = false;
}

}  // namespace kx
