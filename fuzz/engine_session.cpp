#include "engine_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kxengine/kxengine.h"
#include "kxengine/porting.h"

namespace kx::fuzz {
namespace {

// A small screen: every page is drawn whole at a low resolution, so that an input's time goes
// to reading it rather than to filling pixels.
constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 240;
constexpr int kScreenDpi = 80;
// Ticks sent back to back before a step is given up; a document that needs more is a hang,
// which libFuzzer's own timeout reports.
constexpr long kTickLimit = 1'000'000;
// The time one step (the open, a page turn) may take before the document is closed under it, as
// a user who gives up would: what the engine does past it is the work the next pages would cost,
// and the close must end it cleanly.
constexpr auto kStepTime = std::chrono::milliseconds(400);
constexpr int kSecondPage = 2;
// The slides whose notes each input is asked for, and a buffer that long notes do not fit.
constexpr int kNotesSlides = 3;
constexpr int kShortNotesBytes = 16;

struct Listener {
    bool timerRunning = false;
    bool answered = false;
    bool loaded = false;
    bool terminated = false;
    int initStatus = 0;
};
Listener gListener;

void OnResult(const KxResultEvent* result) {
    const auto* value = static_cast<const int32_t*>(result->payload);
    switch (result->nType) {
        case KX_RESULT_INIT_COMPLETE:
            gListener.initStatus = value ? *value : 0;
            break;
        case KX_RESULT_TIMER_START:
            gListener.timerRunning = true;
            break;
        case KX_RESULT_TIMER_STOP:
            gListener.timerRunning = false;
            break;
        case KX_RESULT_LOAD_COMPLETE:
            gListener.answered = gListener.loaded = true;
            break;
        case KX_RESULT_LOAD_FAIL:
        case KX_RESULT_CANCEL:
            gListener.answered = true;
            break;
        case KX_RESULT_TERMINATE:
            gListener.terminated = true;
            break;
        default:
            break;
    }
}

enum class Patience { Step, UntilIdle };

void TickWhile(bool (*busy)(), Patience patience = Patience::Step) {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    const auto deadline = std::chrono::steady_clock::now() + kStepTime;
    for (long i = 0; i < kTickLimit && gListener.timerRunning && !gListener.terminated && busy(); ++i) {
        DvSetGUIEvent(&tick, &OnResult);
        if (patience == Patience::Step && std::chrono::steady_clock::now() > deadline) break;
    }
}

bool Unanswered() {
    return !gListener.answered;
}
bool Always() {
    return true;
}

// The host's notes queries, for the first slides and one slide past them, into a buffer the notes
// fit and one they may not.
void AskSlideNotes() {
    static char notes[4 * 65536 + 1];
    for (int slide = 0; slide <= kNotesSlides; ++slide) {
        DvGetSlideNoteStringLength(slide);
        DvGetSlideNoteString(notes, kShortNotesBytes, slide);
        DvGetSlideNoteString(notes, sizeof notes, slide);
    }
}

}  // namespace

bool StartEngine(bool saveInfoOnClose) {
    static bool savesInfo = false;
    savesInfo = saveInfoOnClose || savesInfo;
    gListener = Listener{};
    impNativeSetHeapSize(kFuzzHeapMegabytes);
    KxInitializeEvent event{};
    event.type = KX_EVENT_INITIALIZE;
    event.screenWidth = kScreenWidth;
    event.screenHeight = kScreenHeight;
    event.screenDpi = kScreenDpi;
    event.saveInfoOnClose = savesInfo;
    return DvSetGUIEvent(&event, &OnResult) == KX_OK && gListener.initStatus == KX_INIT_DONE;
}

const char* WriteScratchFile(const uint8_t* data, size_t size, const char* extension) {
    static char path[KX_PATH_BYTES];
    const char* folder = std::getenv("TMPDIR");
    std::snprintf(path, sizeof path, "%s/kxfuzz-%d%s", folder && *folder ? folder : "/tmp",
                  static_cast<int>(getpid()), extension);
    FILE* file = std::fopen(path, "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

bool OpenDocument(const char* path) {
    static KxOpenEvent open;
    open = KxOpenEvent{};
    open.type = KX_EVENT_OPEN;
    std::strncpy(open.path, path, sizeof open.path - 1);
    gListener.answered = gListener.loaded = false;
    const int posted = DvSetGUIEvent(&open, &OnResult);
    if (posted != KX_OK && posted != KX_BUSY) return false;
    TickWhile(&Unanswered);
    TickWhile(&Always);
    return gListener.loaded;
}

void PostAndRun(const void* event) {
    DvSetGUIEvent(event, &OnResult);
    TickWhile(&Always);
}

void CloseDocument() {
    // The close runs to its end, so that the next input finds the engine idle.
    KxWordEvent close{};
    close.type = KX_EVENT_CLOSE;
    DvSetGUIEvent(&close, &OnResult);
    TickWhile(&Always, Patience::UntilIdle);
    if (!gListener.terminated) return;
    // The engine asked to be taken down, as it may when a document breaks it beyond recovery: the
    // host finalises and starts it again, and the next input must open as well as ever.
    KxFinalizeEvent finalize{};
    finalize.type = KX_EVENT_FINALIZE;
    finalize.closeFirst = 1;
    DvSetGUIEvent(&finalize, &OnResult);
    if (!StartEngine()) std::abort();
}

void OpenDrawAndClose(const char* path) {
    if (OpenDocument(path)) {
        AskSlideNotes();
        KxWordEvent turn{};
        turn.type = KX_EVENT_GO_TO_PAGE;
        turn.words[0] = kSecondPage;
        PostAndRun(&turn);
    }
    CloseDocument();
}

}  // namespace kx::fuzz
