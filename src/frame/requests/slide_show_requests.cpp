/*
 * Carries out the host's slide-show commands and the timer ticks that move a playing show along. A
 * request's first word picks the command: entering is handled on its own, and the other commands
 * go to the document that ShowingDocument lets through. The state is reported after the command,
 * whatever its answer was. A tick passes the same ShowingDocument test, moves the ticker, turns
 * the host's timer off when there is nothing to move, and sends the screen again. Both paths work
 * on the document's slideShow state, and its mode is what the host hears of.
 */
#include "frame/requests/slide_show_requests.h"

#include "base/zem_try.h"
#include "frame/document/document_kind.h"
#include "frame/document/engine_request.h"
#include "frame/document/results.h"
#include "frame/document/slide_show.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_drawing.h"
#include "frame/requests/view_requests.h"
#include "frame/view/shown_page.h"
#include "kxengine/results.h"

namespace kx {

namespace {

// A tap on the slide show: a playing show pauses, then starts from the text the tap met
// between top and bottom; 1 when a text was met.
int SlideShowSelectCommand(ViewerDocument& doc, int32_t top, int32_t bottom) {
    // The play/pause command runs this same step, so a show that is already paused must not be
    // stepped, or it would not stay paused for the selection.
    if (doc.slideShow->mode == SlideShowMode::Playing) SlideShowStep(doc);
    return SelectSlideShowTextAt(doc, top, bottom) ? 1 : 0;
}

// What the host hears of the ticker (kind 22).
enum class TickerState : int32_t { Other = 0, Playing = 1, Paused = 2, Finished = -1 };

// The state of the ready document's slide show; Other outside one.
TickerState GetSlideShowState() {
    const ViewerDocument* doc = IsDocumentReady() ? GetCurrentDocument() : nullptr;
    if (!doc || !doc->slideShow) return TickerState::Other;
    switch (doc->slideShow->mode) {
        case SlideShowMode::Playing:
            return TickerState::Playing;
        case SlideShowMode::Paused:
            return TickerState::Paused;
        case SlideShowMode::Finished:
            return TickerState::Finished;
        // Ready lands here, so the host reads 0 for it, the same number as for no show at all.
        default:
            return TickerState::Other;
    }
}

// The enum's numbers go to the host as they stand: a finished show is sent as -1, and a document
// that is not ready as 0.
void SendSlideShowState(KxResultCallback callback) {
    int32_t value = static_cast<int32_t>(GetSlideShowState());
    SendResult(callback, KX_EVENT_SLIDE_SHOW, KX_RESULT_SLIDE_SHOW, 0, &value);
}

// The document the commands act on: ready, in slide-show mode, with a state.
ViewerDocument* ShowingDocument() {
    ViewerDocument* doc = IsDocumentReady() ? GetCurrentDocument() : nullptr;
    // The callers read doc->slideShow without a test of their own, so a document without that
    // state has to be turned away at this point.
    return doc && IsInSlideShow(*doc) && doc->slideShow ? doc : nullptr;
}

// 2 when the value reached its limit, else 1.
int AtLimit(int32_t value, int32_t limit) {
    // Equality serves upper and lower limits alike. A text size that has just become
    // kMaxSlideShowTextSize answers 2, one still below it answers 1.
    return value == limit ? 2 : 1;
}

// The host's commands on a showing document; each answers as the host reads it.
int SlideShowPreviousCommand(ViewerDocument& doc) {
    return MoveSlideShowText(doc, -1);
}

int SlideShowNextCommand(ViewerDocument& doc) {
    return MoveSlideShowText(doc, +1);
}

int SlideShowLargerCommand(ViewerDocument& doc) {
    EnlargeSlideShowText(doc);
    return AtLimit(doc.engineOptions.slideShowTextSize, kMaxSlideShowTextSize);
}

int SlideShowSmallerCommand(ViewerDocument& doc) {
    ShrinkSlideShowText(doc);
    return AtLimit(doc.engineOptions.slideShowTextSize, kMinSlideShowTextSize);
}

// A faster show has a smaller speed value, so its limit is the minimum, while the slower command
// runs towards the maximum.
int SlideShowFasterCommand(ViewerDocument& doc) {
    FasterSlideShow(doc);
    return AtLimit(doc.engineOptions.slideShowSpeed, kMinSlideShowSpeed);
}

int SlideShowSlowerCommand(ViewerDocument& doc) {
    SlowerSlideShow(doc);
    return AtLimit(doc.engineOptions.slideShowSpeed, kMaxSlideShowSpeed);
}

int RunCommand(SlideShowCommand command, const int32_t* words) {
    // Enter comes before ShowingDocument is asked, as that test refuses a document whose show has
    // not begun.
    if (command == SlideShowCommand::Enter) {
        ViewerDocument* doc = IsDocumentReady() ? GetCurrentDocument() : nullptr;
        // A second Enter during a show answers 0 and leaves the running show alone.
        if (!doc || doc->slideShow || doc->category == DocumentCategory::Image) return 0;
        EnterSlideShow(*doc);
        // A page that cannot be had again leaves the view as it was.
        bool prepared = false;
        // An error raised while the page is made ends inside zem_try with prepared still false, so
        // the entered show is undone below.
        zem_try([&] { prepared = PrepareSlideShowPage(*doc) != nullptr; }, [](int) {});
        if (!prepared) {
            ExitSlideShow(*doc);
            return 0;
        }
        // A nonzero low half of the second word takes the first step at once; 0 enters the show
        // and leaves it waiting for a play command.
        if (words[1] & 0xFFFF) SlideShowStep(*doc);
        return 1;
    }
    ViewerDocument* doc = ShowingDocument();
    if (!doc) return 0;
    switch (command) {
        case SlideShowCommand::PlayPause:
            SlideShowStep(*doc);
            return 1;
        case SlideShowCommand::Leave: {
            // The answer is the one ExitSlideShow gave; the page is prepared afterwards, once the
            // show is gone, and does not alter it.
            const int left = ExitSlideShow(*doc);
            PrepareSlideShowPage(*doc);
            return left;
        }
        case SlideShowCommand::Larger:
            return SlideShowLargerCommand(*doc);
        case SlideShowCommand::Smaller:
            return SlideShowSmallerCommand(*doc);
        case SlideShowCommand::Faster:
            return SlideShowFasterCommand(*doc);
        case SlideShowCommand::Slower:
            return SlideShowSlowerCommand(*doc);
        case SlideShowCommand::Previous:
            return SlideShowPreviousCommand(*doc);
        case SlideShowCommand::Next:
            return SlideShowNextCommand(*doc);
        case SlideShowCommand::Select:
            // A bottom that is not below the top counts as a tap on one line: 300 and 250 become
            // 300 to 300, while 300 and 340 stay as they are.
            return SlideShowSelectCommand(*doc, words[2], words[3] > words[2] ? words[3] : words[2]);
        default:
            return 0;
    }
}

}  // namespace

// The low 16 bits of the first word choose the command. An unknown number answers 0 and changes
// nothing, yet the state still goes out.
int RunSlideShowRequest(const EngineRequest& request) {
    const int32_t* words = request.payload<WordsRequest>().words;
    const auto command = static_cast<SlideShowCommand>(words[0] & 0xFFFF);
    const int answer = RunCommand(command, words);
    SendSlideShowState(request.callback);
    return answer;
}

bool TickSlideShow(KxResultCallback callback) {
    ViewerDocument* doc = ShowingDocument();
    if (!doc || doc->category == DocumentCategory::Image) return false;
    const SlideShowTickResult ticked = SlideShowTick(*doc);
    if (ticked == SlideShowTickResult::Idle) SetHostTimer(false, callback);
    // The mode is read after the tick, so the tick that finishes the show also reports it. Ticks
    // that leave it playing or paused send no state, just the screen.
    const SlideShowMode mode = doc->slideShow->mode;
    if (mode == SlideShowMode::Finished || mode == SlideShowMode::Ready) SendSlideShowState(callback);
    RequestBuilder<NoPayload> redraw(RequestKind::SlideShow, KX_EVENT_TIMER, callback);
    // A drawing error stops here: the tick has been made, and the caller still hears true.
    zem_try([&] { SendDrawBitmap(redraw.header); }, [](int) {});
    return true;
}

}  // namespace kx
