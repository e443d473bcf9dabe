// The word-processing model stays linear as documents grow: interning character runs costs the same
// per run at any number of distinct formats, and finding a frame by id the same at any list length.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/heap.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/text_attr.h"

namespace kx {
namespace {

constexpr size_t kBenchHeap = size_t{1} << 30;
// Runs per distinct format, and a stride that makes neighbouring runs differ.
constexpr int64_t kRunsPerFormat = 100;
constexpr int64_t kStride = 7919;

void InternRuns(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    const int64_t runs = state.range(0);
    const int64_t formats = runs / kRunsPerFormat;
    for (auto _ : state) {
        auto table = std::make_unique<TextAttrTable>();
        TextAttr attr;
        for (int64_t i = 0; i < runs; ++i) {
            attr.color = static_cast<uint32_t>((i * kStride) % formats);
            benchmark::DoNotOptimize(table->intern(attr));
        }
    }
    state.SetComplexityN(runs);
}

// Frames are looked up in the order of their ids (the order in which text meets its anchors), or
// scattered over the list.
void FindFrames(benchmark::State& state, int64_t stride) {
    CreateEngineHeap(kBenchHeap);
    const int64_t frames = state.range(0);
    FrameList list;
    for (int64_t i = 1; i <= frames; ++i) {
        auto frame = std::make_unique<FrameNode>(FrameKind::TextBox);
        frame->setId(static_cast<int32_t>(i));
        list.insertOrdered(frame.release(), kAppendOrderKey);
    }
    // The order is worked out beforehand, so that the loop times the lookups and not its divisions.
    std::vector<int32_t> order(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        order[static_cast<size_t>(i)] = static_cast<int32_t>((i * stride) % frames + 1);
    for (auto _ : state) {
        for (const int32_t id : order)
            benchmark::DoNotOptimize(list.findById(id));
    }
    state.SetComplexityN(frames);
}

// The same reads from a bare array of as many pointers: what the memory costs with no map at all.
void ReadScatteredPointers(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<const void*> slots(static_cast<size_t>(n) + 1, &state);
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = static_cast<int32_t>((i * kStride) % n + 1);
    for (auto _ : state) {
        for (const int32_t i : order)
            benchmark::DoNotOptimize(slots[static_cast<size_t>(i)]);
    }
    state.SetComplexityN(n);
}

void FindFramesById(benchmark::State& state) {
    FindFrames(state, 1);
}

void FindScatteredFramesById(benchmark::State& state) {
    FindFrames(state, kStride);
}

// A thousand formats fit a core's first-level cache and three thousand do not: the cost per run
// steps up once between the first two sizes and stays nearly flat after them.
BENCHMARK(InternRuns)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FindFramesById)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
// A million frames show the growth once the index has left the cache at 100,000 as well.
BENCHMARK(FindScatteredFramesById)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadScatteredPointers)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
