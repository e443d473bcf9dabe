// Scrolling through a 101-page PDF in continuous layout and back, on a 1080 x 1920 screen with
// the default heap: every page scrolls in, is drawn and scrolls out again. The engine must stay
// inside its heap all the way, and a second sweep must not grow the process beyond the first:
// what a page took is given back when it leaves the layout.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/heap.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"

namespace {

constexpr int kScreenWidth = 1080, kScreenHeight = 1920, kDpi = 320;
constexpr int kPages = 101;
constexpr int kDragPixels = kScreenHeight / 2;
constexpr int kMostDrags = 20000;
constexpr double kMiB = 1024.0 * 1024.0;
// What a sweep may add to the process once the first has run: allocator slack, not pages.
constexpr double kAllowedGrowthMiB = 8;

bool gTimer = false;

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_TIMER_START) gTimer = true;
    if (result->nType == KX_RESULT_TIMER_STOP) gTimer = false;
}

void RunTimer() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 100000 && gTimer; ++i)
        DvSetGUIEvent(&tick, &Listener);
}

void Send(uint16_t type, int32_t w0 = 0, int32_t w1 = 0, int32_t w2 = 0) {
    KxWordEvent event{.type = type, .parameter = 0, .words = {w0, w1, w2}};
    DvSetGUIEvent(&event, &Listener);
    RunTimer();
}

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / kMiB;
}

struct Sweep {
    size_t peakHeap = 0;
    bool overHeap = false;
    bool reachedEnd = false;
};

// Drags until the view can go no further that way; dy < 0 moves on through the document.
void DragToTheEnd(int dy, Sweep& sweep) {
    const int wanted = dy < 0 ? KX_SCROLL_DOWN : KX_SCROLL_UP;
    for (int i = 0; i < kMostDrags; ++i) {
        KxConfigInfo config{};
        DvGetConfig(&config);
        if (!(config.scrollFlags & wanted)) {
            sweep.reachedEnd = sweep.reachedEnd || config.currentPage == (dy < 0 ? kPages : 1);
            return;
        }
        Send(27, 0, 0, dy);
        sweep.peakHeap = std::max(sweep.peakHeap, kx::GetHeapUsed());
        sweep.overHeap = sweep.overHeap || kx::GetHeapUsed() > kx::GetHeapLimit();
    }
}

void SweepAHundredAndOnePages(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "kx_page_sweep_bench.pdf";
    if (!kx::test::WriteRectanglesPdf(path, kPages)) {
        state.SkipWithError("the PDF could not be written");
        return;
    }
    kx::test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener);
    kx::test::OpenDocument(path, &Listener);
    RunTimer();
    constexpr uint16_t kLayoutMode = 56, kContinuous = 1, kFitWidth = 16;
    Send(kLayoutMode, kContinuous);
    Send(kFitWidth);

    Sweep sweep;
    double afterFirst = 0;
    int sweeps = 0;
    for (auto _ : state) {
        DragToTheEnd(-kDragPixels, sweep);
        DragToTheEnd(kDragPixels, sweep);
        if (++sweeps == 1) afterFirst = ResidentMiB();
    }
    const double growth = ResidentMiB() - afterFirst;
    state.counters["heap_peak_MiB"] = double(sweep.peakHeap) / kMiB;
    state.counters["heap_limit_MiB"] = double(kx::GetHeapLimit()) / kMiB;
    state.counters["rss_growth_MiB"] = growth;
    state.counters["rss_MiB"] = ResidentMiB();
    if (!sweep.reachedEnd) state.SkipWithError("the sweep did not reach both ends");
    if (sweep.overHeap) state.SkipWithError("the engine went past its heap");
    if (sweeps > 1 && growth > kAllowedGrowthMiB) state.SkipWithError("a second sweep grew the process");
    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, &Listener);
    std::filesystem::remove(path);
}
BENCHMARK(SweepAHundredAndOnePages)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
