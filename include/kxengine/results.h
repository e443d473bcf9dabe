/* What the engine reports back: every result reaches the callback given with the event
   as one KxResultEvent, whose payload lives only for the duration of the call. The
   callback always runs on the host's own thread and stack.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_RESULTS_H
#define KXENGINE_RESULTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum KxResultKind {
    KX_RESULT_INIT_COMPLETE = 0,     /* KxValueResult: 1 done, 0 refused, -8 or -9 failed */
    KX_RESULT_FINALIZE_COMPLETE = 1, /* no payload */
    KX_RESULT_PROGRESS_START = 2,    /* KxProgressResult */
    KX_RESULT_PROGRESS = 3,          /* KxProgressResult */
    KX_RESULT_LOAD_COMPLETE = 4,     /* _tagVELLOPENRESULT */
    KX_RESULT_LOAD_FAIL = 5,         /* _tagVELLOPENRESULT, status the error code */
    KX_RESULT_CLOSE_DOC = 6,         /* no payload */
    KX_RESULT_PAGE_MOVE = 7,         /* KxPageMoveResult */
    KX_RESULT_DRAW_BITMAP = 8,       /* _tagVELLBITMAPBUFFER; detail: the draw reason */
    KX_RESULT_TIMER_START = 9,       /* KxTimerResult */
    KX_RESULT_TIMER_STOP = 10,       /* KxTimerResult */
    KX_RESULT_SCREEN_SIZE = 11,
    KX_RESULT_SCREEN = 12,
    KX_RESULT_INFO = 13, /* KxInfoResult: a search's progress (3 started) and its answer */
    KX_RESULT_IMAGE = 14,
    KX_RESULT_PRINT = 16,        /* _tagVELLPRINTRESULT */
    KX_RESULT_VALUE = 17,        /* KxValueResult */
    KX_RESULT_CANCEL = 18,       /* KxValueResult: 1 */
    KX_RESULT_TERMINATE = 19,    /* no payload: the engine finalised itself */
    KX_RESULT_TOUCH_STRING = 20, /* KxTouchStringResult */
    KX_RESULT_HYPERLINK = 21,    /* KxHyperlinkResult */
    KX_RESULT_SLIDE_SHOW = 22,
    KX_RESULT_THUMBNAIL = 23, /* KxThumbnailResult; detail: the thumbnail mode */
    KX_RESULT_TEXT_RUN = 26,
    KX_RESULT_NOTE_OBJECTS = 29,
    KX_RESULT_LAYOUT_MODE = 30,
    KX_RESULT_HIGHLIGHT_LINE = 50,
    KX_RESULT_TOTAL_LOAD_COMPLETE = 53 /* no payload: the page count is final */
};

typedef struct KxResultEvent {
    int32_t source; /* the event type that caused the result */
    int32_t nType;  /* a KxResultKind */
    int32_t detail; /* kind-specific; for a drawn screen the draw reason */
    void* payload;  /* the kind's record, or null */
} KxResultEvent;

typedef void (*KxResultCallback)(const KxResultEvent* result);

/* Kinds 0, 17, 18, 22. */
typedef struct KxValueResult {
    int32_t value;
} KxValueResult;

/* Kinds 2 and 3. */
typedef struct KxProgressResult {
    int32_t source; /* 0 at the start of an open, 2 for a print, else the progress source */
    int32_t unused;
    int32_t percent; /* 0 to 100 */
} KxProgressResult;

/* Kinds 4 and 5. */
typedef struct _tagVELLOPENRESULT {
    int32_t status;   /* kind 4: 1; kind 5: the error code */
    int32_t rotation; /* the document's rotation in degrees; -1 when none is ready */
    int32_t isImage;  /* 1 for a picture document */
    const char* path; /* the document's path, or null */
} _tagVELLOPENRESULT;

/* Kind 7: OnPageMove(page, pageCount, code). */
typedef struct KxPageMoveResult {
    int32_t code;
    int32_t page;
    int32_t pageCount;
} KxPageMoveResult;

/* Kind 8: a finished screen, RGB565, rows top-down, each width x 2 bytes. */
typedef struct _tagVELLBITMAPBUFFER {
    const uint16_t* pixels;
    int32_t width;
    int32_t height;
    int32_t screenState;
    uint16_t refresh; /* handed to the host's OnDrawBitmap */
    uint16_t content;
    int32_t zero;
} _tagVELLBITMAPBUFFER;

/* Kinds 9 and 10. */
typedef struct KxTimerResult {
    int32_t value;
    int32_t extra;
} KxTimerResult;

/* Kind 16. The high half of status says what is reported: with any of its bits 0xF0 set,
   the pages printed so far (the low half); with one of 0x0F set and a name, a page file
   written. */
/* Result kind 29: the current page's note objects, in twips, with their text in UTF-8. The
   records live until the callback returns. */
typedef struct KxNoteObject {
    int32_t left, top, right, bottom;
    char* text;
    uint8_t flag;
} KxNoteObject;

typedef struct KxNoteObjectsResult {
    KxNoteObject** objects; /* null when count is 0 */
    int32_t count;
} KxNoteObjectsResult;

/* Kind 13. For a search (event 45) code is 3 when it starts, then its answer: 1 found, 0 not
   found, 16 searched through, 48 the last counted hit reached, 64 the hit list complete, 17
   failed. */
typedef struct KxInfoResult {
    int32_t code;
    int32_t words[6]; /* for 0, 1 and 16: the page shown and the page count; else 0 */
} KxInfoResult;

/* Kind 20: the answer to event 52. found is 1 when a word was selected; the selection is its
   text box (in drawing order), line, first unit and length. */
typedef struct KxTouchStringResult {
    int32_t reserved; /* 0 */
    int32_t found;
    int32_t object, line, first, length;
} KxTouchStringResult;

/* Kind 21: the answer to event 53 with origin 2; found is 1 when a link was activated. */
typedef struct KxHyperlinkResult {
    int32_t value;
    int32_t found;
} KxHyperlinkResult;

/* Kind 23: one page of a thumbnail pass (event 54). name is the file written, or the pixels
   (RGB565) when no file was asked for, or null; code 2 JPEG written, 1 PNG written, else 0 (in
   mode 6 the zoom of the thumbnails). */
typedef struct KxThumbnailResult {
    const void* name;
    int32_t width, height;
    int32_t page;
    uint16_t zero;
    uint16_t code;
    int32_t unused;
} KxThumbnailResult;

/* Kind 26: a run of the page's text (event 57). text is null for the empty answer. */
typedef struct KxTextRunResult {
    const char* text; /* UTF-8, NUL-terminated */
    int32_t length;   /* bytes */
    int32_t more;     /* 1 when the run was cut by its limit */
} KxTextRunResult;

typedef struct _tagVELLPRINTRESULT {
    int32_t status; /* report bits above KX_PRINT_REPORT_SHIFT; the page or the count below */
    const char* name;
} _tagVELLPRINTRESULT;

enum { KX_PRINT_REPORTS_COUNT = 0xF0, KX_PRINT_REPORTS_FILE = 0x0F };
enum { KX_PRINT_REPORT_SHIFT = 16, KX_PRINT_VALUE_MASK = 0xFFFF };

#ifdef __cplusplus
}
#endif

#endif
