// The engine's error word as the host may read it, so that a host can tell the user why a
// request failed, or what a page that was drawn still lacks; and the variant of a file's kind
// that a failed open met and no reader reads.
#include "base/engine_state.h"
#include "kxengine/kxengine.h"

extern "C" int32_t DvGetLastError(void) {
    return kx::GetEngineState().lastError;
}

extern "C" const char* DvGetUnreadVariant(void) {
    const char* variant = kx::GetEngineState().unreadVariant;
    return *variant ? variant : nullptr;
}
