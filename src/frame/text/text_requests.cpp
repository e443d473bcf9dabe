#include "frame/text/text_requests.h"

#include "base/engine_state.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "frame/dispatcher.h"
#include "frame/engine_request.h"
#include "frame/results.h"
#include "frame/text/text_run.h"
#include "frame/text/text_search.h"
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
    if (run.limit == 0) run.flags = TextRunFlag::Clear;
    return run;
}

// Event 45's option words: whole word, match case, backward, mode.
enum SearchWord { kWholeWord = 0, kMatchCase = 1, kBackward = 2, kMode = 3 };
constexpr int32_t kSearchPending = 255;

}  // namespace

void DispatchSearchRequest(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !StartWorkerJob(request)) return;
    EngineState& state = GetEngineState();
    state.searchJobState = SearchJobState::Searching;
    state.searchPage = doc->currentPage;
    state.searchResult = kSearchPending;
}

int RunSearchRequest(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->hasContent()) return 0;
    const SearchRequest& search = request.payload<SearchRequest>();
    SearchSession& session = doc->text.search;
    const SearchOptions options{.wholeWord = search.options[kWholeWord] != 0,
                                .matchCase = search.options[kMatchCase] != 0,
                                .backward = search.options[kBackward] != 0,
                                .mode = search.options[kMode],
                                .origin = request.origin,
                                .callback = request.callback};
    doc->text.ClearResultText();
    // Another way of matching is another search.
    if (session.wholeWord != options.wholeWord || session.matchCase != options.matchCase) ResetSearch(*doc);
    session.wholeWord = options.wholeWord;
    session.matchCase = options.matchCase;
    EngineState& state = GetEngineState();
    state.searchJobState = SearchJobState::SearchingPage;
    state.searchResult = int32_t(FindText(*doc, search.text, options));
    state.searchJobState = SearchJobState::Ended;
    KxValueResult answer{state.searchResult};
    SendResult(request.callback, request.origin, KX_RESULT_INFO, 0, &answer);
    return 1;
}

void DispatchTextRunRequest(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !IsEngineIdle()) return;
    GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
    const TextRunRequest run = TextRunFromWords(request.payload<WordsRequest>());
    int collected = 0;
    RunNonCancellable([&] { collected = CollectTextRun(*doc, run, request.callback); });
    if (collected) StartWorkerJob(request);
}

}  // namespace kx
