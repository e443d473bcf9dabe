// A plain text through the word-processing engine: the first page of a long text is ready about as
// soon as that of a short one, laying out a document grows with its pages, and the heap that 2,000
// pages take stays inside the engine's default 60 MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/heap.h"
#include "base/zem_try.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/wp_engine.h"

namespace kx {
namespace {

constexpr size_t kDefaultHeap = size_t{60} << 20;
// One-line paragraphs to a page of the default page setup.
constexpr int kLinesPerPage = 46;

std::string TextPath(int pages) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kx-bench-text-" + std::to_string(pages) + ".txt");
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= pages * kLinesPerPage; ++i)
            out << "Line " << i << " of a plain text that fills one line of a page.\r\n";
    }
    return path.string();
}

// Opening the text and handing out its first page.
void FirstPage(benchmark::State& state) {
    const std::string path = TextPath(int(state.range(0)));
    CreateEngineHeap(kDefaultHeap);
    for (auto _ : state) {
        RenderedPage page;
        benchmark::DoNotOptimize(LoadWpPage(0, path.c_str(), 1, page));
        state.PauseTiming();
        page = {};
        DestroyWpEngine();
        state.ResumeTiming();
    }
    DestroyEngineHeap();
}

// Opening the text and laying it out to its end, as a request for the last page does, in a heap of
// the second argument's megabytes; the heap it then holds is reported.
void WholeLayout(benchmark::State& state) {
    const std::string path = TextPath(int(state.range(0)));
    const size_t heapLimit = size_t(state.range(1)) << 20;
    CreateEngineHeap(heapLimit);
    size_t heap = 0;
    int32_t pages = 0;
    for (auto _ : state) {
        bool laidOut = false;
        // A heap that runs dry raises; the run then says so instead of ending the process.
        CatchInitialisation([&] {
            RenderedPage first;
            RenderedPage last;
            laidOut = LoadWpPage(0, path.c_str(), 1, first) && LoadWpPage(0, path.c_str(), kWpLastPage, last);
        });
        state.PauseTiming();
        if (!laidOut) {
            state.SkipWithError("the text was not laid out to its end inside the heap");
            DestroyWpEngine();
            break;
        }
        heap = GetHeapUsed();
        pages = gWpEngine && gWpEngine->document() ? gWpEngine->document()->pages->count() : 0;
        DestroyWpEngine();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["heapMB"] = double(heap) / double(1 << 20);
    state.counters["heapLimitMB"] = double(heapLimit) / double(1 << 20);
    DestroyEngineHeap();
}

BENCHMARK(FirstPage)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);
// The default heap, and room enough to see how the time grows.
BENCHMARK(WholeLayout)
    ->Args({200, 60})
    ->Args({2000, 60})
    ->Args({2000, 256})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace kx
