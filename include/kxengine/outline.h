/* kxengine: a PDF's outline, listed one level at a time, and the notes of a slide. This header
   compiles alone as C and as C++. */
#ifndef KXENGINE_OUTLINE_H
#define KXENGINE_OUTLINE_H

#include <stdint.h>

#include "kxengine/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The action of an outline item. */
enum {
    KX_OUTLINE_GO_TO = 0,
    KX_OUTLINE_GO_TO_FILE = 1,
    KX_OUTLINE_LAUNCH = 2,
    KX_OUTLINE_URI = 3,
    KX_OUTLINE_NAMED = 4,
    KX_OUTLINE_NO_ACTION = 9
};

/* One outline item. The strings and the colour belong to the array they came in. */
typedef struct KxPdfBookmarkRecord {
    uint32_t handle;      /* names the item while the document is open */
    int32_t titleLength;  /* bytes, without the NUL */
    const char* title;    /* UTF-8; null when it could not be had */
    uint16_t hasChildren; /* 1 when the item has items below it */
    uint16_t actionKind;  /* KX_OUTLINE_* */
    int32_t uriLength;    /* for KX_OUTLINE_URI */
    const char* uri;      /* for KX_OUTLINE_URI, else null */
    const float* colour;  /* red, green, blue, 0 to 1 */
    int32_t flags;        /* bit 0 italic, bit 1 bold */
} KxPdfBookmarkRecord;

/* Lists the items below `handle` (0: the top level) into a new array. Nothing is written when no
   PDF is open, it has no outline or the item has no children. */
KX_EXPORT void DvGetPDFBookmarkList(uint32_t handle, int32_t* count, KxPdfBookmarkRecord** records);
KX_EXPORT void DvReleasePDFBookmarkList(int32_t count, KxPdfBookmarkRecord* records);

/* The length in UTF-16 units of a slide's notes (1-based slide), 0 without a document or notes. */
KX_EXPORT int DvGetSlideNoteStringLength(int slide);
/* The notes as UTF-8 into buffer (size bytes, NUL included): 1, or 0 when there are none or they
   do not fit; the buffer is then left as it was. */
KX_EXPORT int DvGetSlideNoteString(char* buffer, int size, int slide);

#ifdef __cplusplus
}
#endif

#endif
