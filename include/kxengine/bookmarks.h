/* kxengine: bookclips (named views of a document, kept across sessions) and the info file's
   bookmarks (the last view of each recently read document, with a label). This header
   compiles alone as C and as C++. Every string here is NUL-terminated inside its field. */
#ifndef KXENGINE_BOOKMARKS_H
#define KXENGINE_BOOKMARKS_H

#include <stdint.h>

#include "kxengine/export.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { KX_BOOKCLIP_LABEL_BYTES = 256, KX_BOOKCLIP_FILE_BYTES = 1024 };

/* A bookclip's name (or a bookmark's label) and a file path: for the bookclip operations the
   bookclip file to use (empty: the default one), for the bookmark labels the document. */
typedef struct KxBookClipRef {
    char name[KX_BOOKCLIP_LABEL_BYTES];
    char path[KX_BOOKCLIP_FILE_BYTES];
} KxBookClipRef;

/* Results of the bookclip operations. */
enum {
    KX_BOOKCLIP_DONE = 0,
    KX_BOOKCLIP_REFUSED = 1, /* also: nothing could be written */
    KX_BOOKCLIP_NAME_EXISTS = 2,
    KX_BOOKCLIP_SAME_VIEW = 3,
    KX_BOOKCLIP_DAMAGED = 5 /* the file is not a bookclip file; it is left as it is */
};

/* Each returns 0 without touching the file unless a document is ready. */
KX_EXPORT int DvSetBookClip(const char* name);
KX_EXPORT int DvGetBookClipCount(const void* buffer);
/* Bookclips of a document whose file changed, or that point past its last page, are removed
   as they are met: ref->name is then empty, and later indexes still reach the ones after. */
KX_EXPORT int DvGetBookClipName(int index, KxBookClipRef* ref);
KX_EXPORT int DvDeleteBookClip(const char* name);
KX_EXPORT int DvCopyBookclipforFile(const KxBookClipRef* ref, const char* fromPath, const char* toPath);
KX_EXPORT int DvMoveBookclipforFile(const KxBookClipRef* ref, const char* fromPath, const char* toPath);
KX_EXPORT int DvDeleteBookclipforFile(const KxBookClipRef* ref, const char* path);

/* The info file's records, counting the open document's own in advance. */
KX_EXPORT int DvGetBookmarkCount(void);
/* 1; -259 for a null ref or an index out of range; -4 when there is no such record; -1
   when memory ran out. */
KX_EXPORT int DvGetBookmarkLabel(int index, KxBookClipRef* ref);
/* Labels the record of ref->path (the open document's when empty), saving the current view
   with it when saveState is not null and the record is the open document's. */
KX_EXPORT int DvSetBookmarkLabel(const KxBookClipRef* ref, const void* saveState);
/* Removes every record (resetAll) or the one of path: 1, else 0. */
KX_EXPORT int DvDeleteBookmarkLable(int resetAll, const char* path);
/* 1 when the info file holds a record of path that was saved since the file last changed. */
KX_EXPORT int DvIsSavedBookmarkInfo(char* path);

#ifdef __cplusplus
}
#endif

#endif
