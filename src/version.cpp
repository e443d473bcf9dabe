// The engine's version record, which the host may ask for before anything else.
#include "kxengine/kxengine.h"

extern "C" KX_EXPORT const char* kx_engine_version(void) {
    return KX_ENGINE_VERSION;
}
