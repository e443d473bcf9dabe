// The engine's error word as the host may read it, so that a host can tell the user why a
// request failed, or what a page that was drawn still lacks.
#include "base/engine_state.h"
#include "kxengine/kxengine.h"

extern "C" int32_t DvGetLastError(void) {
    return kx::GetEngineState().lastError;
}
