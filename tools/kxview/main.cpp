// kxview: the command-line stand-in for the phone's application. It sends the engine
// events and shows their results; it holds no document logic of its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kxengine/kxengine.h"
#include "kxengine/porting.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 1280;
constexpr int kScreenDpi = 160;
// Ticks sent back to back before kxview gives up on an answer.
constexpr long kTickLimit = 10'000'000;

void PrintUsage(FILE* out) {
    std::fputs(
        "usage:\n"
        "  kxview render FILE DIR [--dpi 72|100|150|200|300|600] [--pages 1-3,5] [--jpeg]\n"
        "  kxview info   FILE [--password P]\n"
        "  kxview text   FILE [--password P]\n"
        "  kxview view   FILE OUT.png [--screen WxH] [--password P] [STEP...]\n"
        "        steps: page=N zoom=N fit=width|page scroll=DX,DY rotate=DEG continuous reflow find=TEXT\n"
        "  common options: --heap MB\n",
        out);
}

// What the listener has heard so far.
struct Session {
    bool timerRunning = false;
    bool loaded = false;
    bool failed = false;
    bool cancelled = false;
    bool terminated = false;
    int failure = 0;
    int initStatus = 0;
    int pages = 0;
};
Session gSession;

void OnResult(const KxResultEvent* result) {
    const auto* value = static_cast<const int32_t*>(result->payload);
    switch (result->nType) {
        case KX_RESULT_INIT_COMPLETE:
            gSession.initStatus = value ? *value : 0;
            break;
        case KX_RESULT_TIMER_START:
            gSession.timerRunning = true;
            break;
        case KX_RESULT_TIMER_STOP:
            gSession.timerRunning = false;
            break;
        case KX_RESULT_LOAD_COMPLETE:
            gSession.loaded = true;
            break;
        case KX_RESULT_LOAD_FAIL:
            gSession.failed = true;
            gSession.failure = value ? *value : 0;
            break;
        case KX_RESULT_PROGRESS:
            if (value && isatty(STDERR_FILENO))
                std::fprintf(stderr, "\r%3d%%",
                             static_cast<const KxProgressResult*>(result->payload)->percent);
            break;
        case KX_RESULT_PAGE_MOVE:
            if (value) gSession.pages = static_cast<const KxPageMoveResult*>(result->payload)->pageCount;
            break;
        case KX_RESULT_CANCEL:
            gSession.cancelled = true;
            break;
        case KX_RESULT_TERMINATE:
            gSession.terminated = true;
            break;
        default:
            break;
    }
}

const char* WhyNotOpened(int code) {
    switch (code) {
        case KX_UNSUPPORTED_KIND:
            return "the file kind is not supported";
        case KX_NO_FILE:
            return "no such file, or the file is not a document";
        case KX_PASSWORD_REQUIRED:
            return "the document is password-protected; give --password";
        case KX_ERROR:
            return "the engine failed while reading the document";
        default:
            return "the document could not be opened";
    }
}

const char* KindName(int documentType) {
    switch (documentType) {
        case 0:
            return "qdx";
        case 1:
            return "ppt";
        case 2:
            return "doc";
        case 6:
            return "pdf";
        case 18:
            return "docx";
        case 19:
            return "pptx";
        case 21:
        case 22:
            return "jpeg";
        case 23:
            return "bmp";
        case 24:
            return "gif";
        case 25:
            return "png";
        case 26:
        case 27:
            return "tiff";
        case 28:
            return "wmf";
        case 29:
            return "emf";
        default:
            return "unknown";
    }
}

struct Options {
    const char* command = nullptr;
    const char* file = nullptr;
    const char* password = nullptr;
    int heapMegabytes = 0;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 3) return false;
    options.command = argv[1];
    options.file = argv[2];
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc) {
            options.password = argv[++i];
        } else if (std::strcmp(argv[i], "--heap") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long megabytes = std::strtol(argv[++i], &end, 10);
            if (*end || megabytes <= 0 || megabytes > 4095) return false;
            options.heapMegabytes = static_cast<int>(megabytes);
        } else {
            return false;
        }
    }
    return true;
}

bool Initialize() {
    KxInitializeEvent event{};
    event.type = KX_EVENT_INITIALIZE;
    event.screenWidth = kScreenWidth;
    event.screenHeight = kScreenHeight;
    event.screenDpi = kScreenDpi;
    return DvSetGUIEvent(&event, &OnResult) == KX_OK && gSession.initStatus == KX_INIT_DONE;
}

int Open(const Options& options) {
    if (std::strlen(options.file) >= KX_PATH_BYTES) return KX_NO_FILE;
    if (options.password) {
        static KxOpenExEvent event;
        event = KxOpenExEvent{};
        event.type = KX_EVENT_OPEN_EX;
        std::strncpy(event.path, options.file, sizeof event.path - 1);
        std::strncpy(event.password, options.password, sizeof event.password - 1);
        const int code = DvSetGUIEvent(&event, &OnResult);
        std::memset(event.password, 0, sizeof event.password);
        return code;
    }
    static KxOpenEvent event;
    event = KxOpenEvent{};
    event.type = KX_EVENT_OPEN;
    std::strncpy(event.path, options.file, sizeof event.path - 1);
    return DvSetGUIEvent(&event, &OnResult);
}

// Ticks the timer back to back until the open is answered or the engine stops asking.
void RunUntilAnswered() {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    for (long i = 0; i < kTickLimit && !gSession.loaded && !gSession.failed && !gSession.terminated; ++i) {
        if (!gSession.timerRunning) break;
        DvSetGUIEvent(&tick, &OnResult);
    }
}

void Finalize() {
    if (isatty(STDERR_FILENO)) std::fputs("\r    \r", stderr);
    KxFinalizeEvent event{};
    event.type = KX_EVENT_FINALIZE;
    event.closeFirst = 1;
    DvSetGUIEvent(&event, &OnResult);
}

int Info(const Options& options) {
    if (options.heapMegabytes) impNativeSetHeapSize(options.heapMegabytes);
    if (!Initialize()) {
        std::fprintf(stderr, "kxview: the engine could not start\n");
        return kExitFailed;
    }
    const int posted = Open(options);
    if (posted != KX_OK && posted != KX_BUSY) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNotOpened(posted));
        Finalize();
        return kExitFailed;
    }
    RunUntilAnswered();
    int status = kExitDone;
    if (gSession.loaded) {
        KxConfigInfo config{};
        DvGetConfig(&config);
        std::printf("{\"kind\": \"%s\", \"pages\": %d, \"outline\": []}\n", KindName(config.documentType),
                    config.totalPages);
    } else {
        const char* why = gSession.failed       ? WhyNotOpened(gSession.failure)
                          : gSession.terminated ? "the engine failed while reading the document"
                          : gSession.cancelled  ? "the open was cancelled"
                                                : "the engine gave no answer";
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, why);
        status = kExitFailed;
    }
    Finalize();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return kExitDone;
    }
    Options options;
    if (!ParseOptions(argc, argv, options) || std::strcmp(options.command, "info") != 0) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    return Info(options);
}
