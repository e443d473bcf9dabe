// The text of a long document read box by box through the text-run event, as `kxview text` reads
// it: a PDF of 60 pages of 45 lines each and a .docx of about 80 pages, from the open to the empty
// answer after the last box, on a 1080 x 1920 screen. The counters say how many boxes came and how
// many screens the host was sent: a box that leaves the page as it shows draws nothing, so the
// time grows with the pages drawn, not with the boxes read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/long_docx.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"

namespace {

constexpr int kScreenWidth = 1080, kScreenHeight = 1920, kDpi = 320;
constexpr int kPdfPages = 60, kLinesPerPdfPage = 45;
constexpr int kDocxParagraphs = 80 * 40;
constexpr int kMostBoxes = 100000;

bool gTimer = false, gAnswered = false, gHasText = false;
int gScreens = 0;

void Listener(const KxResultEvent* result) {
    if (kx::test::TrackTimer(result, gTimer)) return;
    if (result->nType == KX_RESULT_DRAW_BITMAP) ++gScreens;
    if (result->nType == KX_RESULT_TEXT_RUN) {
        const auto* run = static_cast<const KxTextRunResult*>(result->payload);
        gAnswered = true;
        gHasText = run->text != nullptr && run->length > 0;
    }
}

std::string StreamObject(const std::string& content) {
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// Pages of Helvetica lines, each line a text box of its own.
std::filesystem::path LongPdf() {
    const auto path = std::filesystem::temp_directory_path() / "kx-bench-text-walk.pdf";
    if (std::filesystem::exists(path)) return path;
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    for (int page = 0; page < kPdfPages; ++page) {
        const int pageObject = int(objects.size()) + 1;
        kids += std::to_string(pageObject) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(pageObject + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
        std::string content = "BT /F1 11 Tf 16 TL 40 760 Td";
        for (int line = 0; line < kLinesPerPdfPage; ++line)
            content += " (Page " + std::to_string(page + 1) + " line " + std::to_string(line + 1) +
                       " of the text that is read box by box) Tj T*";
        objects.push_back(StreamObject(content + " ET"));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPdfPages) + " >>";
    std::ofstream(path, std::ios::binary) << kx::test::AssemblePdf(objects);
    return path;
}

std::filesystem::path LongDocxFile() {
    const auto path = std::filesystem::temp_directory_path() / "kx-bench-text-walk.docx";
    if (!std::filesystem::exists(path))
        std::ofstream(path, std::ios::binary) << kx::test::LongDocx(kDocxParagraphs);
    return path;
}

void Tick() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 1000000 && gTimer; ++i)
        DvSetGUIEvent(&tick, &Listener);
}

// Reads every text box of the open document; the number of boxes read.
int ReadEveryBox() {
    int boxes = 0;
    for (bool first = true; boxes < kMostBoxes; first = false) {
        KxWordEvent event{.type = KX_EVENT_TOUCH_TEXT,
                          .parameter = KX_TEXT_RUN_PARAGRAPHS,
                          .words = {-1, first ? KX_TEXT_RUN_FROM_START : KX_TEXT_RUN_NEXT}};
        gAnswered = gHasText = false;
        DvSetGUIEvent(&event, &Listener);
        Tick();
        if (!gAnswered || !gHasText) break;
        ++boxes;
    }
    return boxes;
}

void ReadTheText(benchmark::State& state, const std::filesystem::path& path) {
    int boxes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kx::test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener);
        gScreens = 0;
        state.ResumeTiming();
        kx::test::OpenDocument(path, &Listener);
        Tick();
        boxes = ReadEveryBox();
        state.PauseTiming();
        kx::test::FinalizeEngine(&Listener);
        state.ResumeTiming();
    }
    state.counters["boxes"] = boxes;
    state.counters["screens"] = gScreens;
    if (boxes == 0) state.SkipWithError("no text was read");
}

void TextOfALongPdf(benchmark::State& state) {
    ReadTheText(state, LongPdf());
}
BENCHMARK(TextOfALongPdf)->Iterations(3)->Unit(benchmark::kMillisecond);

void TextOfALongDocx(benchmark::State& state) {
    ReadTheText(state, LongDocxFile());
}
BENCHMARK(TextOfALongDocx)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
