#include "base/engine_state.h"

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

}  // namespace kx
