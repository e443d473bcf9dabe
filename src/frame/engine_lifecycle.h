// Bringing the engine up (event 0) and taking it down (event 1).
#pragma once

#include "base/units.h"
#include "kxengine/events.h"

namespace kx {

// Memory the host must have for the engine to start.
inline constexpr uint32_t kMinimumHostMemory = 1'048'576;
inline constexpr int32_t kMinimumScreenSide = 10;

// Sends exactly one init-complete result; returns 1, or -256 when refused or failed.
int InitializeEngine(const KxInitializeEvent& event, KxResultCallback callback);
// Ends every task and releases the heap; the engine is no longer initialised.
void TeardownEngine();
// Event 1. Returns 1.
int FinalizeEngine(const KxFinalizeEvent& event, KxResultCallback callback);
bool IsEngineInitialized();

}  // namespace kx
