/*
 * Turns operator counts into progress steps and decides when a partial page is worth copying.
 */
#include "pdf/interpreter_progress.h"

#include <algorithm>

#include "base/engine_state.h"

namespace kx {
namespace {

void StepProgress(uint64_t steps) {
    EngineState& state = GetEngineState();
    if (state.progressTotal <= 0 || steps == 0) return;
    const int64_t done = int64_t{state.progressDone} + int64_t(std::min<uint64_t>(steps, INT32_MAX));
    state.progressDone = int32_t(std::min<int64_t>(done, state.progressTotal));
}

}  // namespace

bool InterpreterProgress::advance(uint64_t operators, uint32_t now) {
    const uint64_t before = sinceCopy_;
    sinceCopy_ += operators;
    // The difference of quotients counts thousands crossed: from 900 to 1100 is one step.
    StepProgress(sinceCopy_ / kOperatorsPerProgressStep - before / kOperatorsPerProgressStep);
    if (sinceCopy_ < kOperatorsBeforeCopies) return false;
    // Unsigned subtraction stays right when the tick counter wraps.
    const uint64_t elapsed = uint32_t(now - start_);
    if (elapsed <= copiedMs_) return false;
    RaiseProgressTo(kInterpretedPercent);
    sinceCopy_ = 0;
    // Copies at 100 and 150 ms add up to 250, so the next waits until more than 250 ms after the
    // start.
    copiedMs_ += elapsed;
    return true;
}

}  // namespace kx
