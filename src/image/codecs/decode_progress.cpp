/*
 * Advances the engine's shared progress counters, then reaches a yield point.
 */
#include "image/codecs/decode_progress.h"

#include "base/engine_state.h"
#include "base/yield.h"

namespace kx {

void DecodeProgressStep() {
    EngineState& state = GetEngineState();
    state.progressTotal += 1;
    // From total 3 and done 9, total becomes 4 and done drops to 4.
    state.progressDone =
        state.progressTotal < state.progressDone ? state.progressTotal : state.progressDone + 1;
    YieldPoint();
}

}  // namespace kx
