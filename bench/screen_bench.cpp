// What a person waits for, file by file, on a 1080 x 1920 screen with the default heap: the time
// from the open to the first screen, the time from a turn to the next page until it shows, and
// the longest single timer tick on the way. A tick should end within its slice: one that passes
// the engine's base slice by more than kTickOverrunMs is counted, for a yield point is missing
// there (or the time goes inside a library that cannot yield).
//
// The files are fixtures written here and the project's samples, and, when the corpus is beside
// the project, the corpus files marked as benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/task.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/test_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1080, kScreenHeight = 1920, kDpi = 320;
constexpr uint16_t kGoToPageEvent = 11;
constexpr long kMostTicks = 1'000'000;
constexpr double kTickOverrunMs = 100;
constexpr int kFixturePages = 20;

struct Watch {
    bool timerRunning = false;
    bool loaded = false;
    bool failed = false;
    long screens = 0;
    double longestTickMs = 0;
    long overrunTicks = 0;
};
Watch gWatch;

void Listener(const KxResultEvent* result) {
    switch (result->nType) {
        case KX_RESULT_TIMER_START:
            gWatch.timerRunning = true;
            break;
        case KX_RESULT_TIMER_STOP:
            gWatch.timerRunning = false;
            break;
        case KX_RESULT_LOAD_COMPLETE:
            gWatch.loaded = true;
            break;
        case KX_RESULT_LOAD_FAIL:
        case KX_RESULT_TERMINATE:
            gWatch.failed = true;
            break;
        case KX_RESULT_DRAW_BITMAP:
            ++gWatch.screens;
            break;
        default:
            break;
    }
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double BaseSliceMs() {
    return kx::TickSlice(0, /*backgroundLoading=*/false, /*reducedFrame=*/false);
}

// Ticks back to back, as a host's timer would with nothing else to do, until `done` holds or
// the engine stops its timer; true when `done` held.
template <typename Done>
bool TickUntil(Done done) {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (long i = 0; i < kMostTicks && gWatch.timerRunning && !gWatch.failed; ++i) {
        if (done()) return true;
        const Clock::time_point start = Clock::now();
        DvSetGUIEvent(&tick, &Listener);
        const double tickMs = MillisecondsSince(start);
        gWatch.longestTickMs = std::max(gWatch.longestTickMs, tickMs);
        if (tickMs > BaseSliceMs() + kTickOverrunMs) ++gWatch.overrunTicks;
    }
    return done();
}

void TickUntilIdle() {
    TickUntil([] { return false; });
}

// Opens the file and waits for its first screen; the milliseconds it took, or a negative number
// when the file did not open or showed nothing.
double OpenToFirstScreen(const std::filesystem::path& file) {
    kx::test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener);
    const Clock::time_point start = Clock::now();
    if (kx::test::OpenDocument(file, &Listener) != KX_OK) return -1;
    const bool shown = TickUntil([] { return gWatch.screens > 0; });
    const double ms = MillisecondsSince(start);
    return shown && !gWatch.failed ? ms : -1;
}

// Turns to the second page and waits until it shows; negative when the turn was refused.
double TurnToSecondPage() {
    const long before = gWatch.screens;
    KxWordEvent turn{.type = kGoToPageEvent, .parameter = 0, .words = {2, 0, 0}};
    const Clock::time_point start = Clock::now();
    if (DvSetGUIEvent(&turn, &Listener) != KX_OK) return -1;
    const bool shown = TickUntil([before] { return gWatch.screens > before; });
    const double ms = MillisecondsSince(start);
    return shown ? ms : -1;
}

void Finalize() {
    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, &Listener);
}

void ShowAndTurn(benchmark::State& state, const std::filesystem::path& file, int pages) {
    for (auto _ : state) {
        gWatch = Watch{};
        const double firstScreen = OpenToFirstScreen(file);
        if (firstScreen < 0) {
            Finalize();
            state.SkipWithError("the file did not open to a screen");
            return;
        }
        TickUntilIdle();
        state.counters["first_screen_ms"] = firstScreen;
        if (pages > 1) {
            const double turn = TurnToSecondPage();
            if (turn >= 0) state.counters["page_turn_ms"] = turn;
            TickUntilIdle();
        }
        Finalize();
        state.counters["longest_tick_ms"] = gWatch.longestTickMs;
        state.counters["overrun_ticks"] = double(gWatch.overrunTicks);
    }
}

struct BenchFile {
    std::string name;
    std::filesystem::path path;
    int pages = 1;
};

std::filesystem::path WriteFixturePdf() {
    const auto path = std::filesystem::temp_directory_path() / "kx_screen_bench.pdf";
    return kx::test::WriteRectanglesPdf(path, kFixturePages) ? path : std::filesystem::path();
}

// The corpus rows whose benchmark column says yes: file, pages, ..., benchmark.
std::vector<BenchFile> CorpusBenchmarks() {
    std::vector<BenchFile> files;
    const auto corpus = kx::test::CorpusDir();
    if (!corpus) return files;
    std::ifstream index(*corpus / "index.tsv");
    std::string line;
    std::getline(index, line);
    constexpr int kFileColumn = 0, kPagesColumn = 1, kBenchmarkColumn = 4;
    while (std::getline(index, line)) {
        std::vector<std::string> columns;
        std::stringstream row(line);
        for (std::string column; std::getline(row, column, '\t');)
            columns.push_back(column);
        if (int(columns.size()) <= kBenchmarkColumn || columns[kBenchmarkColumn] != "yes") continue;
        // Word files have no reader yet.
        if (columns[kFileColumn].starts_with("doc")) continue;
        files.push_back({.name = columns[kFileColumn],
                         .path = *corpus / columns[kFileColumn],
                         .pages = std::atoi(columns[kPagesColumn].c_str())});
    }
    return files;
}

bool RegisterFiles() {
    setenv("KX_SOURCE_DIR", KX_BENCH_SOURCE_DIR, /*overwrite=*/0);
    std::vector<BenchFile> files = {
        {.name = "fixture/rectangles.pdf", .path = WriteFixturePdf(), .pages = kFixturePages},
        {.name = "samples/stripes.png", .path = kx::test::SourceDir() / "samples" / "stripes.png"},
    };
    for (BenchFile& file : CorpusBenchmarks())
        files.push_back(std::move(file));
    for (const BenchFile& file : files)
        benchmark::RegisterBenchmark(("ShowAndTurn/" + file.name).c_str(), ShowAndTurn, file.path, file.pages)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}
const bool gRegistered = RegisterFiles();

}  // namespace
