/* The codes that the engine's API answers with. 1 means done; the negative values say
   why not. This header compiles alone as C and as C++. */
#ifndef KXENGINE_CODES_H
#define KXENGINE_CODES_H

enum KxCode {
    KX_OK = 1,
    KX_ERROR = -1,                   /* the engine exception reached a catch point */
    KX_UNSUPPORTED_KIND = -3,        /* the file kind is not supported, or no reader for it */
    KX_NO_FILE = -4,                 /* no file, or a package without its main part */
    KX_PASSWORD_REQUIRED = -5,       /* the document is encrypted or password-protected */
    KX_SETUP_FAILED = -8,            /* initialisation failed part-way */
    KX_SETUP_NO_MEMORY = -9,         /* initialisation found no heap or pool */
    KX_NOT_INITIALIZED = -256,       /* not initialised, or initialisation failed */
    KX_BUSY = -257,                  /* not possible now; for a request: queued behind a running one */
    KX_PAUSED = -258,                /* paused: only close, finalise and resume pass */
    KX_BAD_EVENT = -259,             /* no event record, or an event type out of range */
    KX_REFUSED_IN_FRAME_MODE = -260, /* not allowed in the reduced frame mode */
    KX_NOT_QUEUED = -261             /* the request could not be queued, or was answered at once */
};

/* The error word (DvGetLastError) of a page drawn without all of its parts: no font found for
   its text, or a picture that could not be decoded. */
enum { KX_NOT_DRAWN = 16 };

/* The code of a page move (KxPageMoveResult.code) once the layout of a flowing document (Word)
   stopped short of the document's end for want of memory: the page count covers only the part
   that was read, and a larger heap reads more. */
enum { KX_LAYOUT_STOPPED = 32 };

/* The values of an init-complete result (OnInitComplete). */
enum KxInitStatus { KX_INIT_REFUSED = 0, KX_INIT_DONE = 1 };

#endif
