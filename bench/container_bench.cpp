// Appending to each container costs the same per element at every length: growth is geometric.
#include <benchmark/benchmark.h>

#include "base/heap.h"
#include "base/linked_list.h"
#include "base/ptr_vector.h"
#include "base/typed_array.h"
#include "base/wstring.h"

namespace kx {
namespace {

// Fills an empty container to a set length on each timed pass, once for each of four container
// types, and fits the measured times to a straight line. Each function creates the engine heap
// before its loop, outside the timing, and reports the length for the fit after it.
constexpr size_t kBenchHeap = size_t{1} << 30;

void TypedArrayAppend(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    for (auto _ : state) {
        // Declared inside the loop so that each pass grows from empty; construction and
        // destruction are timed too.
        U32Array array;
        for (int64_t i = 0; i < state.range(0); ++i)
            array.Append(static_cast<uint32_t>(i));
        benchmark::DoNotOptimize(array.Data());
    }
    // The fit takes elements per pass as its N, not the number of passes.
    state.SetComplexityN(state.range(0));
}

void PtrVectorAppend(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    for (auto _ : state) {
        PtrVector vector;
        // The vector's own address is just a handy non-null value; nothing here reads through it.
        for (int64_t i = 0; i < state.range(0); ++i)
            vector.Append(&vector);
        benchmark::DoNotOptimize(vector.Count());
    }
    state.SetComplexityN(state.range(0));
}

void LinkedListAppend(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    for (auto _ : state) {
        LinkedList list;
        for (int64_t i = 0; i < state.range(0); ++i)
            list.Append(&list);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetComplexityN(state.range(0));
}

void WStringAppendChar(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    for (auto _ : state) {
        WString text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text.AppendChar(u'a');
        // Marks the result as used, so the compiler cannot discard it as dead.
        benchmark::DoNotOptimize(text.Length());
    }
    state.SetComplexityN(state.range(0));
}

// With multiplier 8 the lengths are 1024, 4096, 32768, 262144, 2097152 and 4194304: both ends and
// the powers of 8 between.
constexpr int64_t kFewest = 1 << 10;
constexpr int64_t kMost = 1 << 22;

BENCHMARK(TypedArrayAppend)->RangeMultiplier(8)->Range(kFewest, kMost)->Complexity(benchmark::oN);
BENCHMARK(PtrVectorAppend)->RangeMultiplier(8)->Range(kFewest, kMost)->Complexity(benchmark::oN);
BENCHMARK(LinkedListAppend)->RangeMultiplier(8)->Range(kFewest, kMost)->Complexity(benchmark::oN);
BENCHMARK(WStringAppendChar)->RangeMultiplier(8)->Range(kFewest, kMost)->Complexity(benchmark::oN);

}  // namespace
}  // namespace kx
