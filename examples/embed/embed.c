/* The least host of the engine: opens the document named on the command line on a phone-sized
   screen, ticks the engine's timer while it asks for ticks, and saves the first screen
   as a PNG file. */
#include <kxengine/kxengine.h>
#include <stdio.h>
#include <string.h>

static int timerRunning, loaded, failed;

static void OnResult(const KxResultEvent* result) {
    switch (result->nType) {
        case KX_RESULT_TIMER_START:
            timerRunning = 1;
            break;
        case KX_RESULT_TIMER_STOP:
            timerRunning = 0;
            break;
        case KX_RESULT_LOAD_COMPLETE:
            loaded = 1;
            break;
        case KX_RESULT_LOAD_FAIL:
            failed = 1;
            break;
        default:
            break;
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: embed DOCUMENT OUT.png\n");
        return 2;
    }
    KxInitializeEvent init = {.type = KX_EVENT_INITIALIZE, .screenWidth = 480, .screenHeight = 800};
    if (DvSetGUIEvent(&init, OnResult) != KX_OK) return 1;

    static KxOpenEvent open; /* the engine reads the path while it loads */
    open.type = KX_EVENT_OPEN;
    strncpy(open.path, argv[1], sizeof open.path - 1);
    int code = DvSetGUIEvent(&open, OnResult);
    KxTimerEvent tick = {.type = KX_EVENT_TIMER};
    /* The open, and then the first screen, go on over ticks until the engine stops the timer. */
    while ((code == KX_OK || code == KX_BUSY) && timerRunning && !failed)
        DvSetGUIEvent(&tick, OnResult);

    int saved = loaded && DvSaveScreenCaptureEx(argv[2], 1, 0, 0, 480, 800);
    KxConfigInfo config = {0};
    DvGetConfig(&config);
    printf("%s: %s, %d pages\n", argv[1], saved ? "drawn" : "not opened", config.totalPages);
    KxFinalizeEvent finalize = {.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, OnResult);
    return saved ? 0 : 1;
}
