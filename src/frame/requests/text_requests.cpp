/*
 * Carries out the queued text requests and answers the host. Text runs, touch strings and link
 * look-ups do their work while being dispatched, inside RunNonCancellable, and a look-up that
 * finds nothing does not go on to the worker. A search is handed to the worker instead:
 * DispatchSearchRequest, then MarkSearchStarted, then RunSearchRequest. Its progress is kept in
 * the engine state, where searchJobState goes from Searching through SearchingPage to Ended. What
 * was found stays in the document's text state.
 */
#include "frame/requests/text_requests.h"

#include <memory>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/requests/background_jobs.h"
#include "frame/requests/view_requests.h"
#include "frame/text/text_lookup.h"
#include "frame/text/text_run.h"
#include "frame/text/text_search.h"
#include "frame/view/page_view.h"

namespace kx {

namespace {

// Event 57's words: the limit, the mode and the two points.
TextRunRequest TextRunFromWords(const WordsRequest& words) {
    TextRunRequest run{.flags = words.parameter,
                       .limit = words.words[0],
                       .mode = static_cast<TextRunMode>(words.words[1]),
                       .first = {words.words[2], words.words[3]},
                       .second = {words.words[4], words.words[5]}};
    // A limit of 0 overrides whatever flags the host sent and turns the request into one that
    // clears.
    if (run.limit == 0) run.flags = TextRunFlag::Clear;
    return run;
}

// Event 45's option words: whole word, match case, backward, mode.
enum SearchWord { kWholeWord = 0, kMatchCase = 1, kBackward = 2, kMode = 3 };
// searchResult holds 255 from MarkSearchStarted until RunSearchRequest puts 3 there, and
// FindText's answer then replaces the 3.
constexpr int32_t kSearchPending = 255;
constexpr int32_t kSearchStarted = 3;
constexpr uint16_t kLookLinkUp = 2;
constexpr uint16_t kTouchStringSource = 52, kHyperlinkSource = 53;

// A found hit, a search that found nothing and one that ran through tell the host the page shown
// and the page count.
void SendInfoResult(const EngineRequest& request, int32_t code) {
    // The words begin as zeros and stay so for the other codes, such as the 3 sent when the search
    // starts.
    KxInfoResult info{.code = code, .words = {}};
    const auto answer = static_cast<SearchAnswer>(code);
    if (answer == SearchAnswer::Found || answer == SearchAnswer::NotFound ||
        answer == SearchAnswer::SearchedThrough) {
        const FrameContext& frame = GetFrameContext();
        info.words[0] = frame.currentPage;
        info.words[1] = GetReportedPageCount();
    }
    SendResult(request.callback, request.origin, KX_RESULT_INFO, 0, &info);
}

// However the search's worker ends, cancelled before it ran included, the search has ended, so
// that the engine takes requests again.
class SearchWorkerEnded final : public TaskCleanup {
  public:
    void taskEnded(int) override {
        EngineState& state = GetEngineState();
        // A state that is already Idle is left alone: moving it to Ended would bring back a search
        // that has been put away.
        if (state.searchJobState != SearchJobState::Idle) state.searchJobState = SearchJobState::Ended;
    }
};

// While the search runs on the worker.
struct SearchRunning {
    // The state follows the object's lifetime: SearchingPage from its declaration, Ended when the
    // block around it closes. A copy would set Ended a second time from its own destructor, so
    // copying is ruled out.
    SearchRunning() { GetEngineState().searchJobState = SearchJobState::SearchingPage; }
    ~SearchRunning() { GetEngineState().searchJobState = SearchJobState::Ended; }
    SearchRunning(const SearchRunning&) = delete;
    SearchRunning& operator=(const SearchRunning&) = delete;
};

}  // namespace

FollowUp DispatchTextRunRequest(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    // A text run is dropped without an answer while the engine is busy.
    if (!doc || !IsEngineIdle()) return FollowUp::None;
    // The worker's old task is ended before the run is collected, so that the two do not work on
    // the document side by side; the follow-up then asks for the worker anew.
    GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
    const TextRunRequest run = TextRunFromWords(request.payload<WordsRequest>());
    // Stays 0 if the collecting is broken off, and then nothing is drawn.
    int collected = 0;
    RunNonCancellable([&] { collected = CollectTextRun(*doc, run, request.callback); });
    return collected ? FollowUp::Worker : FollowUp::None;
}

FollowUp DispatchSearchRequest(const EngineRequest&) {
    ViewerDocument* doc = GetCurrentDocument();
    // The background page job makes way for the search unless the document's stateFlag is set. The
    // request goes to the worker in either case.
    if (doc && !doc->stateFlag) EndBackgroundPageJob();
    return FollowUp::Worker;
}

void MarkSearchStarted() {
    if (!IsDocumentReady()) return;
    // The cleanup hangs on the worker's task, so this has to be called when that task already
    // exists. It covers a search that is cancelled before RunSearchRequest begins.
    if (EngineTask* worker = GetTaskScheduler().task(TaskId::Worker))
        worker->setCleanup(std::make_unique<SearchWorkerEnded>());
    EngineState& state = GetEngineState();
    state.searchJobState = SearchJobState::Searching;
    // Remembers the page shown when the search was asked for.
    state.searchPage = GetCurrentDocument()->currentPage;
    state.searchResult = kSearchPending;
    // The text stays empty until RunSearchRequest copies the request's text in.
    state.searchText[0] = '\0';
}

int RunSearchRequest(const EngineRequest& request) {
    EngineState& state = GetEngineState();
    state.searchResult = kSearchStarted;
    SendInfoResult(request, state.searchResult);
    ViewerDocument* doc = GetCurrentDocument();
    if (doc && doc->hasContent()) {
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
        if (session.wholeWord != options.wholeWord || session.matchCase != options.matchCase)
            ResetSearch(*doc);
        session.wholeWord = options.wholeWord;
        session.matchCase = options.matchCase;
        // Lives to the end of this block, so the state is already Ended when the answer is sent
        // below, and a host that reacts to the answer meets a finished search.
        const SearchRunning running;
        CopyBoundedString(state.searchText, sizeof state.searchText, search.text, sizeof search.text);
        state.searchResult = static_cast<int32_t>(FindText(*doc, search.text, options));
    }
    SendInfoResult(request, state.searchResult);
    // The return value does not tell whether anything was found; that is in the result just sent.
    return 1;
}

namespace {

// The answer to a touch-string lookup: where the string under the finger lies.
void SendTouchStringResult(const EngineRequest& request, KxTouchStringResult& result) {
    // The source is fixed at 52, whereas a search result gives back the origin of its request.
    SendResult(request.callback, kTouchStringSource, KX_RESULT_TOUCH_STRING, 0, &result);
}

// The answer to a link lookup under a tap.
void SendHyperlinkResult(const EngineRequest& request, KxHyperlinkResult& result) {
    SendResult(request.callback, kHyperlinkSource, KX_RESULT_HYPERLINK, 0, &result);
}

}  // namespace

FollowUp DispatchTouchStringRequest(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !IsDocumentReady()) return FollowUp::None;
    const WordsRequest& words = request.payload<WordsRequest>();
    int looked = 0;
    RunNonCancellable([&] { looked = SelectTouchStringAt(*doc, words.words[1], words.words[2]); });
    const TouchState& touch = doc->text.touch;
    // Both are needed: a look-up that succeeds but leaves a result length of 0 is reported as not
    // found, and nothing is drawn.
    const bool found = looked && touch.resultLength != 0;
    // Sent for a miss too. The position fields then hold whatever the touch state has, so found
    // must be read before them.
    KxTouchStringResult result{.reserved = 0,
                               .found = found ? 1 : 0,
                               .object = touch.object,
                               .line = touch.line,
                               .first = touch.first,
                               .length = touch.length};
    SendTouchStringResult(request, result);
    return found ? FollowUp::Worker : FollowUp::None;
}

FollowUp DispatchHyperlinkRequest(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    // The continuous layout answers taps on its pages itself.
    if (!doc || (doc->layout.continuous())) return FollowUp::None;
    const WordsRequest& words = request.payload<WordsRequest>();
    const uint16_t origin = static_cast<uint16_t>(words.words[0] & 0xFFFF);
    // Any other origin is a setting: its low byte is kept for later taps, if the document is ready
    // and outside the slide show. The host gets no hyperlink result for it, and the request goes
    // on to the worker even when nothing was stored.
    if (origin != kLookLinkUp) {
        if (IsDocumentReady() && !(doc->viewFlags & static_cast<uint16_t>(ViewFlag::SlideShow)))
            doc->text.touch.linkLookup = static_cast<uint8_t>(origin & 0xFF);
        return FollowUp::Worker;
    }
    int found = 0;
    RunNonCancellable(
        [&] { found = FindHyperlinkAt(*doc, words.words[2], words.words[3], HyperlinkQuery{}); });
    // The two fields are separate: found is the answer of the look-up, value tells whether the
    // touch state holds a result of nonzero length.
    KxHyperlinkResult result{.value = doc->text.touch.resultLength != 0 ? 1 : 0, .found = found};
    SendHyperlinkResult(request, result);
    return found ? FollowUp::Worker : FollowUp::None;
}

}  // namespace kx
