// A scroll over tiles already drawn, on a 1080 x 1920 screen with the default heap: the host's
// drag event, the request, the composition of the screen and its delivery, all of it. The
// document is a picture larger than the screen, zoomed in; the drag goes back and forth so that
// every step stays over drawn tiles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"

namespace {

constexpr int kScreenWidth = 1080, kScreenHeight = 1920, kDpi = 320;
bool gTimer = false;
long gScreens = 0;

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_TIMER_START) gTimer = true;
    if (result->nType == KX_RESULT_TIMER_STOP) gTimer = false;
    if (result->nType == KX_RESULT_DRAW_BITMAP) ++gScreens;
}

void RunTimer() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 100000 && gTimer; ++i)
        DvSetGUIEvent(&tick, &Listener);
}

void Send(uint16_t type, uint16_t parameter, int32_t w1 = 0, int32_t w2 = 0) {
    KxWordEvent event{.type = type, .parameter = parameter, .words = {0, w1, w2}};
    DvSetGUIEvent(&event, &Listener);
    RunTimer();
}

std::filesystem::path WritePicture() {
    constexpr int kWidth = 2400, kHeight = 3600;
    kx::DibPtr dib = kx::CreateDib(kWidth, kHeight, 16);
    for (int y = 0; y < kHeight; ++y) {
        uint16_t* row = kx::DibRow16(*dib, y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = static_cast<uint16_t>((x / 40 * 2113 + y / 40 * 719) & 0xFFFF);
    }
    const auto path = std::filesystem::temp_directory_path() / "kx_scroll_bench.png";
    kx::SaveDibAsPng(path.c_str(), dib.get());
    return path;
}

void ScrollOverDrawnTiles(benchmark::State& state) {
    const std::filesystem::path path = WritePicture();
    kx::test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener);
    kx::test::OpenDocument(path, &Listener);
    RunTimer();
    constexpr uint16_t kZoomTo = 14, kDrag = 27;
    Send(kZoomTo, 150);
    Send(kDrag, 0, -200, -400);  // away from the edges
    int direction = 1;
    const long before = gScreens;
    for (auto _ : state) {
        Send(kDrag, 0, 0, 12 * direction);
        direction = -direction;
    }
    if (gScreens == before) state.SkipWithError("the scroll drew nothing");
    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, &Listener);
    std::filesystem::remove(path);
}
BENCHMARK(ScrollOverDrawnTiles)->Unit(benchmark::kMillisecond);

}  // namespace
