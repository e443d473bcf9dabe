#include "base/engine_state.h"

#include <algorithm>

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

void RaiseProgressTo(int32_t percent) {
    EngineState& s = GetEngineState();
    if (s.progressTotal <= 0 || s.progressDone <= 0) return;
    if (int64_t{s.progressDone} * 100 / s.progressTotal >= percent) return;
    const int64_t raised = s.progressDone + int64_t{s.progressTotal} * percent / 100;
    s.progressDone = int32_t(std::min<int64_t>(raised, s.progressTotal));
}

}  // namespace kx
