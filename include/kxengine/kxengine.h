/* kxengine: the public C interface of the document engine.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_KXENGINE_H
#define KXENGINE_KXENGINE_H

#include "kxengine/bookmarks.h"
#include "kxengine/codes.h"
#include "kxengine/config.h"
#include "kxengine/events.h"
#include "kxengine/export.h"
#include "kxengine/outline.h"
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

/* Where the current page and the page-overview box stand on the screen, pixels of the turned
   screen. In single-page layout x and y are the scroll origin (DvGetScreenPos) or the page's
   top-left on the screen (DvGetScreenPosFromLCDRoot); in continuous layout the document is
   taken as a column of equal pages without gaps, and x and y are the view's place in it. */
typedef struct KxScreenPosRecord {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t overviewX;
    int32_t overviewY;
    int32_t overviewWidth;
    int32_t overviewHeight;
} KxScreenPosRecord;

/* Bits of the touch conversions' mode: the low four bits 0 convert a page point (twips) to a
   screen point, any other value a screen point to a page point; KX_TOUCH_OUTSIDE_PAGE accepts
   screen points off the page. */
#define KX_TOUCH_DIRECTION_MASK 15
#define KX_TOUCH_OUTSIDE_PAGE 16

/* Converts between a point of the turned screen and a point on a page of the view, in twips
   from the page's top-left. 1 when converted, 0 when not (no document ready, no page, no page
   under the point). Page to screen in single-page layout answers for the current page. */
KX_EXPORT int DvGetTouchInfo(int* x, int* y, int* page, int mode);
/* The same for the page rectangle (left, top, width, height) at `zoom`, at the screen's DPI. */
KX_EXPORT int DvGetTouchInfoEX(int* x, int* y, int mode, int left, int top, int width, int height, int zoom);
/* Both clear the record first; 0 when no document is ready, else 1 (the document mode in
   modes 1 and 3, with the record left empty). */
KX_EXPORT int DvGetScreenPos(KxScreenPosRecord* record);
KX_EXPORT int DvGetScreenPosFromLCDRoot(KxScreenPosRecord* record);

/* A self-test of the porting services: every check and a few timings are traced through
   BTrace, failures included; the test goes on after a failure. testFile, when not null, is a
   readable file of at least 8 bytes for the file checks and timings. */
KX_EXPORT void DvLibraryDiagnosis(const char* testFile);

/* Plays (play not 0) or stops an animated picture, when the open document is one; playing starts
   the host timer, whose ticks then step the frames. 1 when the document animates, else 0. */
KX_EXPORT int DvPlayAniGif(int play, KxResultCallback callback);

/* The kind (the image library's picture type: 1 JPEG, 2 GIF, 3 PNG, 4 BMP, 9 TIFF, 10 WMF,
   11 EMF) and the size in pixels of the open picture, read from the picture itself; a null
   pointer is skipped. 1 when answered; 0, with nothing written, when no picture document is
   ready or its information cannot be read. */
KX_EXPORT int DvGetImageInfo(int32_t* type, int32_t* width, int32_t* height);

/* The engine's error word: what the last failing step stored. 1 (or 0) when nothing failed;
   a KxCode such as KX_ERROR (out of memory) when the request failed; KX_NOT_DRAWN when a screen
   or page was drawn without all of its parts (no font found for its text, a picture that would
   not decode, a damaged picture drawn only as far as its data could be read). The engine's next
   piece of work starts the word afresh, so a host reads it in the callback that hands over the
   drawn screen or page. */
KX_EXPORT int32_t DvGetLastError(void);

/* While DvGetLastError answers KX_NOT_DRAWN: what was left out of the screen or page and why, in
   words, such as "no font was found for its text in FOLDER" (FOLDER the font folder that was
   searched); several causes are joined by "; ". Null while the error word is another. */
KX_EXPORT const char* DvGetNotDrawnReason(void);

/* When an open failed with KX_UNSUPPORTED_KIND for a file of a kind the engine reads, in a
   variant of it that the engine does not (a compression, a coding process): that variant in
   words, such as "TIFF files compressed with JPEG (compression 7)". Null when no reader met such
   a variant since the last open. */
KX_EXPORT const char* DvGetUnreadVariant(void);

#ifdef __cplusplus
}
#endif

#endif
