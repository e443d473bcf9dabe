/*
 * Unpacks a queued text run, collects it on the calling task and starts the worker only when the
 * run reports success. Without a current document, or while the engine is busy, the request is
 * dropped.
 */
#include "frame/text/text_requests.h"

#include "base/task.h"
#include "base/zem_try.h"
#include "frame/dispatcher.h"
#include "frame/engine_request.h"
#include "frame/text/text_run.h"
#include "frame/viewer_document.h"

namespace kx {

namespace {

// Event 57's words: the limit, the mode and the two points.
TextRunRequest TextRunFromWords(const WordsRequest& words) {
    TextRunRequest run{.flags = words.parameter,
                       .limit = words.words[0],
                       .mode = static_cast<TextRunMode>(words.words[1]),
                       .first = {words.words[2], words.words[3]},
                       .second = {words.words[4], words.words[5]}};
    // Clear replaces the whole flag word, so a limit of 0 wins over any flags sent with it.
    if (run.limit == 0) run.flags = TextRunFlag::Clear;
    return run;
}

}  // namespace

void DispatchTextRunRequest(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !IsEngineIdle()) return;
    // Has to come before the run, which may load another page and change its marks.
    GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
    const TextRunRequest run = TextRunFromWords(request.payload<WordsRequest>());
    int collected = 0;
    RunNonCancellable([&] { collected = CollectTextRun(*doc, run, request.callback); });
    if (collected) StartWorkerJob(request);
}

}  // namespace kx
