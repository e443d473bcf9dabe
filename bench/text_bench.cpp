// A 1080 x 1920 screen of text whose glyphs are already cached: 60 lines of 60 characters at
// 24 pixels, drawn through the device context. The screen must take under 5 ms.
#include <benchmark/benchmark.h>

#include "base/heap.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr int kLines = 60;
// 1920 / 60 gives 32 pixels a line, so 24-pixel text fits without overlap and the last line, at 59
// * 32 = 1888, ends exactly at the bottom edge.
constexpr int kLineHeight = kScreenHeight / kLines;
constexpr size_t kBenchHeap = size_t{1} << 28;

FontSources InstalledFaces() {
    FontSources s;
    s.gothic = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    s.slots[1] = s.gothic;
    // Liberation Sans has no Hangul, so the three Korean letters of the drawn line need this face.
    // The post-increment stores at the old count and then includes the entry in it.
    s.system[s.systemCount++] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    return s;
}

void CachedTextScreen(benchmark::State& state) {
    CreateEngineHeap(kBenchHeap);
    if (!CreateFontEngine(InstalledFaces())) {
        state.SkipWithError("no faces");
        return;
    }
    {
        // The block ends the lives of the bitmap, context and style before the font engine is
        // destroyed.
        DibPtr screen = CreateDib(kScreenWidth, kScreenHeight);
        DeviceContext dc;
        dc.SelectBitmap(screen);
        TextStyleState style;
        style.SetFaceName(u"Arial");
        style.SetFont(24, false, 0, 0, false, -1, 0, 0);
        dc.SelectTextStyle(&style);
        const std::u16string_view line =
            u"The quick brown fox jumps over the lazy dog, 0123456789 \uD55C\uAD6D\uC5B4.";
        dc.TextOut(line, 0, 0);  // fills the cache
        for (auto _ : state) {
            for (int i = 0; i < kLines; ++i)
                dc.TextOut(line, 8, i * kLineHeight);
            benchmark::ClobberMemory();
        }
        // The line is 60 UTF-16 units long, so one iteration counts 60 * 60 = 3,600 items.
        state.SetItemsProcessed(int64_t(state.iterations()) * kLines * int64_t(line.size()));
        // The context was given the address of a local that is destroyed before it, so the style
        // is deselected first.
        dc.SelectTextStyle(nullptr);
    }
    DestroyFontEngine();
}

BENCHMARK(CachedTextScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
