/*
 * Advances the engine's progress counters by one step, then yields.
 */
#include "base/progress_step.h"

#include <cstdint>

#include "base/engine_state.h"
#include "base/yield.h"

namespace kx {

void GrowOpenEndedProgress() {
    EngineState& state = GetEngineState();
    if (state.progressTotal < INT32_MAX) ++state.progressTotal;
    state.progressDone =
        state.progressTotal < state.progressDone ? state.progressTotal : state.progressDone + 1;
}

void OpenEndedProgressStep() {
    // The counters move first, because a cancel may unwind from the yield point.
    GrowOpenEndedProgress();
    YieldPoint();
}

}  // namespace kx
