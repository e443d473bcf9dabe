#include "engine_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kxengine/kxengine.h"
#include "kxengine/porting.h"

namespace kx::fuzz {
namespace {

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 800;
constexpr int kScreenDpi = 160;
// Ticks sent back to back before a step is given up; a document that needs more is a hang,
// which libFuzzer's own timeout reports.
constexpr long kTickLimit = 1'000'000;
constexpr int kSecondPage = 2;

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

void TickWhile(bool (*busy)()) {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    for (long i = 0; i < kTickLimit && gListener.timerRunning && !gListener.terminated && busy(); ++i)
        DvSetGUIEvent(&tick, &OnResult);
}

bool Unanswered() {
    return !gListener.answered;
}
bool Always() {
    return true;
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
    KxWordEvent close{};
    close.type = KX_EVENT_CLOSE;
    PostAndRun(&close);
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
        KxWordEvent turn{};
        turn.type = KX_EVENT_GO_TO_PAGE;
        turn.words[0] = kSecondPage;
        PostAndRun(&turn);
    }
    CloseDocument();
}

}  // namespace kx::fuzz
