#include "base/yield.h"

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/task.h"

namespace kx {
namespace detail {
namespace {

// Yield points between two looks at the clock: a yield point costs a decrement, and a
// slice overruns by at most this many calls' work.
constexpr int32_t kYieldCheckInterval = 16;

void RestartCountdown() {
    gYieldCountdown = YieldFaultArmed() ? 1 : kYieldCheckInterval;
}

}  // namespace

int32_t gYieldCountdown = kYieldCheckInterval;

void YieldSlowPath() {
    RestartCountdown();
    GetTaskScheduler().yieldPoint();
}

}  // namespace detail

YieldStatus TryYield() {
    if (--detail::gYieldCountdown > 0) return YieldStatus::Continue;
    detail::RestartCountdown();
    return GetTaskScheduler().tryYieldPoint();
}

void ProgressStep(int steps) {
    GetEngineState().progressDone += steps;
    YieldPoint();
}

}  // namespace kx
