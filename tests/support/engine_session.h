// The events that start and end a test's engine session, sent as a host sends them: the engine
// initialised for a screen, a document opened, the timer ticked while the engine keeps it
// running, and the engine finalised with the document closed first.
#pragma once

#include <filesystem>

#include "kxengine/kxengine.h"

namespace kx::test {

struct ScreenSpec {
    int width = 0;
    int height = 0;
    int dpi = 0;
};

// The engine's timer start and stop, which every listener follows: true when `result` was one of
// them, with `timer` set to whether the engine keeps its timer running.
bool TrackTimer(const KxResultEvent* result, bool& timer);

// Each answers the event's code.
int InitializeEngine(const ScreenSpec& screen, KxResultCallback listener);
int OpenDocument(const std::filesystem::path& path, KxResultCallback listener);
void FinalizeEngine(KxResultCallback listener);

// Sends timer events while `running` holds (the listener clears it when the engine stops its
// timer), at most `limit` of them.
void TickWhile(const bool& running, KxResultCallback listener, int limit = 10'000);

}  // namespace kx::test
