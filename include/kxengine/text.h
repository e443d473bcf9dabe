/* The text under the host's finger: hyperlinks and touch selection. Both queries run on the
   host's thread and answer at once; a redraw that they cause reaches `callback` as kind 8.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_TEXT_H
#define KXENGINE_TEXT_H

#include <stdint.h>

#include "kxengine/export.h"
#include "kxengine/results.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The capacity of every text buffer handed to these queries. What the engine writes there is
   UTF-8, NUL-terminated, and cut at a character boundary to fit. */
enum { KX_TEXT_BUFFER_BYTES = 4096 };

/* Event 57 asks for a run of the current page's text in a KxWordEvent: parameter the flags
   below, words[0] the limit (a run holds at most limit + 1 units; -1 no bound; 0 forgets the last
   run and answers empty), words[1] the mode, words[2] to words[5] the points x1, y1, x2, y2 in
   screen pixels. The answer is result kind 26, a KxTextRunResult. When a page has no text left,
   the run goes on with the next page (the previous one in mode 2). */
enum {
    KX_TEXT_RUN_WORD_AT_POINT = 1 << 1,  /* from the word under point 1 to the page's end */
    KX_TEXT_RUN_BETWEEN_POINTS = 1 << 2, /* from the word at point 1 to the word at point 2 */
    KX_TEXT_RUN_MARK = 1 << 4,           /* the run is marked on the page */
    KX_TEXT_RUN_SCROLL = 1 << 8,         /* the view moves to the run */
    KX_TEXT_RUN_WORD_BOUNDS = 1 << 12,   /* a run cut inside a word gives the word back */
    KX_TEXT_RUN_PARAGRAPHS = 1 << 13     /* the run is the next text box that holds a word */
};
enum { KX_TEXT_RUN_FROM_START = 0, KX_TEXT_RUN_NEXT = 1, KX_TEXT_RUN_PREVIOUS = 2 };

/* The hyperlink at screen point (x, y). A first tap on a link marks it and answers 0; a second
   tap on the marked link (or any tap when textBuffer is null) answers 1 with the line's text in
   textBuffer and the link's target in targetBuffer (either may be null). result and resultByte,
   when given, are set to 0. */
KX_EXPORT int DvGetHyperLinkInfo(int x, int y, int* result, char* textBuffer, char* targetBuffer,
                                 uint8_t* resultByte, KxResultCallback callback);

/* Selects the word under screen point (x, y) and copies it into textBuffer; 1 when a word was
   selected and copied, else 0. */
KX_EXPORT int DvGetTouchStringInfo(int x, int y, char* textBuffer, KxResultCallback callback);

#ifdef __cplusplus
}
#endif

#endif
