// An opaque fill of a whole 1080 x 1920 screen, directly and through the rasteriser and the brush,
// against memset of the same bytes: opaque spans must become row fills or row copies.
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/heap.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/raster/raster_state.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr size_t kBenchHeap = size_t{1} << 28;

void MemsetScreen(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    DibPtr screen = CreateDib(kScreenWidth, kScreenHeight);
    uint8_t* pixels = GetDibBits(*screen);
    const size_t bytes = GetDibImageSize(*screen);
    int value = 0;
    for (auto _ : state) {
        std::memset(pixels, ++value & 0xFF, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void FillScreen(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    DibPtr screen = CreateDib(kScreenWidth, kScreenHeight);
    DeviceContext dc;
    dc.SelectBitmap(screen);
    Brush brush(30, 60, 90);
    dc.SelectBrush(&brush);
    Rasterizer& ras = dc.raster().rasterizer;
    for (auto _ : state) {
        ras.MoveTo(0, 0);
        ras.LineTo(kScreenWidth, 0);
        ras.LineTo(kScreenWidth, kScreenHeight);
        ras.LineTo(0, kScreenHeight);
        ras.ClosePolygon();
        dc.FillWithBrush(0, 0, kScreenWidth, kScreenHeight, false);
        benchmark::ClobberMemory();
    }
    dc.SelectBrush(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetDibImageSize(*screen)));
}

// The direct fill of an inclusive rectangle: one row written, the others copied from it.
void FillRectRgbScreen(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    DibPtr screen = CreateDib(kScreenWidth, kScreenHeight);
    DeviceContext dc;
    dc.SelectBitmap(screen);
    for (auto _ : state) {
        dc.FillRectRgb(nullptr, 0, 1, kScreenWidth - 1, kScreenHeight - 1, 30, 60, 90);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetDibImageSize(*screen)));
}

// A solid rectangle on whole pixels, painted without the rasteriser.
void FillAlignedRectScreen(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    DibPtr screen = CreateDib(kScreenWidth, kScreenHeight);
    DeviceContext dc;
    dc.SelectBitmap(screen);
    for (auto _ : state) {
        dc.raster().FillAlignedRect(0, 0, kScreenWidth, kScreenHeight, {30, 60, 90}, 255);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetDibImageSize(*screen)));
}

// The same rectangle through the drawing operation with a solid brush.
void FillRectScreen(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    DibPtr screen = CreateDib(kScreenWidth, kScreenHeight);
    DeviceContext dc;
    dc.SelectBitmap(screen);
    Brush brush(30, 60, 90);
    dc.SelectBrush(&brush);
    for (auto _ : state) {
        dc.FillRect(0, 0, kScreenWidth, kScreenHeight);
        benchmark::ClobberMemory();
    }
    dc.SelectBrush(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetDibImageSize(*screen)));
}

BENCHMARK(MemsetScreen);
BENCHMARK(FillAlignedRectScreen);
BENCHMARK(FillRectScreen);
BENCHMARK(FillRectRgbScreen);
BENCHMARK(FillScreen);

}  // namespace
}  // namespace kx
