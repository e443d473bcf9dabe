// The resident memory a PDF's first page costs, as a host opens it on a phone's screen and as it
// prints it to a file at 150 dpi: page 1 of a page of two paragraphs, of a scanned page and of a page
// of many fonts, each in a process of its own, so that one file's peak is not another's. The figures
// are the process's peak and what the page added to the process as it stood once the engine had
// started.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/test_paths.h"

namespace {

constexpr int kScreenWidth = 1080, kScreenHeight = 1920, kDpi = 320;
constexpr double kKiBPerMiB = 1024.0;
constexpr int kPaper150Dpi = 3;
constexpr int kPngFiles = 2;

enum class Road { Shown, Printed };

bool gTimer = false, gShown = false, gPrinted = false;  // gShown: the open or the print has ended

void Listener(const KxResultEvent* result) {
    kx::test::TrackTimer(result, gTimer);
    if (result->nType == KX_RESULT_LOAD_COMPLETE || result->nType == KX_RESULT_LOAD_FAIL) gShown = true;
    if (result->nType == KX_RESULT_PRINT) {
        const auto* print = static_cast<const _tagVELLPRINTRESULT*>(result->payload);
        const unsigned report = static_cast<uint32_t>(print->status) >> KX_PRINT_REPORT_SHIFT;
        // The count ends the job: one file written is page 1 printed.
        if (report & KX_PRINT_REPORTS_COUNT) {
            gPrinted = (print->status & KX_PRINT_VALUE_MASK) == 1;
            gShown = true;
        }
    }
}

// Asks for page 1 of `path` as a PNG file in the temporary folder.
void PrintFirstPage(const std::filesystem::path& path) {
    KxPrintEvent print{};
    print.type = KX_EVENT_PRINT;
    print.paperSize = kPaper150Dpi;
    print.printOptions = kPngFiles;
    print.firstPage = print.lastPage = 1;
    path.string().copy(print.filePath, sizeof print.filePath - 1);
    std::filesystem::temp_directory_path().string().copy(print.outputFolder, sizeof print.outputFolder - 1);
    DvSetGUIEvent(&print, &Listener);
}

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when it cannot be read.
long StatusKiB(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long value = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::atol(line + length + 1);
    std::fclose(status);
    return value;
}

struct Figures {
    long startKiB = 0, peakKiB = 0;
    bool shown = false;
};

// Runs in the child: page 1 of `path` shown or printed, and the figures of this process.
Figures DrawFirstPage(const std::filesystem::path& path, Road road) {
    Figures figures;
    kx::test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener);
    figures.startKiB = StatusKiB("VmRSS");
    if (road == Road::Shown)
        kx::test::OpenDocument(path, &Listener);
    else
        PrintFirstPage(path);
    for (int ticks = 0; ticks < 100000 && gTimer && !gShown; ++ticks) {
        KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
        DvSetGUIEvent(&tick, &Listener);
    }
    figures.shown = road == Road::Shown ? gShown : gPrinted;
    figures.peakKiB = StatusKiB("VmHWM");
    kx::test::FinalizeEngine(&Listener);
    if (road == Road::Printed) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::temp_directory_path() / "printimg_0001.png", ignored);
    }
    return figures;
}

void FirstPagePeakMemory(benchmark::State& state, const std::filesystem::path& path, Road road) {
    if (path.empty() || !std::filesystem::exists(path)) {
        state.SkipWithError("the file is missing");
        return;
    }
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            const Figures figures = DrawFirstPage(path, road);
            const bool written = write(channel[1], &figures, sizeof figures) == sizeof figures;
            _exit(written ? 0 : 1);
        }
        close(channel[1]);
        Figures figures;
        const bool read = child > 0 && ::read(channel[0], &figures, sizeof figures) == sizeof figures;
        close(channel[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        if (!read || !figures.shown) {
            state.SkipWithError("page 1 did not show");
            return;
        }
        state.counters["peak_MiB"] = figures.peakKiB / kKiBPerMiB;
        state.counters["page_MiB"] = (figures.peakKiB - figures.startKiB) / kKiBPerMiB;
    }
}

std::filesystem::path WriteParagraphsPdf() {
    const auto path = std::filesystem::temp_directory_path() / "kx_pdf_memory_paragraphs.pdf";
    const std::vector<std::string> lines = {
        "A page of two short paragraphs in one standard face, as a letter or a note is written,",
        "with nothing else on it: what any PDF page costs before its pictures and fonts.",
        "",
        "The second paragraph follows a blank line and ends the page.",
    };
    return kx::test::WriteTextPdf(path, lines) ? path : std::filesystem::path();
}

std::filesystem::path CorpusFile(const char* name) {
    const auto corpus = kx::test::CorpusDir();
    return corpus ? *corpus / name : std::filesystem::path();
}

bool RegisterFiles() {
    setenv("KX_SOURCE_DIR", KX_BENCH_SOURCE_DIR, /*overwrite=*/0);
    const struct {
        const char* name;
        std::filesystem::path path;
    } files[] = {
        {"paragraphs", WriteParagraphsPdf()},
        {"scanned", CorpusFile("pdf/a1977-backus-p21.pdf")},
        {"many-fonts", CorpusFile("pdf/issue13211.pdf")},
    };
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"FirstPagePeakMemory/", Road::Shown}, {"FirstPagePrintPeakMemory/", Road::Printed}};
    for (const auto& road : roads)
        for (const auto& file : files)
            benchmark::RegisterBenchmark((road.name + std::string(file.name)).c_str(), FirstPagePeakMemory,
                                         file.path, road.road)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    return true;
}
const bool gRegistered = RegisterFiles();

}  // namespace
