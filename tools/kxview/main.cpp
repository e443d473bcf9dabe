// kxview: the command-line stand-in for the phone's application. It sends the engine
// events and shows their results; it holds no document logic of its own.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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
constexpr long kMaxHeapMegabytes = 4095;
constexpr long kMinScreenSide = 10, kMaxScreenSide = 8192;
// info and text show no screen: theirs is the smallest, so that the heap serves the document.
constexpr int kReadingScreenSide = 64;
// The largest page number that --pages takes.
constexpr long kMaxPageNumber = 99999;

void PrintUsage(FILE* out) {
    std::fputs(
        "usage:\n"
        "  kxview render FILE DIR [--dpi 72|100|150|200|300|600] [--pages 1-3,5] [--jpeg] [--password P]\n"
        "  kxview info   FILE [--password P]\n"
        "  kxview text   FILE [--password P]\n"
        "  kxview view   FILE OUT.png [--screen WxH] [--password P] [STEP...]\n"
        "        steps: page=N zoom=N fit=width|page scroll=DX,DY rotate=DEG continuous reflow find=TEXT\n"
        "  common options: --heap MB (1 to 4095; render asks for what its sheet needs, the others 60)\n",
        out);
}

// A bad value of an option or a step: its words, and the usage status.
bool BadValue(const char* what, const char* allowed) {
    std::fprintf(stderr, "kxview: %s: %s\n", what, allowed);
    return false;
}

// What the listener has heard so far.
struct Session {
    bool timerRunning = false;
    bool loaded = false;
    bool failed = false;
    bool cancelled = false;
    bool terminated = false;
    int terminateError = 0;  // the engine's error word when it finalised itself
    int failure = 0;
    int initStatus = 0;
    int pages = 0;
    // A print's answers.
    bool printAnswered = false;
    int printedFiles = 0;
    int failedPage = 0;    // the first page that could not be written
    int pagesToPrint = 0;  // -1 while a render starts
    int printError = 0;    // the engine's error word when the last print said how many files it wrote
    int pagesPrinted = 0;  // of this run, over every print event it sent
    struct PageFile {
        int page;
        std::string name;
    };
    std::vector<PageFile> pageFiles;  // of the print event under way
    std::vector<int> printedPages;    // of this run
    // A text run's answer.
    bool runAnswered = false;
    std::string run;
    // The layout of a flowing document stopped short of its end for want of memory.
    bool layoutStopped = false;
    // A search's last answer: 1 found; 0 and 16 nothing (further) found.
    int searchAnswer = -1;
    // What screens or pages were drawn without, as the engine said when each arrived; empty
    // when all was drawn.
    std::vector<std::string> notDrawn;
};
Session gSession;

// Notes what the screen or page just handed over lacks, once for each reason.
void NoteUndrawnParts() {
    if (DvGetLastError() != KX_NOT_DRAWN) return;
    const char* reason = DvGetNotDrawnReason();
    const std::string words = reason ? reason : "a part of a page could not be drawn";
    if (std::find(gSession.notDrawn.begin(), gSession.notDrawn.end(), words) == gSession.notDrawn.end())
        gSession.notDrawn.push_back(words);
}

void NotePrintResult(const _tagVELLPRINTRESULT* print) {
    if (!print) return;
    const unsigned report = static_cast<uint32_t>(print->status) >> KX_PRINT_REPORT_SHIFT;
    const int value = print->status & KX_PRINT_VALUE_MASK;
    if (report & KX_PRINT_REPORTS_COUNT) {
        gSession.printAnswered = true;
        gSession.printError = DvGetLastError();
        gSession.printedFiles = value;
    } else if ((report & KX_PRINT_REPORTS_FILE) && print->name) {
        gSession.pageFiles.push_back({value, print->name});
        gSession.printedPages.push_back(value);
        ++gSession.pagesPrinted;
        if (isatty(STDERR_FILENO) && gSession.pagesToPrint > 0)
            std::fprintf(stderr, "\r%3d%%", 100 * gSession.pagesPrinted / gSession.pagesToPrint);
    } else if (!gSession.failedPage) {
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
            if (value && isatty(STDERR_FILENO) && gSession.pagesToPrint == 0)
                std::fprintf(stderr, "\r%3d%%",
                             static_cast<const KxProgressResult*>(result->payload)->percent);
            break;
        case KX_RESULT_PAGE_MOVE:
            if (value) {
                const auto* move = static_cast<const KxPageMoveResult*>(result->payload);
                gSession.pages = move->pageCount;
                gSession.layoutStopped = gSession.layoutStopped || move->code == KX_LAYOUT_STOPPED;
            }
            break;
        case KX_RESULT_CANCEL:
            gSession.cancelled = true;
            break;
        case KX_RESULT_TERMINATE:
            gSession.terminated = true;
            gSession.terminateError = DvGetLastError();
            break;
        case KX_RESULT_PRINT:
            NotePrintResult(static_cast<const _tagVELLPRINTRESULT*>(result->payload));
            NoteUndrawnParts();
            break;
        case KX_RESULT_DRAW_BITMAP:
            NoteUndrawnParts();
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

// Whether the text is a whole decimal number from low to high; `out` gets it.
bool WholeNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && out >= low && out <= high;
}

// "1-3,5": numbers and ranges; a range's end is not below its start.
bool ParsePageList(const char* text, std::vector<int>& pages) {
    pages.clear();
    std::string item;
    for (const char* c = text;; ++c) {
        if (*c && *c != ',') {
            item += *c;
            continue;
        }
        const size_t dash = item.find('-');
        long first = 0, last = 0;
        if (dash == std::string::npos) {
            if (!WholeNumber(item.c_str(), 1, kMaxPageNumber, first)) return false;
            last = first;
        } else if (!WholeNumber(item.substr(0, dash).c_str(), 1, kMaxPageNumber, first) ||
                   !WholeNumber(item.substr(dash + 1).c_str(), 1, kMaxPageNumber, last) || last < first) {
            return false;
        }
        for (long page = first; page <= last; ++page)
            pages.push_back(static_cast<int>(page));
        item.clear();
        if (!*c) return true;
    }
}

// An option's value, or false with the words when it has none.
bool TakeValue(int argc, char** argv, int& i, const char*& value) {
    if (i + 1 >= argc) return BadValue(argv[i], "needs a value");
    value = argv[++i];
    return true;
}

bool ParseRenderOption(int argc, char** argv, int& i, Options& options) {
    const char* value = nullptr;
    if (std::strcmp(argv[i], "--dpi") == 0) {
        long dpi = 0;
        if (!TakeValue(argc, argv, i, value)) return false;
        if (!WholeNumber(value, 1, 600, dpi) || !PaperSizeFor(static_cast<int>(dpi)))
            return BadValue((std::string("--dpi ") + value).c_str(),
                            "the resolution is one of 72, 100, 150, 200, 300 and 600");
        options.dpi = static_cast<int>(dpi);
        return true;
    }
    if (std::strcmp(argv[i], "--pages") == 0) {
        if (!TakeValue(argc, argv, i, value)) return false;
        std::vector<int> pages;
        if (!ParsePageList(value, pages))
            return BadValue((std::string("--pages ") + value).c_str(),
                            "give page numbers and ranges from 1, such as 1-3,5");
        options.pages = value;
        return true;
    }
    if (std::strcmp(argv[i], "--jpeg") == 0) {
        options.jpeg = true;
        return true;
    }
    return false;
}

// "WxH", each side from 10 to 8192 pixels.
bool ParseScreen(const char* text, Options& options) {
    const char* x = std::strchr(text, 'x');
    long width = 0, height = 0;
    if (!x || !WholeNumber(std::string(text, x).c_str(), kMinScreenSide, kMaxScreenSide, width) ||
        !WholeNumber(x + 1, kMinScreenSide, kMaxScreenSide, height))
        return BadValue((std::string("--screen ") + text).c_str(),
                        "give WIDTHxHEIGHT, each from 10 to 8192 pixels");
    options.screenWidth = static_cast<int>(width);
    options.screenHeight = static_cast<int>(height);
    return true;
}

// False on wrong usage; `named` is set when the words were already printed.
bool ParseOptions(int argc, char** argv, Options& options, bool& named) {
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
    named = true;
    for (int i = first; i < argc; ++i) {
        const char* value = nullptr;
        if (std::strcmp(argv[i], "--password") == 0) {
            if (!TakeValue(argc, argv, i, value)) return false;
            options.password = value;
        } else if (std::strcmp(argv[i], "--heap") == 0) {
            long megabytes = 0;
            if (!TakeValue(argc, argv, i, value)) return false;
            if (!WholeNumber(value, 1, kMaxHeapMegabytes, megabytes))
                return BadValue((std::string("--heap ") + value).c_str(), "the heap is from 1 to 4095 MB");
            options.heapMegabytes = static_cast<int>(megabytes);
        } else if (view && std::strcmp(argv[i], "--screen") == 0) {
            if (!TakeValue(argc, argv, i, value) || !ParseScreen(value, options)) return false;
        } else if (view && std::strncmp(argv[i], "--", 2) != 0) {
            if (!options.firstStep) options.firstStep = i;
            ++options.stepCount;
        } else if (render && (std::strcmp(argv[i], "--dpi") == 0 || std::strcmp(argv[i], "--pages") == 0 ||
                              std::strcmp(argv[i], "--jpeg") == 0)) {
            if (!ParseRenderOption(argc, argv, i, options)) return false;
        } else {
            std::fprintf(stderr, "kxview: %s: not an option of %s\n", argv[i], options.command);
            return false;
        }
    }
    return true;
}

// Why the path is not a document to hand the engine, as the file system tells it; empty when it
// names a file with bytes in it.
std::string WhyNotAFile(const char* path) {
    struct stat info {};
    if (stat(path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such file"
                                                   : std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "a folder, not a file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (info.st_size == 0) return "an empty file";
    if (access(path, R_OK) != 0) return "the file cannot be read: " + std::string(std::strerror(EACCES));
    return {};
}

// ".tif" of "a/b.tif", or empty.
std::string ExtensionOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash ? slash : path, '.');
    return dot && dot[1] ? dot : "";
}

constexpr int kDefaultHeapMegabytes = 60;

// The heap the sheet needs: the A4 page at the resolution, a few times over, on top of the
// default.
int HeapForSheet(int dpi) {
    constexpr double kA4Width = 8.26771653543307, kA4Height = 11.69291338582677;
    constexpr int kSheetCopies = 4;
    const double sheetBytes = dpi * kA4Width * dpi * kA4Height * 2;
    return kDefaultHeapMegabytes + static_cast<int>(kSheetCopies * sheetBytes / (1 << 20));
}

// The heap a command runs on: --heap, else what render's sheet needs, else the default.
int HeapOf(const Options& options) {
    if (options.heapMegabytes) return options.heapMegabytes;
    return std::strcmp(options.command, "render") == 0 ? HeapForSheet(options.dpi) : kDefaultHeapMegabytes;
}

// What to do when the heap of `megabytes` ran out: a larger one, twice as large and at least the
// default.
std::string LargerHeapAdvice(int megabytes) {
    if (megabytes >= kMaxHeapMegabytes)
        return "the heap is at its largest, " + std::to_string(megabytes) + " MB";
    const long larger = std::min(std::max(2L * megabytes, long{kDefaultHeapMegabytes}), kMaxHeapMegabytes);
    return "give a larger --heap than " + std::to_string(megabytes) + " MB, such as --heap " +
           std::to_string(larger);
}

// Why the engine did not open the file, from its code.
std::string WhyNotOpened(int code, const Options& options) {
    const std::string extension = ExtensionOf(options.file);
    const std::string kind = extension.empty() ? "a file without an extension" : "a " + extension + " file";
    const bool deck = extension == ".ppt" || extension == ".pptx";
    const bool word = extension == ".doc" || extension == ".docx";
    switch (code) {
        case KX_UNSUPPORTED_KIND:
            if (const char* variant = DvGetUnreadVariant())
                return std::string("the engine does not read ") + variant;
            return extension.empty()
                       ? "the engine tells a document's kind by its extension, and this file has none"
                       : "the engine does not read " + extension + " files";
        case KX_NO_FILE:
            return "the file is damaged or unreadable as " + kind;
        case KX_PASSWORD_REQUIRED:
            if (deck) return "the deck is encrypted, and encrypted decks are not read";
            // The Word readers refuse a locked file before any password could serve.
            if (word)
                return "the document is encrypted or reserved by a password, and such Word documents are not "
                       "read";
            return options.password ? "wrong password" : "the document needs a password: give --password";
        case KX_ERROR:
            // The engine answers so for a full heap and for a file it failed on alike.
            return "the engine ran out of memory or failed while reading the document; if it was memory, " +
                   LargerHeapAdvice(HeapOf(options));
        default:
            return "the engine could not open the document (code " + std::to_string(code) + ")";
    }
}

// The engine's error word after a request that ran out of memory.
bool RanOutOfMemory() {
    return DvGetLastError() == KX_ERROR;
}

// One line when pages were drawn without all their parts.
void WarnOfUndrawnParts(const Options& options) {
    NoteUndrawnParts();
    std::string reasons;
    for (const std::string& reason : gSession.notDrawn)
        reasons += (reasons.empty() ? "" : "; ") + reason;
    if (!reasons.empty())
        std::fprintf(stderr, "kxview: %s: warning: part of the document was not drawn: %s\n", options.file,
                     reasons.c_str());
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
    if (const std::string why = WhyNotAFile(options.file); !why.empty()) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, why.c_str());
        return false;
    }
    if (options.heapMegabytes) impNativeSetHeapSize(options.heapMegabytes);
    if (!Initialize(screenWidth, screenHeight)) {
        std::fprintf(stderr, "kxview: the engine could not start\n");
        return false;
    }
    const int posted = Open(options);
    if (posted == KX_OK || posted == KX_BUSY) return true;
    std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNotOpened(posted, options).c_str());
    Finalize();
    return false;
}

// The engine finalised itself on its error word while reading: its heap ran out.
std::string HeapRanOutWhileReading(const Options& options) {
    return "the heap ran out while reading the document; " + LargerHeapAdvice(HeapOf(options));
}

// Why an open that was posted did not load, from what the engine answered.
std::string WhyNotLoaded(const Options& options) {
    if (gSession.failed) return WhyNotOpened(gSession.failure, options);
    if (gSession.terminated && gSession.terminateError == KX_ERROR) return HeapRanOutWhileReading(options);
    return gSession.terminated  ? "the engine failed while reading the document"
           : gSession.cancelled ? "the open was cancelled"
                                : "the engine gave no answer";
}

// Why a document that loaded could not be read to its end, or an empty text when it was. A layout
// that stopped for memory read no further than its pages: whether the document goes on past them is
// not known, so it is not claimed.
std::string WhyNotReadToItsEnd(const Options& options) {
    if (gSession.terminated)
        return gSession.terminateError == KX_ERROR ? HeapRanOutWhileReading(options)
                                                   : "the engine failed while reading the document";
    if (gSession.layoutStopped)
        return "the heap ran short after " + std::to_string(gSession.pages) +
               " pages and the engine read no further, so the document may go on; " +
               LargerHeapAdvice(HeapOf(options));
    return {};
}

// StartAndPostOpen, then ticks until the document has loaded; false as there, or when it did not
// load.
bool OpenAndWait(const Options& options, int screenWidth = kScreenWidth, int screenHeight = kScreenHeight) {
    if (!StartAndPostOpen(options, screenWidth, screenHeight)) return false;
    RunUntilAnswered();
    if (gSession.loaded) return true;
    std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNotLoaded(options).c_str());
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

// Ticks the timer back to back while the engine runs it and its page count is still open and short
// of `page`: a flowing document counts its pages as its layout goes on.
void RunWhilePagesOpen(int page) {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    for (long i = 0; i < kTickLimit && gSession.timerRunning && !gSession.terminated; ++i) {
        KxConfigInfo config{};
        DvGetConfig(&config);
        if (!config.backgroundLoad || config.totalPages >= page) return;
        DvSetGUIEvent(&tick, &OnResult);
    }
}

int Info(const Options& options) {
    if (!StartAndPostOpen(options, kReadingScreenSide, kReadingScreenSide)) return kExitFailed;
    RunUntilAnswered();
    if (gSession.loaded) RunWhilePagesOpen(INT_MAX);
    int status = kExitDone;
    if (const std::string why = gSession.loaded ? WhyNotReadToItsEnd(options) : ""; !why.empty()) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, why.c_str());
        status = kExitFailed;
    } else if (gSession.loaded) {
        KxConfigInfo config{};
        DvGetConfig(&config);
        std::string outline;
        AppendOutline(outline, 0, 0);
        std::printf("{\"kind\": \"%s\", \"pages\": %d, \"outline\": %s}\n", KindName(config.documentType),
                    config.totalPages, outline.c_str());
    } else {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyNotLoaded(options).c_str());
        status = kExitFailed;
    }
    Finalize();
    return status;
}

// Ticks the timer while the engine runs it and the text run is not yet answered. The screen that
// the engine would draw after the answer is never shown, so the next request may end that drawing.
void RunUntilRunAnswered() {
    KxTimerEvent tick{};
    tick.type = KX_EVENT_TIMER;
    for (long i = 0; i < kTickLimit && !gSession.runAnswered && gSession.timerRunning && !gSession.terminated;
         ++i)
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
    RunUntilRunAnswered();
    return gSession.runAnswered && !gSession.run.empty();
}

// A text box's text on one line: its line breaks become spaces, its trailing spaces go.
void AppendTextLine(std::string& lines, std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    lines += text + '\n';
}

int Text(const Options& options) {
    if (!OpenAndWait(options, kReadingScreenSide, kReadingScreenSide)) return kExitFailed;
    DvPlayAniGif(0, &OnResult);
    RunWhilePagesOpen(INT_MAX);
    // A document that the heap cannot hold to its end gives no text rather than a part of it: the
    // lines are printed once the whole text has been had.
    std::string lines;
    for (bool first = true; WhyNotReadToItsEnd(options).empty() && NextTextBox(first); first = false)
        AppendTextLine(lines, gSession.run);
    // The text ends with an empty answer, and so does a run that could not be had.
    std::string why = WhyNotReadToItsEnd(options);
    if (why.empty() && RanOutOfMemory())
        why = "the engine ran out of memory while reading the text; " + LargerHeapAdvice(HeapOf(options));
    const bool failed = !why.empty();
    if (failed)
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, why.c_str());
    else
        std::fputs(lines.c_str(), stdout);
    Finalize();
    return failed ? kExitFailed : kExitDone;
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

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the folder and those above it; `made` tells whether the folder itself is new.
bool MakeFolder(const char* folder, bool& made) {
    made = !IsFolder(folder);
    std::string path;
    for (const char* c = folder; *c; ++c) {
        path += *c;
        if ((c[1] == '/' || c[1] == '\0') && !path.empty() && path != "/") {
            if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    return IsFolder(folder);
}

// The page files of a render, in the engine's own pattern but numbered by the page:
// "printimg_0007.png" holds page 7, whichever pages were asked for.
struct PageNames {
    const char* folder;
    const char* extension;

    std::string of(int page) const {
        char name[32];
        std::snprintf(name, sizeof name, "%s%04d%s", kPrefix, page, extension);
        return std::string(folder) + "/" + name;
    }
    // A page file that an earlier render left: the prefix, digits, the extension.
    static bool isPageFile(const char* name) {
        if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
        const char* c = name + sizeof kPrefix - 1;
        const char* digits = c;
        while (*c >= '0' && *c <= '9')
            ++c;
        return c > digits && (std::strcmp(c, ".png") == 0 || std::strcmp(c, ".jpg") == 0);
    }
    static constexpr char kPrefix[] = "printimg_";
};

// Removes the page files of an earlier render from the folder, so that a new one never mixes
// with them; other files stay.
void RemoveEarlierPages(const char* folder) {
    DIR* listing = opendir(folder);
    if (!listing) return;
    while (const dirent* entry = readdir(listing))
        if (PageNames::isPageFile(entry->d_name)) unlink((std::string(folder) + "/" + entry->d_name).c_str());
    closedir(listing);
}

// Removes a folder with the files in it (the engine's output of one print event).
void RemoveFolder(const std::string& folder) {
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        closedir(listing);
    }
    rmdir(folder.c_str());
}

// The pages to print, each once, in the order first asked: all of them without --pages. Each
// asked page that the document lacks is named, and counted in `missing`.
std::vector<int> PagesToPrint(const Options& options, int pageCount, int& missing) {
    std::vector<int> pages;
    missing = 0;
    if (!options.pages[0]) {
        for (int page = 1; page <= pageCount; ++page)
            pages.push_back(page);
        return pages;
    }
    std::vector<int> asked;
    ParsePageList(options.pages, asked);
    int lastNamed = 0;
    for (int page : asked) {
        if (page > pageCount) {
            ++missing;
            // A range past the end is named once, by its first missing page.
            if (page != lastNamed + 1)
                std::fprintf(stderr, "kxview: %s: there is no page %d: the document has %d page%s\n",
                             options.file, page, pageCount, pageCount == 1 ? "" : "s");
            lastNamed = page;
            continue;
        }
        if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
    return pages;
}

// The range texts of the print events: the pages asked for, each once and in the order asked, with
// runs of consecutive pages written as ranges, each text within the event's field; one empty text
// (every page) without --pages.
std::vector<std::string> RangeTexts(const Options& options) {
    std::vector<int> asked, pages;
    if (!options.pages[0] || !ParsePageList(options.pages, asked)) return {""};
    for (int page : asked)
        if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    std::vector<std::string> texts;
    std::string text;
    for (size_t i = 0; i < pages.size();) {
        size_t last = i;
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        std::string item = std::to_string(pages[i]);
        if (last > i) item += "-" + std::to_string(pages[last]);
        if (!text.empty() && text.size() + 1 + item.size() >= KX_PAGE_BOUNDARY_BYTES) {
            texts.push_back(text);
            text.clear();
        }
        text += (text.empty() ? "" : ",") + item;
        i = last + 1;
    }
    texts.push_back(text);
    return texts;
}

// One print event into the scratch folder; the files it wrote move to their page names. The event
// names the file, which the print opens itself, unless the document is open already. False when
// the engine did not take it.
bool PrintRange(const Options& options, const std::string& range, const std::string& scratch,
                const PageNames& names, bool documentOpen) {
    static KxPrintEvent event;
    event = KxPrintEvent{};
    event.type = KX_EVENT_PRINT;
    event.paperSize = PaperSizeFor(options.dpi);
    event.printOptions = options.jpeg ? 0 : 2;
    if (!documentOpen) std::strncpy(event.filePath, options.file, sizeof event.filePath - 1);
    std::strncpy(event.pageBoundary, range.c_str(), sizeof event.pageBoundary - 1);
    std::strncpy(event.outputFolder, scratch.c_str(), sizeof event.outputFolder - 1);
    gSession.printAnswered = false;
    gSession.pageFiles.clear();
    const int posted = DvSetGUIEvent(&event, &OnResult);
    if (posted != KX_OK && posted != KX_BUSY) return false;
    RunUntilPrinted();
    for (const auto& file : gSession.pageFiles)
        if (std::rename(file.name.c_str(), names.of(file.page).c_str()) != 0 && !gSession.failedPage)
            gSession.failedPage = file.page;
    return true;
}

// Starts the engine with the heap the sheet needs. The print opens the file itself, so the
// document is opened beforehand only to hand the print its password.
bool StartForRender(const Options& options, bool& documentOpen) {
    Options opening = options;
    if (!options.heapMegabytes) opening.heapMegabytes = HeapForSheet(options.dpi);
    documentOpen = options.password != nullptr;
    if (documentOpen) {
        if (!OpenAndWait(opening)) return false;
        // An animated picture would keep the timer running for its next frame.
        DvPlayAniGif(0, &OnResult);
        return true;
    }
    if (const std::string why = WhyNotAFile(options.file); !why.empty()) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, why.c_str());
        return false;
    }
    impNativeSetHeapSize(opening.heapMegabytes);
    if (Initialize()) return true;
    std::fprintf(stderr, "kxview: the engine could not start\n");
    return false;
}

// Why the print wrote nothing because the document did not open, as its error word tells; empty
// when it opened.
std::string OpenFailureOfPrint(const Options& options) {
    if (gSession.pagesPrinted > 0) return {};
    switch (gSession.printError) {
        case KX_UNSUPPORTED_KIND:
        case KX_NO_FILE:
        case KX_PASSWORD_REQUIRED:
        case KX_ERROR:
            return WhyNotOpened(gSession.printError, options);
        default:
            return {};
    }
}

bool WasPrinted(int page) {
    return std::find(gSession.printedPages.begin(), gSession.printedPages.end(), page) !=
           gSession.printedPages.end();
}

// The document's page count, as far as it reaches `page`. The print's document tells it unless it
// is a flowing one, whose count closes only with its layout: the document is then opened to count,
// which a render does only when a page it asked for was not printed.
int PageCountReaching(const Options& options, int page) {
    KxConfigInfo config{};
    DvGetConfig(&config);
    if (config.totalPages > 0 && !config.backgroundLoad) return config.totalPages;
    gSession.loaded = gSession.failed = false;
    const int posted = Open(options);
    if (posted != KX_OK && posted != KX_BUSY) return 0;
    RunUntilAnswered();
    if (!gSession.loaded) return 0;
    RunWhilePagesOpen(page);
    DvGetConfig(&config);
    return config.totalPages;
}

// Names each asked page that the document lacks and each page that could not be printed; false
// when there was one. Without --pages the print ran to the document's end.
bool ReportPagesNotPrinted(const Options& options, const std::vector<int>& asked) {
    if (gSession.failedPage) {
        std::fprintf(stderr, "kxview: %s: page %d could not be drawn or written\n", options.file,
                     gSession.failedPage);
        return false;
    }
    int unprinted = 0;
    for (int page : asked)
        if (!WasPrinted(page)) unprinted = std::max(unprinted, page);
    if (asked.empty() && gSession.pagesPrinted == 0) {
        std::fprintf(stderr, "kxview: %s: the document has no page\n", options.file);
        return false;
    }
    KxConfigInfo config{};
    DvGetConfig(&config);
    int pageCount = config.backgroundLoad ? 0 : config.totalPages;
    if (unprinted)
        pageCount = PageCountReaching(options, unprinted);
    else if (!asked.empty())
        return true;
    int missing = 0;
    int notPrinted = 0;
    const std::vector<int> pages = PagesToPrint(options, pageCount, missing);
    for (int page : pages)
        notPrinted += WasPrinted(page) ? 0 : 1;
    if (notPrinted) {
        std::fprintf(stderr, "kxview: %s: %d of the %d pages were not printed\n", options.file, notPrinted,
                     static_cast<int>(pages.size()));
        return false;
    }
    return missing == 0;
}

int Render(const Options& options) {
    if (std::strlen(options.file) >= KX_PATH_BYTES || std::strlen(options.folder) >= KX_PATH_BYTES - 64) {
        std::fprintf(stderr, "kxview: the path is too long\n");
        return kExitFailed;
    }
    bool documentOpen = false;
    gSession.pagesToPrint = -1;  // the progress shown is the print's, by the pages written
    if (!StartForRender(options, documentOpen)) return kExitFailed;
    bool made = false;
    if (struct stat info{}; stat(options.folder, &info) == 0 && !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "kxview: %s: a file, not a folder\n", options.folder);
        Finalize();
        return kExitFailed;
    }
    if (!MakeFolder(options.folder, made)) {
        std::fprintf(stderr, "kxview: %s: the folder cannot be made: %s\n", options.folder,
                     std::strerror(errno));
        Finalize();
        return kExitFailed;
    }
    std::string scratch = std::string(options.folder) + "/.kxview-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "kxview: %s: the folder cannot be written: %s\n", options.folder,
                     std::strerror(errno));
        if (made) rmdir(options.folder);
        Finalize();
        return kExitFailed;
    }
    RemoveEarlierPages(options.folder);
    const PageNames names{options.folder, options.jpeg ? ".jpg" : ".png"};
    std::vector<int> asked;
    if (options.pages[0]) ParsePageList(options.pages, asked);
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    gSession.pagesToPrint = static_cast<int>(asked.size());
    bool taken = true;
    for (const std::string& range : RangeTexts(options))
        taken = taken && PrintRange(options, range, scratch, names, documentOpen);
    RemoveFolder(scratch);
    int status = kExitDone;
    if (const std::string why = OpenFailureOfPrint(options); !why.empty()) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, why.c_str());
        status = kExitFailed;
    } else if (!taken || gSession.terminated) {
        const std::string why = RanOutOfMemory() ? "the engine ran out of memory while printing; " +
                                                       LargerHeapAdvice(HeapOf(options))
                                                 : "the engine failed while printing the document";
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, why.c_str());
        status = kExitFailed;
    } else if (!ReportPagesNotPrinted(options, asked)) {
        status = kExitFailed;
    }
    WarnOfUndrawnParts(options);
    if (gSession.pagesPrinted == 0 && made) rmdir(options.folder);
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

// What a step may hold, for a step that is not understood.
const char* StepForm(const char* step) {
    if (std::strncmp(step, "page=", 5) == 0) return "the page is a number from 1";
    if (std::strncmp(step, "zoom=", 5) == 0) return "the zoom is a percentage from 1 to 65535";
    if (std::strncmp(step, "fit=", 4) == 0) return "fit is width or page";
    if (std::strncmp(step, "scroll=", 7) == 0) return "scroll is DX,DY, each from -32767 to 32767 pixels";
    if (std::strncmp(step, "rotate=", 7) == 0) return "rotate is 0, 90, 180, 270 or 360 degrees";
    if (std::strncmp(step, "find=", 5) == 0) return "find is a text of 1 to 255 bytes";
    return "not a step: the steps are page=N zoom=N fit=width|page scroll=DX,DY rotate=DEG continuous reflow "
           "find=TEXT";
}

bool StepsAreValid(char** argv, const Options& options) {
    if (std::strcmp(options.command, "view") != 0) return true;
    for (int i = 0; i < options.stepCount; ++i) {
        KxWordEvent event;
        KxSearchEvent search;
        bool isSearch = false;
        const char* step = argv[options.firstStep + i];
        if (!StepEvent(step, event, search, isSearch)) return BadValue(step, StepForm(step));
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

// Why a file cannot be written at the path, as the file system tells it.
std::string WhyNotWritable(const char* path) {
    struct stat info {};
    if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return "a folder, not a file";
    const char* slash = std::strrchr(path, '/');
    const std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    if (stat(folder.c_str(), &info) != 0) return "the folder " + folder + " does not exist";
    if (!S_ISDIR(info.st_mode)) return folder + " is a file, not a folder";
    if (access(folder.c_str(), W_OK) != 0)
        return "the folder " + folder + " cannot be written: " + std::strerror(errno);
    if (access(path, F_OK) == 0 && access(path, W_OK) != 0)
        return std::string("the file cannot be written: ") + std::strerror(errno);
    return "the engine could not write the picture";
}

// Why the view failed: the engine failed, or the heap could not hold the document as read or drawn
// (the engine answers alike for both, on the screen it could not draw).
std::string WhyViewFailed(const Options& options) {
    if (gSession.terminated && gSession.terminateError != KX_ERROR)
        return "the engine failed while drawing the document";
    return "the engine ran out of memory while drawing the screen or reading the document; " +
           LargerHeapAdvice(HeapOf(options)) + ", or a smaller --screen";
}

int View(char** argv, const Options& options) {
    if (!OpenAndWait(options, options.screenWidth, options.screenHeight)) return kExitFailed;
    // The capture is a still: an animated picture stays on its first frame, or the engine would
    // keep the timer running for the next one for as long as kxview ticks.
    DvPlayAniGif(0, &OnResult);
    RunUntilIdle();
    // A document that the heap could not read, or whose first screen it could not draw, says so
    // alone: every step would fail for the same want.
    if (gSession.terminated || RanOutOfMemory()) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyViewFailed(options).c_str());
        Finalize();
        return kExitFailed;
    }
    int status = kExitDone;
    for (int i = 0; i < options.stepCount; ++i) {
        const char* step = argv[options.firstStep + i];
        KxWordEvent event;
        static KxSearchEvent search;
        bool isSearch = false;
        StepEvent(step, event, search, isSearch);
        if (event.type == kGoToPageEvent) {
            KxConfigInfo config{};
            DvGetConfig(&config);
            if (event.words[0] > config.totalPages) {
                std::fprintf(stderr, "kxview: %s: there is no page %d: the document has %d page%s\n", step,
                             event.words[0], config.totalPages, config.totalPages == 1 ? "" : "s");
                status = kExitFailed;
                continue;
            }
        }
        gSession.searchAnswer = -1;
        const int code = isSearch ? DvSetGUIEvent(&search, &OnResult) : DvSetGUIEvent(&event, &OnResult);
        if (code != KX_OK) std::fprintf(stderr, "kxview: %s: %s\n", step, WhyRefused(code));
        RunUntilIdle();
        constexpr int kSearchNotFound = 0, kSearchedThrough = 16;
        if (isSearch &&
            (gSession.searchAnswer == kSearchNotFound || gSession.searchAnswer == kSearchedThrough))
            std::fprintf(stderr, "kxview: %s: not found\n", step);
    }
    if (gSession.terminated || RanOutOfMemory()) {
        std::fprintf(stderr, "kxview: %s: %s\n", options.file, WhyViewFailed(options).c_str());
        Finalize();
        return kExitFailed;
    }
    WarnOfUndrawnParts(options);
    static char output[KX_PATH_BYTES];
    std::strncpy(output, options.output, sizeof output - 1);
    int32_t width = 0, height = 0;
    DvSaveScreenCapture(nullptr, &width, &height);
    if (width <= 0 || height <= 0 ||
        DvSaveScreenCaptureEx(output, kScreenCapturePng, 0, 0, width, height) != 1) {
        std::fprintf(stderr, "kxview: %s: the screen could not be written: %s\n", options.output,
                     WhyNotWritable(options.output).c_str());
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
    if (argc >= 2 && !known) {
        std::fprintf(stderr,
                     "kxview: %s: not a command: the commands are render, info, text and view (kxview --help "
                     "shows how to call them)\n",
                     argv[1]);
        return kExitUsage;
    }
    bool named = false;
    if (!known || !ParseOptions(argc, argv, options, named) || !StepsAreValid(argv, options)) {
        if (!named) PrintUsage(stderr);
        return kExitUsage;
    }
    if (std::strcmp(options.command, "render") == 0) return Render(options);
    if (std::strcmp(options.command, "text") == 0) return Text(options);
    if (std::strcmp(options.command, "view") == 0) return View(argv, options);
    return Info(options);
}
