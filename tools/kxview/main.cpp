// kxview: the command-line stand-in for the phone's application. It sends the engine
// events and shows their results; it holds no document logic of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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
    // A print's answers.
    bool printAnswered = false;
    int printedFiles = 0;
    int failedPage = 0;  // the first page that could not be written
    // A text run's answer.
    bool runAnswered = false;
    std::string run;
    // A search's last answer: 1 found; 0 and 16 nothing (further) found.
    int searchAnswer = -1;
};
Session gSession;

void NotePrintResult(const _tagVELLPRINTRESULT* print) {
    if (!print) return;
    const unsigned report = static_cast<uint32_t>(print->status) >> KX_PRINT_REPORT_SHIFT;
    const int value = print->status & KX_PRINT_VALUE_MASK;
    if (report & KX_PRINT_REPORTS_COUNT) {
        gSession.printAnswered = true;
        gSession.printedFiles = value;
    } else if (!((report & KX_PRINT_REPORTS_FILE) && print->name) && !gSession.failedPage) {
        gSession.failedPage = value;
    }
}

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
        case KX_RESULT_PRINT:
            NotePrintResult(static_cast<const _tagVELLPRINTRESULT*>(result->payload));
            break;
        case KX_RESULT_INFO:
            if (value) gSession.searchAnswer = static_cast<const KxInfoResult*>(result->payload)->code;
            break;
        case KX_RESULT_TEXT_RUN: {
            const auto* run = static_cast<const KxTextRunResult*>(result->payload);
            gSession.runAnswered = true;
            gSession.run.assign(run && run->text ? run->text : "", run && run->text ? run->length : 0);
            break;
        }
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
    // render
    const char* folder = nullptr;
    int dpi = 150;
    const char* pages = "";
    bool jpeg = false;
    // view
    const char* output = nullptr;
    int screenWidth = kScreenWidth;
    int screenHeight = kScreenHeight;
    int firstStep = 0;  // argv index of the first step, 0 none
    int stepCount = 0;
};

// The paper-size words of the print event, by resolution.
int PaperSizeFor(int dpi) {
    constexpr int kResolutions[] = {72, 100, 150, 200, 300, 600};
    for (int i = 0; i < static_cast<int>(std::size(kResolutions)); ++i)
        if (kResolutions[i] == dpi) return i + 1;
    return 0;
}

bool ParseRenderOption(int argc, char** argv, int& i, Options& options) {
    if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
        options.dpi = std::atoi(argv[++i]);
        return PaperSizeFor(options.dpi) != 0;
    }
    if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc) {
        options.pages = argv[++i];
        return std::strlen(options.pages) < KX_PAGE_BOUNDARY_BYTES && options.pages[0];
    }
    if (std::strcmp(argv[i], "--jpeg") == 0) {
        options.jpeg = true;
        return true;
    }
    return false;
}

// "WxH", each side from 10 to 8192 pixels.
bool ParseScreen(const char* text, Options& options) {
    char* end = nullptr;
    const long width = std::strtol(text, &end, 10);
    if (*end != 'x') return false;
    const long height = std::strtol(end + 1, &end, 10);
    if (*end || width < 10 || height < 10 || width > 8192 || height > 8192) return false;
    options.screenWidth = static_cast<int>(width);
    options.screenHeight = static_cast<int>(height);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 3) return false;
    options.command = argv[1];
    options.file = argv[2];
    const bool render = std::strcmp(options.command, "render") == 0;
    const bool view = std::strcmp(options.command, "view") == 0;
    int first = 3;
    if (render || view) {
        if (argc < 4) return false;
        (render ? options.folder : options.output) = argv[3];
        first = 4;
    }
    for (int i = first; i < argc; ++i) {
        if (view && std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            if (!ParseScreen(argv[++i], options)) return false;
        } else if (view && std::strncmp(argv[i], "--", 2) != 0) {
            if (!options.firstStep) options.firstStep = i;
            ++options.stepCount;
        } else if (render && std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i], "--heap") != 0) {
            if (!ParseRenderOption(argc, argv, i, options)) return false;
        } else if (!render && std::strcmp(argv[i], "--password") == 0 && i + 1 < argc) {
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

bool Initialize(int screenWidth = kScreenWidth, int screenHeight = kScreenHeight) {
    KxInitializeEvent event{};
    event.type = KX_EVENT_INITIALIZE;
    event.screenWidth = screenWidth;
    event.screenHeight = screenHeight;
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

// Starts the engine on a screen of the given size and posts the open; false, with the reason
// printed and the engine finalised, when either fails.
bool StartAndPostOpen(const Options& options, int screenWidth = kScreenWidth,
                      int screenHeight = kScreenHeight) {
    if (options.heapMegabytes) impNativeSetHeapSize(options.heapMegabytes);
    if (!Initialize(screenWidth, screenHeight)) {
        std::fprintf(stderr, "kxview: the engine could not start\n");
        return false;
    }
    const int posted = Open(options);
    if (posted == KX_OK || posted == KX_BUSY) return true;
    std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNotOpened(posted));
    Finalize();
    return false;
}

// Why an open that was posted did not load, from what the engine answered.
const char* WhyNotLoaded() {
    return gSession.failed       ? WhyNotOpened(gSession.failure)
           : gSession.terminated ? "the engine failed while reading the document"
           : gSession.cancelled  ? "the open was cancelled"
                                 : "the engine gave no answer";
}

// StartAndPostOpen, then ticks until the document has loaded; false as there, or when it did not
// load.
bool OpenAndWait(const Options& options, int screenWidth = kScreenWidth, int screenHeight = kScreenHeight) {
    if (!StartAndPostOpen(options, screenWidth, screenHeight)) return false;
    RunUntilAnswered();
    if (gSession.loaded) return true;
    std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNotLoaded());
    Finalize();
    return false;
}

// The outline below an item as a JSON array: each item's title and the items below it.
constexpr int kMaxOutlineDepth = 32;

void AppendJsonString(std::string& out, const char* text) {
    out += '"';
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void AppendOutline(std::string& out, uint32_t handle, int depth) {
    int32_t count = 0;
    KxPdfBookmarkRecord* records = nullptr;
    if (depth < kMaxOutlineDepth) DvGetPDFBookmarkList(handle, &count, &records);
    out += '[';
    for (int32_t i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += "{\"title\": ";
        AppendJsonString(out, records[i].title);
        out += ", \"children\": ";
        if (records[i].hasChildren)
            AppendOutline(out, records[i].handle, depth + 1);
        else
            out += "[]";
        out += '}';
    }
    out += ']';
    DvReleasePDFBookmarkList(count, records);
}

int Info(const Options& options) {
    if (!StartAndPostOpen(options)) return kExitFailed;
    RunUntilAnswered();
    int status = kExitDone;
    if (gSession.loaded) {
        KxConfigInfo config{};
        DvGetConfig(&config);
        std::string outline;
        AppendOutline(outline, 0, 0);
        std::printf("{\"kind\": \"%s\", \"pages\": %d, \"outline\": %s}\n", KindName(config.documentType),
                    config.totalPages, outline.c_str());
    } else {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNotLoaded());
        status = kExitFailed;
    }
    Finalize();
    return status;
}

// Ticks the timer back to back while the engine runs it.
void RunWhileTimed() {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    for (long i = 0; i < kTickLimit && gSession.timerRunning && !gSession.terminated; ++i)
        DvSetGUIEvent(&tick, &OnResult);
}

// One text box of the document, from its first page on; false once the text has run out.
bool NextTextBox(bool first) {
    KxWordEvent event{};
    event.type = KX_EVENT_TOUCH_TEXT;
    event.parameter = KX_TEXT_RUN_PARAGRAPHS;
    event.words[0] = -1;
    event.words[1] = first ? KX_TEXT_RUN_FROM_START : KX_TEXT_RUN_NEXT;
    gSession.runAnswered = false;
    const int posted = DvSetGUIEvent(&event, &OnResult);
    if (posted != KX_OK && posted != KX_BUSY) return false;
    RunWhileTimed();
    return gSession.runAnswered && !gSession.run.empty();
}

// A text box's text on one line: its line breaks become spaces, its trailing spaces go.
void PrintTextLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    std::printf("%s\n", text.c_str());
}

int Text(const Options& options) {
    if (!OpenAndWait(options)) return kExitFailed;
    RunWhileTimed();
    for (bool first = true; NextTextBox(first); first = false)
        PrintTextLine(gSession.run);
    Finalize();
    return kExitDone;
}

// Ticks the timer back to back until the print has said how many files it wrote.
void RunUntilPrinted() {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    for (long i = 0; i < kTickLimit && !gSession.printAnswered && !gSession.terminated; ++i) {
        if (!gSession.timerRunning) break;
        DvSetGUIEvent(&tick, &OnResult);
    }
}

bool MakeFolder(const char* folder) {
    std::string path;
    for (const char* c = folder; *c; ++c) {
        path += *c;
        if ((c[1] == '/' || c[1] == '\0') && !path.empty() && path != "/") {
            if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat info {};
    return stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

// The heap the sheet needs: the A4 page at the resolution, a few times over, on top of the
// default.
int HeapForSheet(int dpi) {
    constexpr double kA4Width = 8.26771653543307, kA4Height = 11.69291338582677;
    constexpr int kDefaultMegabytes = 60, kSheetCopies = 4;
    const double sheetBytes = dpi * kA4Width * dpi * kA4Height * 2;
    return kDefaultMegabytes + static_cast<int>(kSheetCopies * sheetBytes / (1 << 20));
}

// A print writes nothing and gives no code: the file is opened to learn why.
const char* WhyNothingPrinted(const Options& options) {
    gSession.loaded = gSession.failed = false;
    const int posted = Open(options);
    if (posted != KX_OK && posted != KX_BUSY) return WhyNotOpened(posted);
    RunUntilAnswered();
    if (gSession.failed) return WhyNotOpened(gSession.failure);
    if (gSession.loaded && !options.pages[0]) return "no page could be written to the folder";
    if (gSession.loaded) return "none of the asked pages could be written, or the document lacks them";
    return "the engine gave no answer";
}

int Render(const Options& options) {
    if (std::strlen(options.file) >= KX_PATH_BYTES || std::strlen(options.folder) >= KX_PATH_BYTES - 32) {
        std::fprintf(stderr, "kxview: the path is too long\n");
        return kExitFailed;
    }
    if (!MakeFolder(options.folder)) {
        std::fprintf(stderr, "kxview: %s: the folder cannot be made\n", options.folder);
        return kExitFailed;
    }
    impNativeSetHeapSize(options.heapMegabytes ? options.heapMegabytes : HeapForSheet(options.dpi));
    if (!Initialize()) {
        std::fprintf(stderr, "kxview: the engine could not start\n");
        return kExitFailed;
    }
    static KxPrintEvent event;
    event = KxPrintEvent{};
    event.type = KX_EVENT_PRINT;
    event.paperSize = PaperSizeFor(options.dpi);
    event.printOptions = options.jpeg ? 0 : 2;
    std::strncpy(event.filePath, options.file, sizeof event.filePath - 1);
    std::strncpy(event.pageBoundary, options.pages, sizeof event.pageBoundary - 1);
    std::strncpy(event.outputFolder, options.folder, sizeof event.outputFolder - 1);
    const int posted = DvSetGUIEvent(&event, &OnResult);
    if (posted != KX_OK && posted != KX_BUSY) {
        std::fprintf(stderr, "kxview: %s: the print could not be started\n", options.file);
        Finalize();
        return kExitFailed;
    }
    RunUntilPrinted();
    int status = kExitDone;
    if (gSession.printedFiles == 0) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNothingPrinted(options));
        status = kExitFailed;
    } else if (gSession.failedPage) {
        std::fprintf(stderr, "kxview: %s: page %d could not be drawn or written\n", options.file,
                     gSession.failedPage);
        status = kExitFailed;
    }
    Finalize();
    return status;
}

// --- view --------------------------------------------------------------------------------

// The events the steps of `view` send.
constexpr uint16_t kGoToPageEvent = 11, kZoomToEvent = 14, kFitWidthEvent = 16, kFitPageEvent = 19,
                   kReflowEvent = 20, kDragEvent = 27, kRotateToEvent = 30, kLayoutEvent = 56;
constexpr int kContinuousLayout = 1;
constexpr int kScreenCapturePng = 1;

// One step as its event; false when the step is not understood. A find step fills `search`.
bool StepEvent(const char* step, KxWordEvent& event, KxSearchEvent& search, bool& isSearch) {
    event = KxWordEvent{};
    isSearch = false;
    auto number = [](const char* text, long low, long high, long& out) {
        char* end = nullptr;
        out = std::strtol(text, &end, 10);
        return end != text && *end == '\0' && out >= low && out <= high;
    };
    long value = 0;
    if (std::strncmp(step, "page=", 5) == 0) {
        event.type = kGoToPageEvent;
        if (!number(step + 5, 1, 0x7FFFFFFF, value)) return false;
        event.words[0] = static_cast<int32_t>(value);
        return true;
    }
    if (std::strncmp(step, "zoom=", 5) == 0) {
        event.type = kZoomToEvent;
        if (!number(step + 5, 1, 0xFFFF, value)) return false;
        event.parameter = static_cast<uint16_t>(value);
        return true;
    }
    if (std::strcmp(step, "fit=width") == 0 || std::strcmp(step, "fit=page") == 0) {
        event.type = step[4] == 'w' ? kFitWidthEvent : kFitPageEvent;
        return true;
    }
    if (std::strncmp(step, "scroll=", 7) == 0) {
        char* end = nullptr;
        const long dx = std::strtol(step + 7, &end, 10);
        if (end == step + 7 || *end != ',') return false;
        const char* second = end + 1;
        const long dy = std::strtol(second, &end, 10);
        if (end == second || *end || dx < -32767 || dx > 32767 || dy < -32767 || dy > 32767) return false;
        event.type = kDragEvent;
        event.words[1] = static_cast<int32_t>(dx);
        event.words[2] = static_cast<int32_t>(dy);
        return true;
    }
    if (std::strncmp(step, "rotate=", 7) == 0) {
        if (!number(step + 7, 0, 360, value) || value % 90 != 0) return false;
        event.type = kRotateToEvent;
        event.words[0] = static_cast<int32_t>(value);
        return true;
    }
    if (std::strcmp(step, "continuous") == 0) {
        event.type = kLayoutEvent;
        event.words[0] = kContinuousLayout;
        return true;
    }
    if (std::strcmp(step, "reflow") == 0) {
        event.type = kReflowEvent;
        return true;
    }
    if (std::strncmp(step, "find=", 5) == 0 && step[5] && std::strlen(step + 5) < sizeof search.text) {
        search = KxSearchEvent{};
        search.type = KX_EVENT_SEARCH;
        std::strncpy(search.text, step + 5, sizeof search.text - 1);
        isSearch = true;
        return true;
    }
    return false;
}

bool StepsAreValid(char** argv, const Options& options) {
    if (std::strcmp(options.command, "view") != 0) return true;
    for (int i = 0; i < options.stepCount; ++i) {
        KxWordEvent event;
        KxSearchEvent search;
        bool isSearch = false;
        if (!StepEvent(argv[options.firstStep + i], event, search, isSearch)) {
            std::fprintf(stderr, "kxview: %s: not a step\n", argv[options.firstStep + i]);
            return false;
        }
    }
    return true;
}

// Ticks the timer back to back until the engine has nothing more to do.
void RunUntilIdle() {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    for (long i = 0; i < kTickLimit && gSession.timerRunning && !gSession.terminated; ++i)
        DvSetGUIEvent(&tick, &OnResult);
}

const char* WhyRefused(int code) {
    switch (code) {
        case KX_BUSY:
            return "there is nothing to do there (no such page, or the view is already there)";
        case KX_NOT_QUEUED:
            return "the engine could not take it now";
        default:
            return "the engine refused it";
    }
}

int View(char** argv, const Options& options) {
    if (!OpenAndWait(options, options.screenWidth, options.screenHeight)) return kExitFailed;
    // The capture is a still: an animated picture stays on its first frame, or the engine would
    // keep the timer running for the next one for as long as kxview ticks.
    DvPlayAniGif(0, &OnResult);
    RunUntilIdle();
    for (int i = 0; i < options.stepCount; ++i) {
        const char* step = argv[options.firstStep + i];
        KxWordEvent event;
        static KxSearchEvent search;
        bool isSearch = false;
        StepEvent(step, event, search, isSearch);
        gSession.searchAnswer = -1;
        const int code = isSearch ? DvSetGUIEvent(&search, &OnResult) : DvSetGUIEvent(&event, &OnResult);
        if (code != KX_OK) std::fprintf(stderr, "kxview: %s: %s\n", step, WhyRefused(code));
        RunUntilIdle();
        constexpr int kSearchNotFound = 0, kSearchedThrough = 16;
        if (isSearch &&
            (gSession.searchAnswer == kSearchNotFound || gSession.searchAnswer == kSearchedThrough))
            std::fprintf(stderr, "kxview: %s: not found\n", step);
    }
    if (gSession.terminated) {
        std::fprintf(stderr, "kxview: %s: the engine failed while drawing the document\n", options.file);
        Finalize();
        return kExitFailed;
    }
    int status = kExitDone;
    static char output[KX_PATH_BYTES];
    std::strncpy(output, options.output, sizeof output - 1);
    int32_t width = 0, height = 0;
    DvSaveScreenCapture(nullptr, &width, &height);
    if (width <= 0 || height <= 0 ||
        DvSaveScreenCaptureEx(output, kScreenCapturePng, 0, 0, width, height) != 1) {
        std::fprintf(stderr, "kxview: %s: the screen could not be written\n", options.output);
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
    const bool known =
        argc >= 2 && (std::strcmp(argv[1], "info") == 0 || std::strcmp(argv[1], "render") == 0 ||
                      std::strcmp(argv[1], "view") == 0 || std::strcmp(argv[1], "text") == 0);
    if (!known || !ParseOptions(argc, argv, options) || !StepsAreValid(argv, options)) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    if (std::strcmp(options.command, "render") == 0) return Render(options);
    if (std::strcmp(options.command, "text") == 0) return Text(options);
    if (std::strcmp(options.command, "view") == 0) return View(argv, options);
    return Info(options);
}
