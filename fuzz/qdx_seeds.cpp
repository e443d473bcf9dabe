// Writes the seeds of the QDX fuzzer into the folder it is given: page containers built by code,
// from a single text page to one whose page holds every kind of object.
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/heap.h"
#include "support/qdx_builder.h"
#include "tiny_picture.h"

namespace {

// At 1440 twips to the inch, this is a page of 6.67 by 5 inches.
constexpr int32_t kPageWidth = 9600, kPageHeight = 7200;  // twips

bool WriteTextPages(const std::filesystem::path& path) {
    kx::test::QdxBuilder builder;
    // Both pages carry the same text box, which spans 720 to 6720 twips across and so stays inside
    // the page width of 9600.
    for (int i = 0; i < 2; ++i) {
        auto& page = builder.AddPage(kPageWidth, kPageHeight);
        builder.AddText(page, {.left = 720, .top = 720, .width = 6000, .height = 720}, u"Seed text page");
    }
    return builder.Write(path);
}

bool WriteDrawnPage(const std::filesystem::path& path) {
    kx::test::QdxBuilder builder;
    auto& page = builder.AddPage(kPageWidth, kPageHeight);
    // The three boxes don't overlap: this one ends at 2100 across and 1100 down, the shape starts
    // at 3000 across, and the picture at 3000 down.
    builder.AddPrimitive(page, {.left = 100, .top = 100, .width = 2000, .height = 1000},
                         kx::PrimitiveType::Ellipse, 0x0000FF, 0x00FF00);
    builder.AddShape(page, {.left = 3000, .top = 100, .width = 2000, .height = 2000}, 5, 0xFF0000);
    builder.AddPicture(page, {.left = 100, .top = 3000, .width = 1440, .height = 1440},
                       kx::fuzz::kTinyPicture);
    return builder.Write(path);
}

bool WriteEveryKind(const std::filesystem::path& path) {
    kx::test::QdxBuilder builder;
    builder.AddPage(kPageWidth, kPageHeight);
    kx::test::FillEveryKind(builder.Document());
    return builder.Write(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_qdx_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Each builder is local to its Write function, so all of them live and die between this call
    // and DestroyEngineHeap.
    if (!kx::CreateEngineHeap((64u << 20) + kx::kPlatformReserve)) return 1;
    // The first failed write skips the rest, but seeds already written stay in the folder and the
    // exit code is 1.
    const bool written = WriteTextPages(folder / "text.qdx") && WriteDrawnPage(folder / "drawn.qdx") &&
                         WriteEveryKind(folder / "every-kind.qdx");
    kx::DestroyEngineHeap();
    return written ? 0 : 1;
}
