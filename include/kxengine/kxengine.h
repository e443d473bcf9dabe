/* kxengine: the public C interface of the document engine.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_KXENGINE_H
#define KXENGINE_KXENGINE_H

#include "kxengine/codes.h"
#include "kxengine/config.h"
#include "kxengine/events.h"
#include "kxengine/export.h"
#include "kxengine/results.h"

#define KX_ENGINE_VERSION "0.1"

#ifdef __cplusplus
extern "C" {
#endif

/* The engine's version, as "major.minor". */
KX_EXPORT const char* kx_engine_version(void);

#ifdef __cplusplus
}
#endif

#endif
