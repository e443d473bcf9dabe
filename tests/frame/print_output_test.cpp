// Printing through the events: which page files a print writes, read back from the folder,
// after an open, after a failed print, and when the folder cannot take them.
#include "frame/requests/print_output.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "frame/document/page_cache.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/dib.h"
#include "graphics/text/font_engine.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/grid_info.h"
#include "present/pptx/deck_builder.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kPages = 5;
constexpr int kPaper72Dpi = 1;
constexpr int kPngFiles = 2;
constexpr int32_t kInch = 1440;  // twips

struct Heard {
    std::vector<std::string> files;
    int failedPages = 0;
    int count = -1;
    int handed = 0;  // page bitmaps handed over in place of files
    bool loaded = false, loadFailed = false, timer = false;
    int sheetsHeld = 0;  // page files reported while the document held a screen block
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_LOAD_COMPLETE:
            gHeard.loaded = true;
            break;
        case KX_RESULT_LOAD_FAIL:
            gHeard.loadFailed = true;
            break;
        case KX_RESULT_PRINT: {
            const auto* print = static_cast<const _tagVELLPRINTRESULT*>(result->payload);
            const unsigned report = static_cast<uint32_t>(print->status) >> 16;
            if (report & KX_PRINT_REPORTS_COUNT)
                gHeard.count = print->status & 0xFFFF;
            else if ((report & KX_PRINT_REPORTS_FILE) && print->name) {
                gHeard.files.push_back(print->name);
                if (const ViewerDocument* document = GetCurrentDocument(); document && document->screenBlock)
                    ++gHeard.sheetsHeld;
            } else if (print->name) {
                ++gHeard.handed;  // a bitmap's pixels where a name would be
            } else {
                ++gHeard.failedPages;
            }
            break;
        }
        default:
            break;
    }
}

// The width of a PNG file in pixels, 0 when it is none.
int PngWidth(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return 0;
    return header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
}

// A PNG file's pixels as RGB bytes; empty when it cannot be read.
struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};
PngPixels ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    PngPixels pixels{int(image.width), int(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) return {};
    return pixels;
}

class PrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        document_ = folder_ / "pages.qdx";
        {
            // Page n is n + 1 inches wide, so that a file's width names the page it shows.
            // The builder lives in the heap that initialisation sets up afresh.
            test::QdxBuilder builder;
            for (int page = 1; page <= kPages; ++page)
                builder.AddPage((page + 1) * kInch, 2 * kInch);
            ASSERT_TRUE(builder.Write(document_));
        }
        ASSERT_EQ(test::InitializeEngine({.width = 480, .height = 800}, &Listener), KX_OK);
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }

    void RunTimer() { test::TickWhile(gHeard.timer, &Listener, 100000); }

    struct Job {
        const char* range = "";
        int first = 0, last = 0;
        std::string folder = {};
        std::string path = {};
        int options = kPngFiles;
    };
    // The pages the files show, in the order written.
    std::vector<int> Print(const Job& job) {
        PostPrint(job);
        RunTimer();
        std::vector<int> pages;
        for (const std::string& file : gHeard.files)
            pages.push_back(PngWidth(file) / 72 - 1);
        return pages;
    }

    void PostPrint(const Job& job) {
        gHeard.files.clear();
        gHeard.failedPages = gHeard.handed = 0;
        gHeard.count = -1;
        KxPrintEvent print{};
        print.type = KX_EVENT_PRINT;
        print.paperSize = kPaper72Dpi;
        print.printOptions = job.options;
        print.firstPage = job.first;
        print.lastPage = job.last;
        const std::string path = job.path.empty() ? document_ : job.path;
        path.copy(print.filePath, sizeof print.filePath - 1);
        std::string(job.range).copy(print.pageBoundary, sizeof print.pageBoundary - 1);
        const std::string folder = job.folder.empty() ? out_.path().string() : job.folder;
        folder.copy(print.outputFolder, sizeof print.outputFolder - 1);
        EXPECT_EQ(DvSetGUIEvent(&print, &Listener), KX_OK);
    }

    void Open(const std::string& path) {
        ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
        RunTimer();
    }

    test::ScratchFolder folder_, out_;
    std::string document_;
};

TEST(PageRange, Parses) {
    const struct {
        const char* text;
        std::vector<PageSpan> spans;
    } cases[] = {
        {"1-3,5", {{1, 3}, {5, 5}}},
        {"2-2", {{2, 2}}},
        {"4-2", {}},
        {"1, 3", {{1, 1}}},  // digits after a space are skipped up to the next separator
        {"9-999999999", {{9, 999999999}}},
        {"", {}},
    };
    for (const auto& [text, spans] : cases) {
        const Vector<PageSpan> parsed = ParsePageRange(text);
        EXPECT_EQ(std::vector<PageSpan>(parsed.begin(), parsed.end()), spans) << text;
    }
}

TEST_F(PrintTest, WritesTheAskedPagesAndStopsAtTheLast) {
    const struct {
        Job job;
        std::vector<int> pages;
    } cases[] = {
        {{}, {1, 2, 3, 4, 5}},
        {{.range = "2-3,5"}, {2, 3, 5}},
        {{.range = "4-999999999"}, {4, 5}},
        {{.range = "7"}, {}},
        {{.first = 2, .last = 99}, {2, 3, 4, 5}},
        {{.first = 3, .last = 4}, {3, 4}},
        // With a range text, the first and last page are positions in its list.
        {{.range = "5,2-4", .first = 2, .last = 3}, {2, 3}},
        {{.range = "4,1,3", .first = 2}, {1, 3}},
    };
    for (const auto& [job, pages] : cases) {
        EXPECT_EQ(Print(job), pages) << job.range << " " << job.first << "-" << job.last;
        EXPECT_EQ(gHeard.count, static_cast<int>(pages.size())) << job.range;
        EXPECT_EQ(gHeard.failedPages, 0) << job.range;
    }
    // File numbers count the files written, whatever pages they show.
    EXPECT_TRUE(std::filesystem::exists(out_.path() / "printimg_0002.png"));
}

TEST_F(PrintTest, PrintsAfterAnOpenAndAfterAFailedPrint) {
    Open(document_);
    ASSERT_TRUE(gHeard.loaded);
    EXPECT_EQ(Print({.range = "1,4"}), (std::vector<int>{1, 4}));
    // A file that cannot be opened prints nothing, and the next print is not swallowed.
    EXPECT_EQ(Print({.path = folder_ / "missing.qdx"}), std::vector<int>{});
    EXPECT_EQ(gHeard.count, 0);
    EXPECT_EQ(Print({.range = "5,2"}), (std::vector<int>{5, 2}));
    // And an open after the prints still works.
    gHeard.loaded = false;
    Open(document_);
    EXPECT_TRUE(gHeard.loaded);
}

TEST_F(PrintTest, HandedOverBitmapsAreCountedAndAnEndedJobStillTellsItsCount) {
    constexpr int kHandOver = 1;
    EXPECT_EQ(Print({.options = kHandOver}), std::vector<int>{});
    EXPECT_EQ(gHeard.handed, kPages);
    EXPECT_EQ(gHeard.count, kPages);
    // The host has each bitmap to itself until its next tick: a close meanwhile ends the job,
    // and the host still hears how many pages it was given, on the screen it had.
    PostPrint({.options = kHandOver});
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 1000 && gHeard.handed < 2; ++i)
        DvSetGUIEvent(&tick, &Listener);
    ASSERT_EQ(gHeard.handed, 2);
    uint16_t close = KX_EVENT_CLOSE;
    DvSetGUIEvent(&close, &Listener);
    RunTimer();
    EXPECT_EQ(gHeard.handed, 2);
    EXPECT_EQ(gHeard.count, 2);
    EXPECT_EQ(GetScreenWidth(), 480);
    EXPECT_EQ(GetEngineState().printJobState, PrintJobState::Finished);
}

TEST_F(PrintTest, AFolderThatCannotTakeTheFilesWritesNone) {
    const std::string notAFolder = folder_.Write("plain-file", "x");
    // A folder whose name leaves no room for the file's: the name is refused, never cut.
    const std::string tooLong =
        out_.path().string() + "/" + std::string(KX_PATH_BYTES - 8 - out_.path().string().size(), 'd');
    for (const std::string& folder : {notAFolder, tooLong}) {
        EXPECT_EQ(Print({.range = "1-2", .folder = folder}), std::vector<int>{}) << folder.size();
        EXPECT_EQ(gHeard.failedPages, 2);
        EXPECT_EQ(gHeard.count, 0);
    }
}

TEST_F(PrintTest, APictureIsOnePageFittedToTheSheet) {
    const std::string picture = folder_ / "wide.png";
    {
        DibPtr dib = CreateDib(40, 20, 16);
        ASSERT_TRUE(dib && SaveDibAsPng(picture.c_str(), dib.get()));
    }
    EXPECT_EQ(Print({.range = "1-3", .path = picture}).size(), 1u);
    ASSERT_EQ(gHeard.files.size(), 1u);
    // The A4 sheet at 72 dpi is 595 pixels wide; the picture grows until its width reaches it.
    EXPECT_NEAR(PngWidth(gHeard.files[0]), 595, 1);
    const std::string junk = folder_.Write("junk.png", "not a picture");
    EXPECT_EQ(Print({.path = junk}), std::vector<int>{});
    EXPECT_EQ(gHeard.count, 0);
}

// A metafile: a red square in the middle of a 100 x 100 window, placeable header first.
std::string SquareMetafile() {
    std::string out;
    auto word = [&out](uint16_t v) { out += char(v & 0xFF), out += char(v >> 8); };
    auto record = [&](uint16_t function, std::initializer_list<uint16_t> params) {
        const uint32_t words = 3 + uint32_t(params.size());
        word(uint16_t(words)), word(uint16_t(words >> 16)), word(function);
        for (uint16_t p : params)
            word(p);
    };
    const uint16_t placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 96, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : placeable) {
        word(w);
        checksum ^= w;
    }
    word(checksum);
    const uint16_t header[] = {1, 9, 0x300, 0, 0, 1, 0, 7, 0};
    for (uint16_t w : header)
        word(w);
    record(0x0103, {8});                // anisotropic mapping
    record(0x020B, {0, 0});             // window origin
    record(0x020C, {100, 100});         // window extent
    record(0x02FC, {0, 0x00FF, 0, 0});  // solid red brush
    record(0x012D, {0});
    record(0x041B, {70, 70, 30, 30});  // rectangle
    record(0x0000, {});
    return out;
}

// Where a metafile picture draws nothing, the printed page shows the paper, not the colour the
// metafile was played on.
TEST_F(PrintTest, AMetafilePictureLeavesThePaperWhereItDrawsNothing) {
    const std::string picture = folder_.Write("square.wmf", SquareMetafile());
    ASSERT_EQ(Print({.path = picture}).size(), 1u);
    const PngPixels page = ReadPng(gHeard.files[0]);
    ASSERT_GT(page.width, 10);
    EXPECT_EQ(page.At(page.width / 2, page.height / 2), 0xFF0000u);
    for (const auto& [x, y] : {std::pair{2, 2}, {page.width - 3, page.height - 3}, {page.width / 2, 4}})
        EXPECT_EQ(page.At(x, y), 0xFFFFFFu) << x << "," << y;
}

// Printed in parts, a grid page that holds nothing printable counts as printed and makes no image.
TEST_F(PrintTest, AGridPageWithNothingPrintableCountsAsPrintedInParts) {
    constexpr int kInParts = 0x100;
    const std::string empty = folder_ / "empty.qdx";
    {
        test::QdxBuilder builder(SourceKind::GridDocument);
        PageObjectPage& page = builder.AddPage(4, 300);
        auto grid = std::make_unique<PageGridInfo>();
        grid->cellLists.push_back(nullptr);
        grid->cellListCount = static_cast<uint32_t>(grid->cellLists.size());
        page.Append(std::move(grid));
        ASSERT_TRUE(builder.Write(empty));
    }
    Print({.path = empty, .options = kPngFiles | kInParts});
    EXPECT_TRUE(gHeard.files.empty());
    EXPECT_EQ(gHeard.failedPages, 0) << "not tried, so not failed";
}

// A grid page prints onto white. Whole, it is fitted to the sheet in one image; in parts, at its
// own size, one image a window, and each shows the part of the grid under it. The fixture's red
// block lies in the first window and its blue one far down the grid, in a later one.
TEST_F(PrintTest, AGridPagePrintsWholeAndInParts) {
    constexpr int kInParts = 0x100;
    constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000;  // 0x00BBGGRR
    constexpr uint32_t kRedRgb = 0xFF0000, kBlueRgb = 0x0000FF, kWhiteRgb = 0xFFFFFF;
    // 200 rows of 255 twips are 2550 points, three sheets and more of 842 points.
    constexpr int32_t kColumns = 4, kRows = 200, kBlueTop = 150 * 255;
    const std::string sheet = folder_ / "sheet.qdx";
    {
        test::QdxBuilder builder(SourceKind::GridDocument);
        PageObjectPage& page = builder.AddPage(kColumns, kRows);
        auto grid = std::make_unique<PageGridInfo>();
        grid->cellLists.push_back(nullptr);
        grid->cellListCount = static_cast<uint32_t>(grid->cellLists.size());
        page.Append(std::move(grid));
        builder.AddPrimitive(page, {kInch, kInch, kInch, kInch}, PrimitiveType::Rectangle, kRed, kRed);
        builder.AddPrimitive(page, {kInch, kBlueTop, kInch, kInch}, PrimitiveType::Rectangle, kBlue, kBlue);
        ASSERT_TRUE(builder.Write(sheet));
    }
    const auto topmost = [](const PngPixels& image, uint32_t rgb) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.At(x, y) == rgb) return y;
        return -1;
    };

    Print({.path = sheet, .options = kPngFiles});
    ASSERT_EQ(gHeard.files.size(), 1u);
    const PngPixels whole = ReadPng(gHeard.files[0]);
    ASSERT_GT(whole.width, 0);
    EXPECT_LE(whole.width, 595) << "the view of the sheet";
    EXPECT_LE(whole.height, 842);
    EXPECT_EQ(whole.At(0, 0), kWhiteRgb) << "the page is drawn on white";
    const int redTop = topmost(whole, kRedRgb), blueTop = topmost(whole, kBlueRgb);
    ASSERT_GT(redTop, 0) << "the red block shows";
    ASSERT_GT(blueTop, redTop) << "so does the blue one, lower down";
    // Both tops scale by the same zoom, 1 inch and 150 rows down: the scale the rows between them
    // give puts the red top within the rounding of a pixel.
    const double pixelsPerTwip = double(blueTop - redTop) / (kBlueTop - kInch);
    EXPECT_NEAR(redTop, kInch * pixelsPerTwip, 1.5);

    // At the sheet's 72 dpi a pixel is 20 twips; the middle of the red block.
    constexpr int kRedX = 108, kRedY = 108, kBlueY = kBlueTop / 20 + 36;
    Print({.path = sheet, .options = kPngFiles | kInParts});
    ASSERT_GE(gHeard.files.size(), 3u) << "the grid is taller than three sheets";
    const PngPixels first = ReadPng(gHeard.files[0]);
    ASSERT_GT(first.width, kRedX);
    EXPECT_EQ(first.At(kRedX, kRedY), kRedRgb);
    EXPECT_EQ(first.At(kRedX, kRedY + 72), kWhiteRgb);
    int blueParts = 0;
    int top = 0;  // of each part in the grid, in pixels
    for (const std::string& file : gHeard.files) {
        const PngPixels part = ReadPng(file);
        ASSERT_GT(part.height, 0) << file;
        EXPECT_LE(part.height, 842) << file;
        if (topmost(part, kBlueRgb) >= 0) {
            ++blueParts;
            EXPECT_EQ(part.At(kRedX, kBlueY - top), kBlueRgb) << "where the rows above it end";
        }
        top += part.height;
    }
    EXPECT_EQ(blueParts, 1);
}

TEST_F(PrintTest, APictureOpensNoFont) {
    const std::string picture = folder_ / "plain.png";
    {
        DibPtr dib = CreateDib(40, 20, 16);
        ASSERT_TRUE(dib && SaveDibAsPng(picture.c_str(), dib.get()));
    }
    EXPECT_EQ(Print({.path = picture}).size(), 1u);
    EXPECT_FALSE(FontEngineOpened()) << "a document without text of ours loaded the faces";
}

TEST_F(PrintTest, APictureAskedAtItsOwnSizePrintsAtItsResolution) {
    const std::string picture = folder_ / "small.png";
    {
        DibPtr dib = CreateDib(40, 20, 16);
        ASSERT_TRUE(dib && SaveDibAsPng(picture.c_str(), dib.get()));
    }
    constexpr int kPhysicalSize = 0x100;
    ASSERT_EQ(Print({.path = picture, .options = kPngFiles | kPhysicalSize}).size(), 1u);
    // 40 pixels at 96 dpi are 30 at the sheet's 72; a page is never printed larger than it fits.
    EXPECT_NEAR(PngWidth(gHeard.files[0]), 30, 1);
    ASSERT_EQ(Print({.first = 1, .last = 1, .path = document_, .options = kPngFiles | kPhysicalSize}),
              std::vector<int>{1});
}

// A printed PDF page is only drawn, so its words are not gathered, and nothing of the print
// that lacks them is kept: neither its record in the page table nor the page left current, which
// the document's next view or text request would otherwise take as whole. A reader that has its
// words anyway (a deck) keeps both.
TEST_F(PrintTest, APrintedPdfKeepsNoPageWithoutItsWords) {
    const std::string pdf = folder_ / "words.pdf", deck = folder_ / "words.pptx";
    ASSERT_TRUE(test::WriteTextPdf(pdf, {"alpha beta", "gamma"}));
    {
        const std::string box = R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="4572000" cy="914400"/>)"
                                R"(</a:xfrm><a:prstGeom prst="rect"/>)";
        std::ofstream(deck, std::ios::binary)
            << test::BuildDeck({.slides = {{.shapes = test::Shape(2, box, test::Para("alpha"))}}});
    }
    const struct {
        const std::string& path;
        bool kept;
    } cases[] = {{pdf, false}, {deck, true}};
    for (const auto& [path, kept] : cases) {
        ASSERT_EQ(Print({.range = "1", .path = path}).size(), 1u) << path;
        const ViewerDocument* printed = GetCurrentDocument();
        ASSERT_NE(printed, nullptr);
        EXPECT_EQ(printed->currentPageObject != nullptr, kept) << path;
        ASSERT_GE(printed->pageTableCount, 1);
        EXPECT_EQ(IsStoredRecord(printed->pageTable[0].pageRecord), kept) << path;
        EXPECT_GT(printed->pageTable[0].pageWidth, 0) << path << ": the page's size is still known";
    }
}

// A page is drawn into a picture of its own; a sheet beside it would be whitened and never read,
// and would double the job's peak.
TEST_F(PrintTest, APrintedPageHoldsNoSheetBesideItsPicture) {
    const std::string pdf = folder_ / "sheet.pdf";
    ASSERT_TRUE(test::WriteTextPdf(pdf, {"alpha beta", "gamma"}));
    for (const std::string& path : {document_, pdf}) {
        gHeard.sheetsHeld = 0;
        ASSERT_EQ(Print({.range = "1", .path = path}).size(), 1u) << path;
        EXPECT_EQ(gHeard.sheetsHeld, 0) << path;
    }
}

TEST_F(PrintTest, CapturesTheScreenOfThePrintedDocument) {
    int32_t width = 0, height = 0;
    std::string early = out_ / "early.png";
    EXPECT_EQ(DvSaveScreenCapture(early.data(), &width, &height), 0) << "no document yet";
    EXPECT_EQ(DvSaveScreenCaptureEx(early.data(), 1, 0, 0, 10, 10), 0) << "no document yet";
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(std::filesystem::exists(early));
    ASSERT_EQ(Print({.range = "1"}), std::vector<int>{1});
    EXPECT_EQ(DvSaveScreenCapture(nullptr, &width, &height), 0);  // the size only
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    std::string region = out_ / "region.png";
    EXPECT_EQ(DvSaveScreenCaptureEx(region.data(), 1, 10, 20, 110, 70), 1);
    EXPECT_EQ(PngWidth(region), 100);
    // The host's separators are taken for the engine's own.
    std::string slashed = out_.path().string() + "\\slashed.png";
    EXPECT_EQ(DvSaveScreenCaptureEx(slashed.data(), 1, 0, 0, 30, 40), 1);
    EXPECT_EQ(PngWidth(out_ / "slashed.png"), 30);
    std::string other = out_ / "other.bmp";
    EXPECT_EQ(DvSaveScreenCaptureEx(other.data(), 2, 10, 20, 110, 70), 0);
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(PrintTest, CapturesTheWholeScreenWhenTheHeapCannotHoldACopy) {
    Open(document_);
    ASSERT_TRUE(gHeard.loaded);
    int32_t width = 0, height = 0;
    DvSaveScreenCapture(nullptr, &width, &height);
    ASSERT_GT(width, 0);
    // Take the heap down to less than a second screen, but enough for the encoder.
    const size_t screenBytes = size_t(width) * size_t(height) * 2;
    const size_t left = screenBytes / 2;
    std::vector<void*> ballast;
    constexpr size_t kBallastBlock = 64 * 1024;
    while (GetTotalFree() > left + kBallastBlock)
        if (void* block = TryMemAlloc(kBallastBlock))
            ballast.push_back(block);
        else
            break;
    ASSERT_LT(GetTotalFree(), screenBytes);
    std::string whole = out_ / "whole.png";
    EXPECT_EQ(DvSaveScreenCaptureEx(whole.data(), 1, 0, 0, width, height), 1);
    EXPECT_EQ(PngWidth(whole), width);
    std::string part = out_ / "part.png";
    EXPECT_EQ(DvSaveScreenCaptureEx(part.data(), 1, 0, 0, width, height + 1), 0) << "a copy had no room";
    for (void* block : ballast)
        MemFree(block);
}

}  // namespace
}  // namespace kx
