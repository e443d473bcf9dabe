/*
 * Keeps the single engine state shared by the whole program, which callers reach by reference and
 * the functions here reset or update in place.
 */
#include "base/engine_state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace kx {
namespace {

EngineState gEngineState;

}  // namespace

EngineState& GetEngineState() {
    return gEngineState;
}

void ResetEngineState() {
    gEngineState = EngineState{};
}

void NoteNotDrawn(NotDrawnCause cause) {
    // Causes accumulate as bits until ResetEngineState clears them.
    gEngineState.notDrawnCauses |= static_cast<uint8_t>(cause);
}

void NameUnreadVariant(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The size bound cuts a long name short and keeps it terminated; each call replaces the
    // previous name.
    std::vsnprintf(gEngineState.unreadVariant, sizeof gEngineState.unreadVariant, format, arguments);
    va_end(arguments);
}

void RaiseProgressTo(int32_t percent) {
    EngineState& s = GetEngineState();
    if (s.progressTotal <= 0 || s.progressDone <= 0) return;
    if (int64_t{s.progressDone} * 100 / s.progressTotal >= percent) return;
    const int64_t raised = s.progressDone + int64_t{s.progressTotal} * percent / 100;
    s.progressDone = int32_t(std::min<int64_t>(raised, s.progressTotal));
}

}  // namespace kx
