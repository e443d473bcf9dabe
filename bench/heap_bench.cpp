// Small blocks allocated and freed while a million others stay live, against the C
// library's allocator doing the same; and appending to a heap vector, whose cost per
// element must stay flat as it grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "base/allocator.h"
#include "base/heap.h"

namespace kx {
namespace {

constexpr size_t kLiveBlocks = 1'000'000;
constexpr size_t kBenchHeap = size_t{1} << 30;

size_t SmallSize(uint32_t random) {
    return 16 + random % 8 * 8;
}

struct Churn {
    std::vector<void*> live;
    std::vector<uint32_t> picks;
};

template <class Allocate, class Release>
void RunChurn(benchmark::State& state, Allocate allocate, Release release) {
    std::mt19937 random(1);
    Churn churn;
    churn.live.reserve(kLiveBlocks);
    for (size_t i = 0; i < kLiveBlocks; ++i)
        churn.live.push_back(allocate(SmallSize(random())));
    for (int i = 0; i < 4096; ++i)
        churn.picks.push_back(random());
    size_t next = 0;
    for (auto _ : state) {
        const uint32_t pick = churn.picks[next++ & 4095];
        void*& slot = churn.live[pick % kLiveBlocks];
        release(slot);
        slot = allocate(SmallSize(pick >> 8));
        benchmark::DoNotOptimize(slot);
    }
    for (void* p : churn.live)
        release(p);
}

void BM_EngineHeapChurn(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    RunChurn(state, MemAlloc, MemFree);
    DestroyEngineHeap();
}
BENCHMARK(BM_EngineHeapChurn);

void BM_MallocChurn(benchmark::State& state) {
    RunChurn(state, std::malloc, std::free);
}
BENCHMARK(BM_MallocChurn);

void BM_VectorAppend(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    for (auto _ : state) {
        Vector<int> numbers;
        for (int64_t i = 0; i < state.range(0); ++i)
            numbers.push_back(static_cast<int>(i));
        benchmark::DoNotOptimize(numbers.data());
    }
    state.SetComplexityN(state.range(0));
    DestroyEngineHeap();
}
BENCHMARK(BM_VectorAppend)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oN);

}  // namespace
}  // namespace kx
