// One step of a deck's read: the progress counters both advance (done never past the total), and
// the task may yield or take a cancel.
#pragma once

#include "base/engine_state.h"
#include "base/yield.h"

namespace kx {

inline void PptReadStep() {
    EngineState& state = GetEngineState();
    state.progressTotal += 1;
    if (state.progressDone < state.progressTotal) state.progressDone += 1;
    YieldPoint();
}

}  // namespace kx
