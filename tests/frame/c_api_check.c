/* Drives the engine from C through its exported interface alone, twice in one process:
   start, failed opens (a missing file, an unknown extension, junk), a cancelled open,
   a close and the finalise. Exits 0 when the listener heard what a host expects. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kxengine/kxengine.h"

enum { kMaxHeard = 4096 };

static struct { int kind, value; } heard[kMaxHeard];
static int heardCount;
static int failures;

static void Listener(const KxResultEvent* result) {
    const int32_t* words = (const int32_t*)result->payload;
    int valued = result->nType == KX_RESULT_INIT_COMPLETE || result->nType == KX_RESULT_LOAD_FAIL ||
                 result->nType == KX_RESULT_CANCEL;
    if (heardCount < kMaxHeard) {
        heard[heardCount].kind = result->nType;
        heard[heardCount].value = valued && words ? words[0] : 0;
        ++heardCount;
    }
}

static void Expect(int condition, const char* what) {
    if (condition) return;
    ++failures;
    fprintf(stderr, "c_api_check: %s; heard:", what);
    for (int i = 0; i < heardCount; ++i)
        fprintf(stderr, " (%d,%d)", heard[i].kind, heard[i].value);
    fputc('\n', stderr);
}

static int Heard(int kind, int value) {
    for (int i = 0; i < heardCount; ++i)
        if (heard[i].kind == kind && heard[i].value == value) return 1;
    return 0;
}

static int LastKind(void) {
    return heardCount ? heard[heardCount - 1].kind : -1;
}

static void Tick(void) {
    KxTimerEvent tick;
    memset(&tick, 0, sizeof tick);
    tick.type = KX_EVENT_TIMER;
    for (int i = 0; i < 1000 && LastKind() != KX_RESULT_TIMER_STOP; ++i)
        DvSetGUIEvent(&tick, Listener);
}

static int Open(const char* path) {
    static KxOpenEvent event;
    memset(&event, 0, sizeof event);
    event.type = KX_EVENT_OPEN;
    snprintf(event.path, sizeof event.path, "%s", path);
    return DvSetGUIEvent(&event, Listener);
}

static void ExpectOpenFails(const char* path, int code) {
    heardCount = 0;
    Expect(Open(path) == KX_OK, "an open is accepted");
    Tick();
    Expect(heard[0].kind == KX_RESULT_TIMER_START, "an open starts the host's timer");
    Expect(Heard(KX_RESULT_LOAD_FAIL, code), path);
    Expect(!Heard(KX_RESULT_LOAD_COMPLETE, 0), "a failed open never completes");
    Expect(LastKind() == KX_RESULT_TIMER_STOP, "the timer stops when nothing is left to do");
}

static void WriteFile(const char* path, const char* bytes) {
    FILE* file = fopen(path, "wb");
    if (!file) {
        Expect(0, "the scratch file can be written");
        return;
    }
    fputs(bytes, file);
    fclose(file);
}

static void RunSession(const char* folder) {
    char missing[512], text[512], junk[512];
    snprintf(missing, sizeof missing, "%s/missing.pdf", folder);
    snprintf(text, sizeof text, "%s/notes.txt", folder);
    snprintf(junk, sizeof junk, "%s/junk.png", folder);
    WriteFile(text, "plain text\n");
    WriteFile(junk, "\x89PNG but nothing more");

    KxInitializeEvent init;
    memset(&init, 0, sizeof init);
    init.type = KX_EVENT_INITIALIZE;
    init.screenWidth = 480;
    init.screenHeight = 800;
    heardCount = 0;
    Expect(DvSetGUIEvent(&init, Listener) == KX_OK, "the engine starts");
    Expect(heardCount == 1 && heard[0].kind == KX_RESULT_INIT_COMPLETE && heard[0].value == 1,
           "the start is reported once, as done");

    ExpectOpenFails(missing, KX_NO_FILE);
    ExpectOpenFails(text, KX_UNSUPPORTED_KIND);
    ExpectOpenFails(junk, KX_NO_FILE); /* a picture that does not decode is no document */

    heardCount = 0;
    uint16_t cancel = KX_EVENT_CANCEL;
    Expect(Open(missing) == KX_OK, "an open is accepted");
    Expect(DvSetGUIEvent(&cancel, Listener) == KX_OK, "a cancel is accepted");
    Tick();
    Expect(Heard(KX_RESULT_CANCEL, 1), "a cancel is answered");
    Expect(!Heard(KX_RESULT_LOAD_FAIL, KX_NO_FILE), "a cancelled open reports nothing more");

    heardCount = 0;
    uint16_t close = KX_EVENT_CLOSE;
    Expect(DvSetGUIEvent(&close, Listener) == KX_OK, "a close is accepted");
    Expect(heardCount == 2 && heard[0].kind == KX_RESULT_TIMER_STOP && heard[1].kind == KX_RESULT_CLOSE_DOC,
           "a close stops the timer, then reports the close");

    heardCount = 0;
    KxFinalizeEvent finalize = {KX_EVENT_FINALIZE, 1};
    Expect(DvSetGUIEvent(&finalize, Listener) == KX_OK, "the engine finalises");
    Expect(heardCount == 3 && heard[0].kind == KX_RESULT_CLOSE_DOC && heard[1].kind == KX_RESULT_TIMER_STOP &&
               heard[2].kind == KX_RESULT_FINALIZE_COMPLETE,
           "finalising closes, stops the timer and reports the end");
    Expect(DvSetGUIEvent(&close, Listener) == KX_NOT_INITIALIZED, "nothing but a start passes afterwards");
    remove(text);
    remove(junk);
}

int main(int argc, char** argv) {
    const char* folder = argc > 1 ? argv[1] : ".";
    RunSession(folder);
    RunSession(folder);
    if (failures) fprintf(stderr, "c_api_check: %d expectations failed\n", failures);
    return failures ? 1 : 0;
}
