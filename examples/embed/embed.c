/* Opens the document named on the command line and saves its first screen as a PNG file. */
#include <stdio.h>
#include <string.h>

#include "kxengine/kxengine.h"

enum { kCapturePng = 1 }; /* DvSaveScreenCaptureEx's format for PNG */

static int ticking, loaded;

/* Every result of an event reaches this callback, on the caller's own thread. */
static void OnResult(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_TIMER_START || result->nType == KX_RESULT_TIMER_STOP)
        ticking = result->nType == KX_RESULT_TIMER_START;
    if (result->nType == KX_RESULT_LOAD_COMPLETE) loaded = 1;
}

int main(int argc, char** argv) {
    if (argc != 3 || strlen(argv[1]) >= KX_PATH_BYTES) {
        fprintf(stderr, "usage: embed FILE OUT.png\n");
        return 2;
    }
    KxGuiEvent event = {0};
    event.initialize =
        (KxInitializeEvent){.type = KX_EVENT_INITIALIZE, .screenWidth = 720, .screenHeight = 960};
    if (DvSetGUIEvent(&event, OnResult) != KX_OK) return 1;
    event.open = (KxOpenEvent){.type = KX_EVENT_OPEN};
    strcpy(event.open.path, argv[1]);
    DvSetGUIEvent(&event, OnResult);
    /* The engine works in slices, one for each tick of the timer that it asked the host to run. */
    event.timer = (KxTimerEvent){.type = KX_EVENT_TIMER};
    while (ticking)
        DvSetGUIEvent(&event, OnResult);
    int32_t width = 0, height = 0;
    DvSaveScreenCapture(NULL, &width, &height); /* a null path asks for the size alone */
    const int saved = loaded && DvSaveScreenCaptureEx(argv[2], kCapturePng, 0, 0, width, height) == 1;
    event.finalize = (KxFinalizeEvent){.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&event, OnResult);
    return saved ? 0 : 1;
}
