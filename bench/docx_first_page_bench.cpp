// A Word document opened as a host opens it, on a phone's screen with the default heap: the time
// until its first page shows, for a document of two pages and for one of about two hundred. Only
// the first pages are read and laid out before page 1 shows, so the two stay close; what grows
// with the length is the quick scan of the main part for its sections.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/long_docx.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"

namespace {

// One-line paragraphs to a page of the default page setup.
constexpr int kParagraphsPerPage = 58;

bool gTimer = false, gShown = false;

void Listener(const KxResultEvent* result) {
    kx::test::TrackTimer(result, gTimer);
    if (result->nType == KX_RESULT_LOAD_COMPLETE || result->nType == KX_RESULT_LOAD_FAIL) gShown = true;
}

std::filesystem::path DocxPath(int pages) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kx-bench-docx-" + std::to_string(pages) + ".docx");
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        out << kx::test::LongDocx(pages * kParagraphsPerPage);
    }
    return path;
}

void DocxFirstPage(benchmark::State& state) {
    const std::filesystem::path path = DocxPath(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        kx::test::InitializeEngine({1080, 1920, 320}, &Listener);
        gShown = false;
        state.ResumeTiming();
        kx::test::OpenDocument(path, &Listener);
        for (int ticks = 0; ticks < 100000 && gTimer && !gShown; ++ticks) {
            KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
            DvSetGUIEvent(&tick, &Listener);
        }
        state.PauseTiming();
        if (!gShown) state.SkipWithError("page 1 did not show");
        kx::test::FinalizeEngine(&Listener);
        state.ResumeTiming();
    }
}

BENCHMARK(DocxFirstPage)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
