/* The events a host hands to DvSetGUIEvent: one record per event, each starting with
   its u16 event type. The layouts are fixed (little-endian, natural alignment), so that
   any native code of the application can build them; a caller zeroes the record and
   fills the fields its event names. Strings are UTF-8 and NUL-terminated within their
   field; the engine never reads past a field, terminated or not.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_EVENTS_H
#define KXENGINE_EVENTS_H

#include <stdint.h>

#include "kxengine/export.h"
#include "kxengine/results.h"

#ifdef __cplusplus
extern "C" {
#endif

enum KxEventType {
    KX_EVENT_INITIALIZE = 0,
    KX_EVENT_FINALIZE = 1,
    KX_EVENT_OPEN = 2,
    KX_EVENT_OPEN_EX = 3,
    KX_EVENT_CLOSE = 4,
    KX_EVENT_PAGE_FIRST = 5, /* 5 to 11: page moves; 11 goes to page words[0] */
    KX_EVENT_GO_TO_PAGE = 11,
    KX_EVENT_ZOOM_FIRST = 12, /* 12 to 20 and 29: zoom, reflow and text-only view */
    KX_EVENT_REFLOW = 20,
    KX_EVENT_SCROLL_FIRST = 21, /* 21 to 27: scroll */
    KX_EVENT_POINT_ZOOM = 28,
    KX_EVENT_TEXT_ONLY = 29,
    KX_EVENT_ROTATE = 30, /* 30 to 32: rotation */
    KX_EVENT_SCREEN = 33,
    KX_EVENT_BOOKMARK_SAVE_ON_CLOSE = 34, /* 34 to 37: info-file bookmarks */
    KX_EVENT_BOOKMARK_SAVE = 35,
    KX_EVENT_BOOKMARK_RESTORE = 36,
    KX_EVENT_BOOKMARK_LABEL = 37,
    KX_EVENT_SLIDE_SHOW = 39,
    KX_EVENT_PRINT = 40,
    KX_EVENT_VIEW_OPTIONS = 42, /* 42 and 43 */
    KX_EVENT_SCREEN_SIZE = 44,
    KX_EVENT_SEARCH = 45,
    KX_EVENT_TIMER = 46,
    KX_EVENT_PAUSE = 47,
    KX_EVENT_RESUME = 48,
    KX_EVENT_CANCEL = 49,
    KX_EVENT_REDRAW = 50,
    KX_EVENT_STOP_SEARCH = 51,
    KX_EVENT_TOUCH_STRING = 52,
    KX_EVENT_HYPERLINK = 53,
    KX_EVENT_THUMBNAILS = 54,
    KX_EVENT_LAYOUT_MODE = 56,
    KX_EVENT_TOUCH_TEXT = 57,
    KX_EVENT_NOTE_OBJECTS = 59,
    KX_EVENT_GO_TO_BOOKCLIP = 60,
    KX_EVENT_FLING = 61,
    KX_EVENT_REGION = 71,
    KX_EVENT_TYPE_COUNT = 72
};

enum {
    KX_PATH_BYTES = 1024,
    KX_PASSWORD_BYTES = 1024,
    KX_PAGE_BOUNDARY_BYTES = 128,
    KX_SEARCH_TEXT_BYTES = 258,
    KX_BOOKMARK_NAME_BYTES = 1024,
    KX_BOOKCLIP_NAME_BYTES = 256
};

/* Event 0: brings the engine up. Answered by an init-complete result. */
typedef struct KxInitializeEvent {
    uint16_t type;
    int32_t reserved;        /* not read */
    int32_t screenWidth;     /* pixels, at least 10 */
    int32_t screenHeight;    /* pixels, at least 10 */
    int32_t saveInfoOnClose; /* non-zero: a document's info-file record is written at close */
    int32_t viewOptions;     /* which parts of a saved view are restored; 0 is taken as 1 */
    uint16_t hostOption;     /* handed back in the viewer properties */
    int32_t initOption;      /* an engine setting, mirrored in the viewer properties */
    int32_t unset;           /* kept */
    int32_t screenDpi;       /* low 16 bits; 0 is taken as 200 */
} KxInitializeEvent;

/* Event 1: takes the engine down; closeFirst 1 closes the open document before. */
typedef struct KxFinalizeEvent {
    uint16_t type;
    uint16_t closeFirst;
} KxFinalizeEvent;

/* Event 2: opens a document. */
typedef struct KxOpenEvent {
    uint16_t type;
    char path[KX_PATH_BYTES];
    uint16_t openFlags; /* 0x10 in bits 4 to 7: a quiet open; bit 5 single page; bit 6 host text colours */
    int32_t openWord1;
    int32_t openWord2;
    uint32_t backgroundColour; /* 0x00BBGGRR, 0xFFFFFFFF none */
    uint32_t textColour;
    int32_t viewPage; /* 0 lets the saved view decide */
    int32_t viewZoom;
    int32_t viewRotation;
    int32_t viewX;
    int32_t viewY;
    int32_t openParameter1;
    int32_t openParameter2;
    int32_t orientation;
    int32_t reserved1; /* its low byte is kept in the view settings */
    int32_t reserved2;
} KxOpenEvent;

/* Event 3: opens a document with a password. The engine wipes its copies of the
   password when it is done with them; the caller wipes its own record. */
typedef struct KxOpenExEvent {
    uint16_t type;
    char path[KX_PATH_BYTES];
    char password[KX_PASSWORD_BYTES];
    int32_t orientation;
} KxOpenExEvent;

/* Event 40: prints pages, or writes their thumbnails, as image files. */
typedef struct KxPrintEvent {
    uint16_t type;
    int32_t paperSize;
    int32_t firstPage;
    int32_t lastPage;
    char filePath[KX_PATH_BYTES];
    int32_t printOptions; /* 2 PNG, 0 JPEG; with 0x10 the high half is a margin */
    char pageBoundary[KX_PAGE_BOUNDARY_BYTES];
    char outputFolder[KX_PATH_BYTES];
    int32_t imageWidth; /* used when both are positive */
    int32_t imageHeight;
} KxPrintEvent;

/* Event 46: one tick of the host's timer. A non-zero skip makes the tick do nothing. */
typedef struct KxTimerEvent {
    uint16_t type;
    int32_t skip;
} KxTimerEvent;

/* Event 37: a labelled bookmark operation. */
typedef struct KxBookmarkLabelEvent {
    uint16_t type;
    int32_t word;
    int32_t labelIndex;
    char name[KX_BOOKMARK_NAME_BYTES];
} KxBookmarkLabelEvent;

/* Event 45: a text search. */
typedef struct KxSearchEvent {
    uint16_t type;
    char text[KX_SEARCH_TEXT_BYTES];
    int32_t options[4];
} KxSearchEvent;

/* Event 54: thumbnail control. */
typedef struct KxThumbnailEvent {
    uint16_t type;
    uint16_t unused;
    uint16_t mode;
    int32_t count;
    int32_t width; /* 0: taken from the page bitmap */
    int32_t height;
    int32_t page;
    uint16_t format; /* 1 PNG, 2 JPEG, 3 no file, else the bitmap goes to the host */
    uint16_t unused2;
    char folder[KX_PATH_BYTES];
} KxThumbnailEvent;

/* Event 60: go to a bookclip. */
typedef struct KxBookclipEvent {
    uint16_t type;
    char documentName[KX_BOOKCLIP_NAME_BYTES];
    char clipName[KX_PATH_BYTES];
} KxBookclipEvent;

/* Every other event: the type, a 16-bit parameter and up to eight words from +4; the
   meaning of each word belongs to its event. Events 4 and 49 carry the type alone. */
typedef struct KxWordEvent {
    uint16_t type;
    uint16_t parameter;
    int32_t words[8];
} KxWordEvent;

/* Room for any event: a caller that builds events of several types may use one. */
typedef union KxGuiEvent {
    uint16_t type;
    KxInitializeEvent initialize;
    KxFinalizeEvent finalize;
    KxOpenEvent open;
    KxOpenExEvent openEx;
    KxPrintEvent print;
    KxTimerEvent timer;
    KxBookmarkLabelEvent bookmarkLabel;
    KxSearchEvent search;
    KxThumbnailEvent thumbnails;
    KxBookclipEvent bookclip;
    KxWordEvent words;
} KxGuiEvent;

/* Hands an event to the engine. `event` points to a KxGuiEvent (or to the record of its
   type, at least as large); `callback` receives every result that the event causes, on
   the caller's thread and stack, before or after this call returns. Returns KX_OK or a
   KxCode. */
KX_EXPORT int DvSetGUIEvent(const void* event, KxResultCallback callback);

#ifdef __cplusplus
}
#endif

#endif
