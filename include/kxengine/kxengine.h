/* kxengine: the public C interface of the document engine.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_KXENGINE_H
#define KXENGINE_KXENGINE_H

#include "kxengine/codes.h"
#include "kxengine/config.h"
#include "kxengine/events.h"
#include "kxengine/export.h"
#include "kxengine/results.h"
#include "kxengine/text.h"

#define KX_ENGINE_VERSION "0.1"

#ifdef __cplusplus
extern "C" {
#endif

/* The engine's version, as "major.minor". */
KX_EXPORT const char* kx_engine_version(void);

/* Saves the screen the engine last drew as a JPEG file and reports its size; a null path
   reports the size only. 1 when the file was written, else 0 (no document ready, no screen,
   a write that failed). Backslashes in the path are taken as slashes. */
KX_EXPORT int8_t DvSaveScreenCapture(char* path, int32_t* width, int32_t* height);
/* Saves the rectangle [left, right) x [top, bottom) of the screen: format 0 JPEG, 1 PNG.
   1 when the file was written, else 0 (also for another format or an empty rectangle). */
KX_EXPORT int DvSaveScreenCaptureEx(char* path, int32_t format, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom);

/* A self-test of the porting services: every check and a few timings are traced through
   BTrace, failures included; the test goes on after a failure. testFile, when not null, is a
   readable file of at least 8 bytes for the file checks and timings. */
KX_EXPORT void DvLibraryDiagnosis(const char* testFile);

#ifdef __cplusplus
}
#endif

#endif
