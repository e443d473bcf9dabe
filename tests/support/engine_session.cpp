/*
 * Builds each host event on the stack, zeroed but for the fields set, and sends it with the test's
 * listener, which can use TrackTimer to keep the flag that TickWhile watches.
 */
#include "support/engine_session.h"

#include <string>

namespace kx::test {

bool TrackTimer(const KxResultEvent* result, bool& timer) {
    if (result->nType != KX_RESULT_TIMER_START && result->nType != KX_RESULT_TIMER_STOP) return false;
    timer = result->nType == KX_RESULT_TIMER_START;
    return true;
}

int InitializeEngine(const ScreenSpec& screen, KxResultCallback listener) {
    KxInitializeEvent init{};
    init.type = KX_EVENT_INITIALIZE;
    init.screenWidth = screen.width;
    init.screenHeight = screen.height;
    init.screenDpi = screen.dpi;
    return DvSetGUIEvent(&init, listener);
}

int OpenDocument(const std::filesystem::path& path, KxResultCallback listener) {
    KxOpenEvent open{};
    open.type = KX_EVENT_OPEN;
    // The copy stops one byte short of the buffer, so the zeroed last byte ends even a path that
    // was cut.
    path.string().copy(open.path, sizeof open.path - 1);
    return DvSetGUIEvent(&open, listener);
}

void FinalizeEngine(KxResultCallback listener) {
    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, listener);
}

void TickWhile(const bool& running, KxResultCallback listener, int limit) {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    // The flag is a reference read again before each tick, so a listener that clears it during one
    // ends the loop.
    for (int i = 0; i < limit && running; ++i)
        DvSetGUIEvent(&tick, listener);
}

}  // namespace kx::test
