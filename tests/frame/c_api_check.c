/* Drives the engine from C through its exported interface alone, twice in one process:
   start, failed opens (a missing file, an unknown extension, junk), a picture shown and
   printed, a cancelled open, a close and the finalise. Exits 0 when the listener heard what a host expects.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kxengine/kxengine.h"

/* Results past this number are dropped, not wrapped round. Each step sets heardCount back to 0, so
   the log holds one step's results. */
enum { kMaxHeard = 4096 };

/* The value is the payload's first word for the three kinds that Listener reads it from, and 0 for
   the rest. */
static struct { int kind, value; } heard[kMaxHeard];
static int heardCount;
static int failures;

/* The last screen's middle pixel, and the last page file the print named. */
static int screenPixel = -1;
static char printedName[1024];

static void Listener(const KxResultEvent* result) {
    const int32_t* words = (const int32_t*)result->payload;
    if (result->nType == KX_RESULT_DRAW_BITMAP) {
        const _tagVELLBITMAPBUFFER* screen = (const _tagVELLBITMAPBUFFER*)result->payload;
        /* The row stride is the bitmap's own width: at 480 x 800 this reads index 400 * 480 + 240
           = 192240. */
        screenPixel = screen->pixels[(screen->height / 2) * screen->width + screen->width / 2];
    }
    if (result->nType == KX_RESULT_PRINT) {
        const _tagVELLPRINTRESULT* print = (const _tagVELLPRINTRESULT*)result->payload;
        /* The flags sit in the upper 16 bits of the status; the cast to unsigned keeps the shift
           from dragging a sign bit down. A later report overwrites an earlier name. */
        if (((uint32_t)print->status >> 16) & KX_PRINT_REPORTS_FILE && print->name)
            snprintf(printedName, sizeof printedName, "%s", print->name);
    }
    /* Kinds outside this list are logged with value 0 whatever their payload holds, which is why
       Heard(KX_RESULT_LOAD_COMPLETE, 0) matches. */
    int valued = result->nType == KX_RESULT_INIT_COMPLETE || result->nType == KX_RESULT_LOAD_FAIL ||
                 result->nType == KX_RESULT_CANCEL;
    if (heardCount < kMaxHeard) {
        heard[heardCount].kind = result->nType;
        heard[heardCount].value = valued && words ? words[0] : 0;
        ++heardCount;
    }
}

/* A failed check prints the log as it stands and the run goes on, so one run can show several
   failures; main turns the count into the exit code. */
static void Expect(int condition, const char* what) {
    if (condition) return;
    ++failures;
    fprintf(stderr, "c_api_check: %s; heard:", what);
    for (int i = 0; i < heardCount; ++i)
        fprintf(stderr, " (%d,%d)", heard[i].kind, heard[i].value);
    fputc('\n', stderr);
}

/* Looks through the whole log without regard to order; checks that depend on order index heard
   directly. */
static int Heard(int kind, int value) {
    for (int i = 0; i < heardCount; ++i)
        if (heard[i].kind == kind && heard[i].value == value) return 1;
    return 0;
}

/* An empty log gives -1, which Tick doesn't take for a timer stop. */
static int LastKind(void) {
    return heardCount ? heard[heardCount - 1].kind : -1;
}

/* Plays the host's timer until the newest result is a timer stop, giving up after 1000 ticks so
   that an engine that never stops it can't hang the check. */
static void Tick(void) {
    KxTimerEvent tick;
    memset(&tick, 0, sizeof tick);
    tick.type = KX_EVENT_TIMER;
    for (int i = 0; i < 1000 && LastKind() != KX_RESULT_TIMER_STOP; ++i)
        DvSetGUIEvent(&tick, Listener);
}

/* The event is static and used again, so it is cleared each time: nothing of a longer earlier path
   stays behind the new one. */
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
    /* The path serves as the message, so a failure tells which file it was. */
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

/* A 16 x 16 picture of pure red, as a 24-bit BMP. */
static void WriteRedBmp(const char* path) {
    /* A row takes 16 * 3 = 48 bytes, already a multiple of four, so BMP's row padding isn't
       needed. The file is 54 + 768 = 822 bytes. */
    enum { kSide = 16, kPixelBytes = kSide * kSide * 3, kOffset = 54 };
    unsigned char bmp[kOffset + kPixelBytes];
    memset(bmp, 0, sizeof bmp);
    /* Pairs of byte offset and 32-bit value. The loop below stores them low byte first whatever
       the machine's byte order: 822 (0x336) becomes 36 03 00 00. */
    const uint32_t fields[][2] = {{2, sizeof bmp}, {10, kOffset}, {14, 40},
                                  {18, kSide},     {22, kSide},   {34, kPixelBytes}};
    bmp[0] = 'B';
    bmp[1] = 'M';
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i)
        for (int b = 0; b < 4; ++b)
            bmp[fields[i][0] + b] = (unsigned char)(fields[i][1] >> (8 * b));
    bmp[26] = 1;  /* planes */
    bmp[28] = 24; /* bits per pixel */
    /* BMP keeps blue, green, red, so the third byte is the red one. With one colour throughout,
       the order of rows doesn't matter. */
    for (int i = 0; i < kSide * kSide; ++i)
        bmp[kOffset + i * 3 + 2] = 0xFF;
    FILE* file = fopen(path, "wb");
    if (!file) {
        Expect(0, "the picture can be written");
        return;
    }
    fwrite(bmp, 1, sizeof bmp, file);
    fclose(file);
}

/* Opens a picture, looks at the screen it sends, prints its page and closes it. */
static void ShowAndPrint(const char* folder) {
    char picture[512], page[600];
    snprintf(picture, sizeof picture, "%s/red.bmp", folder);
    WriteRedBmp(picture);
    heardCount = 0;
    /* No 16-bit pixel equals -1, so a screen that never arrives can't pass for red. */
    screenPixel = -1;
    Expect(Open(picture) == KX_OK, "a picture's open is accepted");
    Tick();
    Expect(Heard(KX_RESULT_LOAD_COMPLETE, 0) && Heard(KX_RESULT_TOTAL_LOAD_COMPLETE, 0), "a picture opens");
    /* Full red in 5-6-5 bits is 31 << 11 = 0xF800. */
    Expect(screenPixel == 0xF800, "the screen shows the picture's red");

    static KxPrintEvent print;
    memset(&print, 0, sizeof print);
    print.type = KX_EVENT_PRINT;
    print.firstPage = print.lastPage = 1;
    print.printOptions = 2; /* PNG */
    snprintf(print.filePath, sizeof print.filePath, "%s", picture);
    snprintf(print.outputFolder, sizeof print.outputFolder, "%s/", folder);
    snprintf(page, sizeof page, "%s/printimg_0001.png", folder);
    /* A page left by an earlier run would make the fopen below succeed without a print. */
    remove(page);
    printedName[0] = '\0';
    /* The open's log ends with a timer stop, on which Tick could return before sending a tick. */
    heardCount = 0;
    Expect(DvSetGUIEvent(&print, Listener) == KX_OK, "a print is accepted");
    Tick();
    FILE* printed = fopen(page, "rb");
    Expect(printed != NULL, "the printed page is written");
    if (printed) fclose(printed);
    Expect(strstr(printedName, "printimg_0001.png") != NULL, "the printed page is named");
    /* A close carries no parameters here, so the bare 16-bit type is passed in place of an event
       struct. */
    uint16_t close = KX_EVENT_CLOSE;
    Expect(DvSetGUIEvent(&close, Listener) == KX_OK, "a close is accepted");
    remove(page);
    remove(picture);
}

/* One whole life of the engine. It must end finalised, since the next call starts with an
   initialise that has to be reported as done. */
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
    /* Checked without a tick: the answer has to come during the call itself. */
    Expect(heardCount == 1 && heard[0].kind == KX_RESULT_INIT_COMPLETE && heard[0].value == 1,
           "the start is reported once, as done");

    ExpectOpenFails(missing, KX_NO_FILE);
    ExpectOpenFails(text, KX_UNSUPPORTED_KIND);
    ExpectOpenFails(junk, KX_NO_FILE); /* a picture that does not decode is no document */

    ShowAndPrint(folder);

    heardCount = 0;
    uint16_t cancel = KX_EVENT_CANCEL;
    Expect(Open(missing) == KX_OK, "an open is accepted");
    /* Sent before any tick, while the open is accepted but its failure not yet reported. */
    Expect(DvSetGUIEvent(&cancel, Listener) == KX_OK, "a cancel is accepted");
    Tick();
    Expect(Heard(KX_RESULT_CANCEL, 1), "a cancel is answered");
    Expect(!Heard(KX_RESULT_LOAD_FAIL, KX_NO_FILE), "a cancelled open reports nothing more");

    heardCount = 0;
    uint16_t close = KX_EVENT_CLOSE;
    Expect(DvSetGUIEvent(&close, Listener) == KX_OK, "a close is accepted");
    /* No document is open here, yet the close is still reported. */
    Expect(heardCount == 2 && heard[0].kind == KX_RESULT_TIMER_STOP && heard[1].kind == KX_RESULT_CLOSE_DOC,
           "a close stops the timer, then reports the close");

    heardCount = 0;
    KxFinalizeEvent finalize = {KX_EVENT_FINALIZE, 1};
    Expect(DvSetGUIEvent(&finalize, Listener) == KX_OK, "the engine finalises");
    /* The order is the reverse of a plain close: the document's close comes first, then the timer
       stop. */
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
    /* The second session shows that finalising leaves nothing behind that spoils a new start;
       failures add up over both. */
    RunSession(folder);
    if (failures) fprintf(stderr, "c_api_check: %d expectations failed\n", failures);
    /* Returns 1 and not the count, because a POSIX exit status keeps only eight bits and 256
       failures would read as success. */
    return failures ? 1 : 0;
}
