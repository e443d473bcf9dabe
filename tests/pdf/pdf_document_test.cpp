// Opening PDF files, their passwords and pages, their text and outline, and drawing them into an
// RGB565 view, through the entry points the frame calls.
#include "pdf/pdf_document.h"

#include <PDFDoc.h>
#include <ft2build.h>

#include "base/engine_state.h"
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/porting_wrappers.h"
#include "base/task.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "ooxml/engine_heap_fixture.h"
#include "pdf/content_guard.h"
#include "pdf/image_cache.h"
#include "pdf/pdf_fixture.h"
#include "pdf/pdf_font_config.h"
#include "pdf/pdf_font_engine.h"
#include "pdf/pdf_outline.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_word_font.h"
#include "port/system_root.h"
#include "support/engine_job.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace kx {
namespace {

using test::MakePdf;

// A stream object: its further dictionary entries, its length and its bytes.
std::string StreamObject(const std::string& bytes, const std::string& dict = "") {
    return "<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes +
           "\nendstream";
}

// A Type 3 font of a 1000-unit glyph space, its glyph procedures named by the encoding.
struct Type3Font {
    const char* charProcs = "/a 5 0 R";
    const char* differences = "97 /a";
    int firstChar = 97, lastChar = 97;
    const char* widths = "1000";
    std::string resources = "";

    std::string object() const {
        return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
               "/CharProcs << " +
               std::string(charProcs) + " >> /Encoding << /Type /Encoding /Differences [" + differences +
               "] >> /FirstChar " + std::to_string(firstChar) + " /LastChar " + std::to_string(lastChar) +
               " /Widths [" + widths + "]" +
               (resources.empty() ? "" : " /Resources << " + resources + " >>") + " >>";
    }
};

// A document of the given page objects (each "<< ... >>" without /Type and /Parent) and extra
// objects, numbered from 3 on: pages first, then the extras, then the contents of each page.
std::string MakeDocument(const std::vector<std::string>& pages, const std::vector<std::string>& contents,
                         const std::vector<std::string>& extras = {}, const std::string& catalogExtra = "") {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>", ""};
    std::string kids;
    const int firstContent = 3 + static_cast<int>(pages.size() + extras.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        kids += std::to_string(3 + i) + " 0 R ";
        std::string page = pages[i];
        page.insert(2, " /Type /Page /Parent 2 0 R /Contents " + std::to_string(firstContent + i) + " 0 R ");
        objects.push_back(page);
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    objects.insert(objects.end(), extras.begin(), extras.end());
    for (const std::string& content : contents)
        objects.push_back(StreamObject(content));
    return test::AssemblePdf(objects);
}

class PdfDocumentTest : public test::EngineHeapTest {
  protected:
    std::unique_ptr<PdfDocument> open(const std::string& bytes, int* error = nullptr,
                                      const char* password = "") {
        int ignored = 0;
        return PdfOpenDocument(folder_.Write("doc" + std::to_string(files_++) + ".pdf", bytes).c_str(),
                               password, error ? error : &ignored);
    }
    test::ScratchFolder folder_;
    int files_ = 0;
};

// An RGB565 view of a page drawn at 72 dpi.
struct View {
    int width, height;
    std::vector<uint16_t> pixels;
    View(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0x1234) {}
    PdfRgb565Target target() { return {pixels.data(), width, width, height}; }
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

constexpr uint16_t kWhite565 = 0xFFFF, kRed565 = 0xF800, kBlue565 = 0x001F, kBlack565 = 0;

TEST(PdfFontName, Normalizes) {
    const struct {
        const char* name;
        const char* normalized;
        bool bold, italic;
    } cases[] = {
        {"Arial,BoldItalic", "Arial", true, true},
        {"TimesNewRomanPS-BoldMT", "TimesNewRoman", true, false},
        {"MingLiU", "MS Gothic", false, false},
        {"Helvetica-Oblique", "Helvetica", false, true},
        {"Courier-BoldOblique", "Courier", true, true},
        {"MT", "", false, false},
    };
    for (const auto& c : cases) {
        const NormalizedFontName n = NormalizePdfFontName(c.name);
        EXPECT_EQ(n.name, c.normalized) << c.name;
        EXPECT_EQ(n.bold, c.bold) << c.name;
        EXPECT_EQ(n.italic, c.italic) << c.name;
    }
    const struct {
        const char* name;
        const char* file;
    } faces[] = {
        {"Courier-Bold", "LiberationMono-Bold.ttf"},
        {"Times-Roman", "LiberationSerif-Regular.ttf"},
        {"Arial", "LiberationSans-Regular.ttf"},
        {"Times,Italic", "LiberationSerif-Italic.ttf"},
        {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
        {"MS-Gothic", "DroidSansFallback.ttf"},
        // Windows family names take the standard family whose widths they share.
        {"TimesNewRomanPSMT", "LiberationSerif-Regular.ttf"},
        {"TimesNewRoman,BoldItalic", "LiberationSerif-BoldItalic.ttf"},
        {"CourierNewPSMT", "LiberationMono-Regular.ttf"},
        {"CourierNewPS-BoldMT", "LiberationMono-Bold.ttf"},
        {"TimesNewRomanCE", "LiberationSans-Regular.ttf"},
    };
    for (const auto& [name, file] : faces)
        EXPECT_STREQ(FindPdfFontFile(name).file, file) << name;
}

TEST_F(PdfDocumentTest, UnreadableFilesAndFilesWithoutPagesGiveMinusFour) {
    const std::string noPages = MakeDocument({}, {});
    for (const std::string& bytes : {std::string("not a pdf at all"), std::string(), noPages}) {
        int error = 0;
        EXPECT_EQ(open(bytes, &error), nullptr);
        EXPECT_EQ(error, kPdfUnreadable);
    }
    int error = 0;
    EXPECT_EQ(PdfOpenDocument((folder_ / "missing.pdf").c_str(), "", &error), nullptr);
    EXPECT_EQ(error, kPdfUnreadable);
}

TEST_F(PdfDocumentTest, PagesAreClampedAndTurned) {
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 200 100] >>", "<< /MediaBox [0 0 200 100] /Rotate 90 >>",
                                  "<< /MediaBox [0 0 200 100] /CropBox [10 10 60 40] /Rotate 180 >>"},
                                 {"", "", ""}));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->pageCount(), 3);
    const struct { int number, index; } clamps[] = {{0, 0}, {-5, 0}, {1, 0}, {3, 2}, {4, 2}, {999, 2}};
    for (const auto& c : clamps)
        EXPECT_EQ(doc->pageIndexFor(c.number), c.index) << c.number;
    EXPECT_FALSE(PdfPageIsQuarterTurned(*doc, 0));
    EXPECT_TRUE(PdfPageIsQuarterTurned(*doc, 1));
    EXPECT_EQ(doc->pageSize(1).width, 100);
    EXPECT_EQ(doc->pageSize(1).height, 200);
    EXPECT_EQ(doc->rotation(2), PdfPageRotationCode::Rotate180);
    EXPECT_EQ(doc->pageSize(2).width, 50);
    EXPECT_EQ(doc->pageSize(2).height, 30);
}

TEST_F(PdfDocumentTest, ProtectedCorpusFilesNeedTheirPassword) {
    const auto corpus = test::CorpusDir();
    if (!corpus) GTEST_SKIP() << "no corpus";
    std::ifstream index(*corpus / "index.tsv");
    int checked = 0;
    for (std::string line; std::getline(index, line);) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 3 || fields[2].empty() || !fields[0].ends_with(".pdf") ||
            !fields[0].starts_with("pdf/"))
            continue;
        const std::string path = (*corpus / fields[0]).string();
        int error = 0;
        auto doc = PdfOpenDocument(path.c_str(), "", &error);
        ASSERT_NE(doc, nullptr) << path;
        EXPECT_EQ(error, kPdfPasswordNeeded) << path;
        EXPECT_EQ(PdfCheckPassword(*doc, ""), kPdfPasswordNeeded) << path;
        EXPECT_EQ(PdfCheckPassword(*doc, "not the password"), kPdfPasswordNeeded) << path;
        EXPECT_EQ(doc->pageCount(), 0) << path;
        View view(8, 8);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), kPdfPasswordNeeded) << path;
        EXPECT_EQ(PdfCheckPassword(*doc, fields[2].c_str()), kPdfNoError) << path;
        EXPECT_EQ(doc->pageCount(), std::stoi(fields[1])) << path;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

const std::string kShapes = "1 0 0 rg 0 0 50 50 re f 0 0 1 rg 50 50 50 50 re f 0 g 20 70 m 80 10 l 3 w S";

TEST_F(PdfDocumentTest, ASliceEqualsThatPartOfTheWholePage) {
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 100 100] >>"}, {kShapes}));
    ASSERT_NE(doc, nullptr);
    View whole(100, 100), part(100, 100);
    ASSERT_EQ(PdfRenderPage(*doc, {}, whole.target()), 0);
    EXPECT_EQ(whole.at(10, 90), kRed565);
    EXPECT_EQ(whole.at(90, 10), kBlue565);
    EXPECT_EQ(whole.at(90, 90), kWhite565);
    ASSERT_EQ(
        PdfRenderPage(
            *doc, {.sliceX = 30, .sliceY = 40, .sliceWidth = 50, .sliceHeight = 35, .destX = 30, .destY = 40},
            part.target()),
        0);
    int differ = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 30 && x < 80 && y >= 40 && y < 75;
            if (part.at(x, y) != (inside ? whole.at(x, y) : 0x1234)) {
                ++differ;
                ADD_FAILURE() << x << "," << y << " " << part.at(x, y) << " " << whole.at(x, y);
            }
            if (differ > 10) return;
        }
}

TEST_F(PdfDocumentTest, APageDrawnInTheViewsPixelsMatchesOneDrawnApart) {
    // A view whose rows cairo cannot take (an odd number of 16-bit pixels) gets the page drawn on a
    // surface apart and copied; any other view is drawn in its own pixels. Both blend at the view's
    // depth, so the two are the same pixel for pixel.
    const std::string content =
        "0.2 0.5 0.8 rg 0 0 100 100 re f 1 0 0 rg 10 10 50 50 re f "
        "/G gs 0 0 1 rg 40 40 50 50 re f 0 g 5 95 m 95 5 l 2 w S "
        "BT /F1 14 Tf 8 70 Td (Text) Tj ET";
    auto doc = open(
        MakeDocument({"<< /MediaBox [0 0 100 100] /Resources << /Font << /F1 4 0 R >> "
                      "/ExtGState << /G 5 0 R >> >> >>"},
                     {content}, {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", "<< /ca 0.5 >>"}));
    ASSERT_NE(doc, nullptr);
    View inPlace(100, 100);
    std::vector<uint16_t> apartPixels(101 * 100, 0x1234);
    const PdfRgb565Target apart{apartPixels.data(), 101, 100, 100};
    ASSERT_EQ(PdfRenderPage(*doc, {}, inPlace.target()), 0);
    ASSERT_EQ(PdfRenderPage(*doc, {}, apart), 0);
    int differ = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            differ += inPlace.at(x, y) != apartPixels[static_cast<size_t>(y) * 101 + x];
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(apartPixels[100], 0x1234) << "the copy keeps to the view";
}

TEST_F(PdfDocumentTest, APageThatRunsPastItsWorkEndsWithWhatItDrew) {
    // A red left half, a run of junk operators, a blue right half and a word: past the limit the
    // render stops inside the junk, keeps the red, and reports the page as not drawn as written;
    // the text pass keeps the word read before the junk.
    std::string junk;
    for (int i = 0; i < 20'000; ++i)
        junk += "xx ";
    const std::string content = "1 0 0 rg 0 0 50 100 re f BT /F1 10 Tf 5 5 Td (before) Tj ET " + junk +
                                "0 0 1 rg 50 0 50 100 re f BT /F1 10 Tf 55 5 Td (after) Tj ET";
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 100 100] /Resources << /Font << /F1 4 0 R >> >> >>"},
                                 {content}, {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    ASSERT_NE(doc, nullptr);
    const struct {
        uint64_t maxOperators;
        int error;
        uint16_t right;
        std::vector<std::u16string> words;
    } cases[] = {
        {1'000, kPdfDrawError, kWhite565, {u"before "}},
        {kMaxPageOperators, 0, kBlue565, {u"before ", u"after "}},
    };
    for (const auto& c : cases) {
        View view(100, 100);
        EXPECT_EQ(PdfRenderPage(*doc, {.maxOperators = c.maxOperators}, view.target()), c.error)
            << c.maxOperators;
        EXPECT_EQ(view.at(25, 50), kRed565) << c.maxOperators;
        EXPECT_EQ(view.at(75, 50), c.right) << c.maxOperators;
        std::vector<std::u16string> words;
        for (const PdfTextBox& box : PdfExtractPageText(*doc, 0, c.maxOperators).boxes)
            for (const PdfTextLine& line : box.lines)
                words.push_back(line.text);
        EXPECT_EQ(words, c.words) << c.maxOperators;
    }
}

// A JBIG2 stream of one page-information segment: all a decoder needs to set up the page's
// bitmap, here 100,000 pixels square (1.25 GB).
std::string HugeJbig2Page() {
    const unsigned char segment[] = {0,  0, 0,    0,                       // segment number
                                     48,                                   // page information
                                     0,  1,                                // no referred-to segments; page 1
                                     0,  0, 0,    19,                      // data length
                                     0,  1, 0x86, 0xA0, 0, 1, 0x86, 0xA0,  // width and height
                                     0,  0, 0,    0,    0, 0, 0,    0,
                                     0,  0, 0};  // resolutions, flags, striping
    return std::string(reinterpret_cast<const char*>(segment), sizeof segment);
}

// A long page moves the progress counters while poppler reads it, in the text pass and in the
// drawing alike.
TEST_F(PdfDocumentTest, ALongPageMovesTheProgressWhileItIsRead) {
    std::string content;
    for (int i = 0; i < 10'000; ++i)
        content += "0 0 1 1 re f ";
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 100 100] >>"}, {content}));
    ASSERT_NE(doc, nullptr);
    const auto progressOf = [](auto&& pass) {
        GetEngineState().progressTotal = 1000;
        GetEngineState().progressDone = 300;
        pass();
        return GetEngineState().progressDone;
    };
    EXPECT_GE(progressOf([&] { PdfExtractPageText(*doc, 0); }), 300 + 10) << "a step each thousand operators";
    View view(100, 100);
    EXPECT_GE(progressOf([&] { PdfRenderPage(*doc, {}, view.target()); }), 300 + 10);
}

TEST_F(PdfDocumentTest, ContentInAnImageFilterIsSetAside) {
    // Three JBIG2 content streams and a JBIG2 form around a stream that draws: none of the image
    // data is decoded, the rest of the page is drawn and read, and the page is reported as drawn
    // with a part missing.
    const std::string jbig2 = StreamObject(HugeJbig2Page(), "/Filter /JBIG2Decode");
    const std::string form = StreamObject(HugeJbig2Page(),
                                          "/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                          "/Filter [/FlateDecode /JBIG2Decode]");
    auto doc = open(test::AssemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [5 0 R 6 0 R 9 0 R 7 0 R] "
        "/Resources << /Font << /F1 4 0 R >> /XObject << /Fm 8 0 R >> >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        jbig2,
        jbig2,
        jbig2,
        form,
        StreamObject("1 0 0 rg 0 0 50 100 re f /Fm Do BT /F1 10 Tf 55 5 Td (seen) Tj ET"),
    }));
    ASSERT_NE(doc, nullptr);
    const auto started = std::chrono::steady_clock::now();
    View view(100, 100);
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), kPdfDrawError);
    EXPECT_EQ(view.at(25, 50), kRed565);
    EXPECT_EQ(view.at(75, 50), kWhite565);
    int inked = 0;
    for (int y = 85; y < 98; ++y)
        for (int x = 55; x < 80; ++x)
            inked += view.at(x, y) != kWhite565;
    EXPECT_GT(inked, 10) << "the word is drawn";
    std::vector<std::u16string> words;
    for (const PdfTextBox& box : PdfExtractPageText(*doc, 0).boxes)
        for (const PdfTextLine& line : box.lines)
            words.push_back(line.text);
    EXPECT_EQ(words, std::vector<std::u16string>{u"seen "});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(PdfDocumentTest, GlyphProceduresAndAppearancesInAnImageFilterAreSetAside) {
    // Poppler reaches both as content by roads of their own: a Type 3 glyph drawn by the page's
    // text, and an annotation's appearance drawn over the page (which names no form subtype).
    const std::string jbig2 = StreamObject(HugeJbig2Page(), "/Filter /JBIG2Decode");
    const struct {
        const char* what;
        std::string page;
        std::string drawing;
        std::string other;
    } cases[] = {
        {"glyph procedure",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
         "/Resources << /Font << /T3 6 0 R >> >> >>",
         "1 0 0 rg 0 0 50 100 re f BT /T3 10 Tf 60 50 Td (a) Tj ET",
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
         "/FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> "
         "/CharProcs << /a 5 0 R >> >>"},
        {"annotation appearance",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Annots [6 0 R] >>",
         "1 0 0 rg 0 0 50 100 re f",
         "<< /Type /Annot /Subtype /Square /Rect [50 0 100 100] /AP << /N 5 0 R >> >>"},
    };
    for (const auto& c : cases) {
        auto doc = open(test::AssemblePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            c.page,
            StreamObject(c.drawing),
            jbig2,
            c.other,
        }));
        ASSERT_NE(doc, nullptr) << c.what;
        const auto started = std::chrono::steady_clock::now();
        View view(100, 100);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), kPdfDrawError) << c.what;
        EXPECT_EQ(view.at(25, 50), kRed565) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.what;
    }
}

// A JBIG2 page of `size` x `size` pixels, all black, and nothing drawn on it.
std::string BlackJbig2Page(uint32_t size) {
    std::string segment = {0, 0, 0, 0, 48, 0, 1, 0, 0, 0, 19};  // page information, 19 bytes of data
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8)
            segment.push_back(static_cast<char>(size >> shift));
    segment += std::string(8, '\0');  // resolutions
    segment += {4, 0, 0};             // black by default; not striped
    return segment;
}

TEST_F(PdfDocumentTest, AJbig2ImageLargerInsideThanItsSizeIsSetAside) {
    // The image's width and height are small, but the bitmap its data declares is what poppler
    // allocates: one of 100,000 x 100,000, in the image's data or in the globals it shares, is drawn
    // as nothing; one of the image's size is drawn.
    const struct {
        uint32_t coded, globals;
        int answer;
        uint16_t right;
    } cases[] = {{100, 100, 0, kBlack565},
                 {100000, 100, kPdfDrawError, kWhite565},
                 {100, 100000, kPdfDrawError, kWhite565}};
    for (const auto& c : cases) {
        auto doc = open(test::AssemblePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
            "/Resources << /XObject << /Im 5 0 R >> >> >>",
            StreamObject("1 0 0 rg 0 0 50 100 re f q 50 0 0 100 50 0 cm /Im Do Q"),
            StreamObject(BlackJbig2Page(c.coded),
                         "/Type /XObject /Subtype /Image /Width 100 /Height 100 "
                         "/ColorSpace /DeviceGray /BitsPerComponent 1 "
                         "/Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 6 0 R >>"),
            StreamObject(BlackJbig2Page(c.globals)),
        }));
        ASSERT_NE(doc, nullptr) << c.coded;
        const auto started = std::chrono::steady_clock::now();
        View view(100, 100);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), c.answer) << c.coded;
        EXPECT_EQ(view.at(25, 50), kRed565) << c.coded;
        EXPECT_EQ(view.at(75, 50), c.right) << c.coded;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.coded;
    }
}

TEST_F(PdfDocumentTest, AFormSetAsideIsMissingOnEveryPageThatDrawsIt) {
    // Two pages draw one JBIG2 form: once replaced, the form reads as an empty stream, yet the second
    // page and every redraw still answer that part of the page is missing, and draw the same pixels.
    const std::string form = StreamObject(HugeJbig2Page(),
                                          "/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                          "/Filter /JBIG2Decode");
    const std::string page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R "
        "/Resources << /XObject << /Fm 5 0 R >> >> >>";
    auto doc = open(test::AssemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        page,
        page,
        form,
        StreamObject("1 0 0 rg 0 0 50 100 re f /Fm Do"),
    }));
    ASSERT_NE(doc, nullptr);
    for (const int pageIndex : {0, 1, 0, 1}) {
        View view(100, 100);
        EXPECT_EQ(PdfRenderPage(*doc, {.pageIndex = pageIndex}, view.target()), kPdfDrawError) << pageIndex;
        EXPECT_EQ(view.at(25, 50), kRed565) << pageIndex;
        EXPECT_EQ(view.at(75, 50), kWhite565) << pageIndex;
    }
}

TEST_F(PdfDocumentTest, AnImageSetAsideIsMissingOnEveryPageThatDrawsIt) {
    // Pages share a JBIG2 image too large inside and a font: what the first page's check found of
    // them holds on the second, which draws the image as nothing and its text as before.
    const std::string page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R "
        "/Resources << /XObject << /Im 5 0 R >> /Font << /F1 8 0 R >> >> >>";
    auto doc = open(test::AssemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        page,
        page,
        StreamObject(BlackJbig2Page(100000),
                     "/Type /XObject /Subtype /Image /Width 100 /Height 100 "
                     "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode"),
        StreamObject(
            "1 0 0 rg 0 0 50 100 re f q 50 0 0 100 50 0 cm /Im Do Q BT /F1 10 Tf 5 5 Td (seen) Tj ET"),
        "<< >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    }));
    ASSERT_NE(doc, nullptr);
    for (const int pageIndex : {0, 1, 1}) {
        View view(100, 100);
        EXPECT_EQ(PdfRenderPage(*doc, {.pageIndex = pageIndex}, view.target()), kPdfDrawError) << pageIndex;
        EXPECT_EQ(view.at(75, 50), kWhite565) << pageIndex;
        const PdfPageText text = PdfExtractPageText(*doc, pageIndex);
        ASSERT_EQ(text.boxes.size(), 1u) << pageIndex;
        EXPECT_EQ(text.boxes[0].lines.at(0).text, u"seen ") << pageIndex;
    }
}

TEST_F(PdfDocumentTest, AContentStreamIsReadUpToItsShareOfBytes) {
    const std::string head = "1 0 0 rg 0 0 50 100 re f ";
    const std::string content = head + std::string(5000, ' ') + "0 0 1 rg 50 0 50 100 re f";
    const struct {
        uint64_t maxBytes;
        bool cut;
        uint16_t right;
    } cases[] = {{head.size() + 100, true, kWhite565}, {content.size(), false, kBlue565}};
    for (const auto& c : cases) {
        auto doc = open(MakeDocument({"<< /MediaBox [0 0 100 100] >>"}, {content}));
        ASSERT_NE(doc, nullptr);
        ContentGuardMemo memo;
        EXPECT_EQ(GuardPageContent(*doc->doc().getXRef(), *doc->doc().getPage(1), memo, c.maxBytes), c.cut);
        View view(100, 100);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
        EXPECT_EQ(view.at(25, 50), kRed565) << c.maxBytes;
        EXPECT_EQ(view.at(75, 50), c.right) << c.maxBytes;
    }
}

TEST_F(PdfDocumentTest, TextOfABaseFontIsDrawn) {
    // Plain, and inside a knockout group, whose coverage takes the glyphs in the same face (left
    // to cairo's default face, they would leave a system font lookup behind).
    const std::string text = "BT /F1 30 Tf 5 10 Td (Hi) Tj ET";
    const std::string group =
        StreamObject(text,
                     "/Type /XObject /Subtype /Form /BBox [0 0 100 40] /Group << /S /Transparency "
                     "/K true >> /Resources << /Font << /F1 4 0 R >> >>");
    for (const auto& [content, resources] :
         {std::pair{text, std::string("/Font << /F1 4 0 R >>")}, {"/X Do", "/XObject << /X 5 0 R >>"}}) {
        auto doc =
            open(MakeDocument({"<< /MediaBox [0 0 100 40] /Resources << " + resources + " >> >>"}, {content},
                              {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", group}));
        ASSERT_NE(doc, nullptr);
        View view(100, 40);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
        int dark = 0;
        for (uint16_t p : view.pixels)
            dark += p == 0;
        EXPECT_GT(dark, 50) << content << ": the substitute face drew the glyphs";
    }
}

TEST_F(PdfDocumentTest, TextOfABaseFontWhoseFileIsMissingIsDrawnFromTheBuiltInFontData) {
    const std::string path = PdfFontEntryPath(BasePdfFontEntry(kPdfRegular));
    std::ifstream file(path, std::ios::binary);
    const std::string face((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(face.empty()) << path;
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 100 40] /Resources << /Font << /F1 4 0 R >> >> >>"},
                                 {"BT /F1 30 Tf 5 10 Td (Hi) Tj ET"},
                                 {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    ASSERT_NE(doc, nullptr);
    // A system without font files, and the same face built into the engine.
    test::ScratchFolder system;
    setenv("KX_SYSTEM_ROOT", system.path().c_str(), 1);
    SetFontDataOverride(face.data(), static_cast<uint32_t>(face.size()));
    View view(100, 40);
    PdfRenderPage(*doc, {}, view.target());
    SetFontDataOverride(nullptr, 0);
    unsetenv("KX_SYSTEM_ROOT");
    EXPECT_GT(std::count(view.pixels.begin(), view.pixels.end(), uint16_t{0}), 50);
}

TEST_F(PdfDocumentTest, TextAfterARestoreKeepsTheFontFirstUsedInsideTheSavedState) {
    // Within one text object the font is chosen outside q ... Q and first drawn inside it: the
    // line after Q is in the same font, and draws as it does without the saved state.
    const std::string restored = "BT /F1 20 Tf 5 25 Td q (Hi) Tj Q 0 -20 Td (Hi) Tj ET";
    const std::string plain = "BT /F1 20 Tf 5 25 Td (Hi) Tj 0 -20 Td (Hi) Tj ET";
    std::vector<std::vector<uint16_t>> drawn;
    for (const std::string& content : {restored, plain}) {
        auto doc = open(MakeDocument({"<< /MediaBox [0 0 60 50] /Resources << /Font << /F1 4 0 R >> >> >>"},
                                     {content}, {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}));
        ASSERT_NE(doc, nullptr);
        View view(60, 50);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
        drawn.push_back(view.pixels);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

std::string SystemFontBytes(const char* file) {
    std::ifstream in(port::SystemPath((std::string("/system/fonts/") + file).c_str()), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The codes that show two visible glyphs of the face, as four hex digits each: Identity-H text
// in a CID font whose CIDs are its glyph indices.
std::string TwoGlyphCodes(const std::string& program) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string codes;
    if (FT_Init_FreeType(&library) != 0) return codes;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                           static_cast<FT_Long>(program.size()), 0, &face) == 0) {
        for (FT_Long gid = 1; gid < face->num_glyphs && codes.size() < 8; ++gid) {
            if (FT_Load_Glyph(face, static_cast<FT_UInt>(gid), FT_LOAD_NO_SCALE) != 0 ||
                face->glyph->outline.n_points < 8)
                continue;
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(gid & 0xffff));
            codes += hex;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return codes;
}

TEST_F(PdfDocumentTest, EmbeddedFontProgramsAreDrawnBareOrInTheirOpenTypeWrapping) {
    const std::string trueType = SystemFontBytes("LiberationSans-Regular.ttf");
    const std::string compact = SystemFontBytes("StandardSymbolsPS.otf");
    if (trueType.empty() || compact.empty()) GTEST_SKIP() << "no system fonts";
    const std::string descriptor =
        "<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
        "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 ";
    const auto program = [](const std::string& dict, const std::string& bytes) {
        return StreamObject(bytes, dict);
    };
    const auto cidFont = [](const char* subtype) {
        return std::string(
                   "<< /Type /Font /Subtype /Type0 /BaseFont /Embedded /Encoding /Identity-H "
                   "/DescendantFonts [<< /Type /Font /Subtype ") +
               subtype +
               " /BaseFont /Embedded /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
               ">> "
               "/FontDescriptor 5 0 R /CIDToGIDMap /Identity >>] >>";
    };
    const std::string simple =
        "<< /Type /Font /Subtype /TrueType /BaseFont /Embedded /FontDescriptor 5 0 R "
        "/Encoding /WinAnsiEncoding >>";
    const struct {
        const char* kind;
        std::string font, file, program, text;
    } cases[] = {
        {"TrueType", simple, "/FontFile2", program("/Length1 " + std::to_string(trueType.size()), trueType),
         "(Hi)"},
        {"TrueType in OpenType", simple, "/FontFile3", program("/Subtype /OpenType", trueType), "(Hi)"},
        {"CID TrueType in OpenType", cidFont("/CIDFontType2"), "/FontFile3",
         program("/Subtype /OpenType", trueType), "<" + TwoGlyphCodes(trueType) + ">"},
        {"CID CFF in OpenType", cidFont("/CIDFontType0"), "/FontFile3",
         program("/Subtype /OpenType", compact), "<" + TwoGlyphCodes(compact) + ">"},
    };
    for (const auto& c : cases) {
        auto doc = open(MakeDocument({"<< /MediaBox [0 0 100 40] /Resources << /Font << /F 4 0 R >> >> >>"},
                                     {"BT /F 30 Tf 5 10 Td " + c.text + " Tj ET"},
                                     {c.font, descriptor + c.file + " 6 0 R >>", c.program}));
        ASSERT_NE(doc, nullptr) << c.kind;
        View view(100, 40);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0) << c.kind;
        int dark = 0;
        for (uint16_t p : view.pixels)
            dark += p == 0;
        EXPECT_GT(dark, 20) << c.kind << ": the embedded program drew the glyphs";
    }
}

TEST_F(PdfDocumentTest, AnEmbeddedCidTrueTypeFontWithAnEmptyGlyphMapDrawsAndIsFreedOnce) {
    // poppler keeps the empty map it read and hands the same block back when asked for the font's
    // code-to-glyph map; the engine must copy it, not take it.
    const std::string trueType = SystemFontBytes("LiberationSans-Regular.ttf");
    if (trueType.empty()) GTEST_SKIP() << "no system fonts";
    const std::string font =
        "<< /Type /Font /Subtype /Type0 /BaseFont /Embedded /Encoding /Identity-H /DescendantFonts [<< /Type "
        "/Font /Subtype /CIDFontType2 /BaseFont /Embedded /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Japan1) /Supplement 0 >> /FontDescriptor 5 0 R /CIDToGIDMap 7 0 R >>] >>";
    const std::string descriptor =
        "<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
        "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 6 0 R >>";
    const std::string program = StreamObject(trueType, "/Length1 " + std::to_string(trueType.size()));
    const std::string emptyMap = StreamObject("");
    auto doc =
        open(MakeDocument({"<< /MediaBox [0 0 100 40] /Resources << /Font << /F 4 0 R >> >> >>"},
                          {"BT /F 30 Tf 5 10 Td <0024002B> Tj ET"}, {font, descriptor, program, emptyMap}));
    ASSERT_NE(doc, nullptr);
    View view(100, 40);
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
}

TEST_F(PdfDocumentTest, AnUnknownFilterBeforeAJpegLeavesTheImageOut) {
    // poppler's filters look at the file stream below them by its type.
    const std::string image =
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
        "/Filter [/NoSuchFilter /DCTDecode] /Length 4 >>\nstream\nabcd\nendstream";
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 40 40] /Resources << /XObject << /I 4 0 R >> >> >>"},
                                 {"q 40 0 0 40 0 0 cm /I Do Q"}, {image}));
    ASSERT_NE(doc, nullptr);
    View view(40, 40);
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
    EXPECT_EQ(view.at(20, 20), kWhite565);
}

TEST_F(PdfDocumentTest, AnImageTooLargeForTheHeapIsDrawnInBandsWithoutSeams) {
    // A 1000 x 2000 gray image, black but for 100 white rows at the bottom, while most of the heap
    // is taken:
    // its rows go through the heap a band at a time.
    constexpr int kWidth = 1000, kHeight = 2000;
    std::string samples(size_t(kWidth) * kHeight, '\0');
    std::fill(samples.end() - 100 * kWidth, samples.end(), '\xff');
    std::string packed(compressBound(uLong(samples.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                        reinterpret_cast<const Bytef*>(samples.data()), uLong(samples.size()), 9),
              Z_OK);
    packed.resize(packedSize);
    const std::string image =
        StreamObject(packed,
                     "/Type /XObject /Subtype /Image /Width 1000 /Height 2000 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 8 /Filter /FlateDecode");
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 40 77] /Resources << /XObject << /I 4 0 R >> >> >>"},
                                 {"q 40 0 0 77 0 0 cm /I Do Q"}, {image}));
    ASSERT_NE(doc, nullptr);
    void* hog = MemAlloc(GetLargestFreeBlock() - (12u << 20));
    ASSERT_NE(hog, nullptr);
    View view(40, 77);  // bands end inside device rows
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
    MemFree(hog);
    int light = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 40; ++x)
            light += view.at(x, y) != 0;
    EXPECT_EQ(light, 0) << "every band painted, and no seam between two";
    EXPECT_EQ(view.at(20, 76), kWhite565) << "the last band too";
}

TEST_F(PdfDocumentTest, AJpegDecodedAtFullSizeIsCachedOnlyWhenThatSizeFits) {
    // Reduced, this large CMYK picture would fit in the cache; but only one and three components
    // are decoded reduced, and at its full size it takes more than half the free heap.
    // All ink on the left half, none on the right.
    const std::string image =
        test::JpegImageObject(test::HalvesJpeg(3200, 600, 4, 255, 0), 3200, 600, "DeviceCMYK");
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 40 40] /Resources << /XObject << /I 4 0 R >> >> >>"},
                                 {"q 40 0 0 40 0 0 cm /I Do Q"}, {image}));
    ASSERT_NE(doc, nullptr);
    void* hog = MemAlloc(GetLargestFreeBlock() - (12u << 20));
    ASSERT_NE(hog, nullptr);
    View view(40, 40);
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
    MemFree(hog);
    EXPECT_EQ(doc->images().count(), 0) << "drawn in bands instead";
    EXPECT_NE(view.at(5, 20), view.at(35, 20)) << "and drawn";
}

TEST_F(PdfDocumentTest, AType3GlyphThatShowsItselfEnds) {
    const std::string font = Type3Font{.resources = "/Font << /T 4 0 R >>"}.object();
    const std::string glyphObject = StreamObject("1000 0 d0 0 0 500 500 re f BT /T 1 Tf (a) Tj ET");
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 40 40] /Resources << /Font << /T 4 0 R >> >> >>"},
                                 {"BT /T 20 Tf 5 5 Td (aa) Tj ET"}, {font, glyphObject}));
    ASSERT_NE(doc, nullptr);
    View view(40, 40);
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
    EXPECT_EQ(view.at(8, 32), 0) << "the glyph's square is drawn";
    EXPECT_EQ(view.at(30, 5), kWhite565);
}

TEST_F(PdfDocumentTest, FontsChosenInsideAGlyphOrACellLeaveThePagesFontUsable) {
    // A Type 3 glyph or a tiling cell that shows text in more fonts than the font engine keeps
    // pushes the page's own font out of it while the page's text object goes on in that font.
    const int fonts = static_cast<int>(PdfFontEngine::kCacheSize);
    std::string fontNames, manyFonts;
    for (int i = 0; i < fonts; ++i) {
        fontNames += "/G" + std::to_string(i) + " " + std::to_string(8 + i) + " 0 R ";
        manyFonts += "/G" + std::to_string(i) + " 1 Tf (a) Tj ";
    }
    std::vector<std::string> extras = {
        Type3Font{.resources = "/Font << " + fontNames + ">>"}.object(),
        StreamObject("1000 0 d0 0 0 500 500 re f BT " + manyFonts + "ET"),
        StreamObject("BT " + manyFonts + "ET",
                     "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                     "/Resources << /Font << " +
                         fontNames + ">> >>"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (int i = 0; i < fonts; ++i)
        extras.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::string page =
        "<< /MediaBox [0 0 40 40] /Resources << /Font << /T 4 0 R /F 7 0 R >> /Pattern << /P 6 0 R >> >> >>";
    for (const char* content : {"BT /T 20 Tf 5 5 Td (a) Tj (a) Tj ET",
                                "BT /F 20 Tf 2 5 Td (a) Tj /Pattern cs /P scn (a) Tj 0 g (a) Tj ET"}) {
        auto doc = open(MakeDocument({page}, {content}, extras));
        ASSERT_NE(doc, nullptr);
        View view(40, 40);
        EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0) << content;
        int dark = 0;
        for (int y = 20; y < 40; ++y)
            for (int x = 25; x < 40; ++x)
                dark += view.at(x, y) == 0;
        EXPECT_GT(dark, 10) << content << ": the last string is drawn in the page's font";
    }
}

TEST_F(PdfDocumentTest, AType3GlyphFillsItsDeclaredBoxInTheTextColour) {
    // A glyph with a box (d1) away from its origin, whose own white fill is not its colour: it
    // paints that box in the text's colour, and nothing else.
    const std::string font = Type3Font{}.object();
    const std::string glyphObject = StreamObject("1000 0 300 300 700 700 d1 1 1 1 rg 300 300 400 400 re f");
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 40 40] /Resources << /Font << /T 4 0 R >> >> >>"},
                                 {"BT /T 20 Tf 5 5 Td (a) Tj ET"}, {font, glyphObject}));
    ASSERT_NE(doc, nullptr);
    for (const int dpi : {72, 150}) {
        const int size = 40 * dpi / 72;
        View view(size, size);
        EXPECT_EQ(PdfRenderPage(*doc, {.dpiX = double(dpi), .dpiY = double(dpi)}, view.target()), 0);
        for (const auto& [x, y] : {std::pair{12, 27}, {15, 25}, {18, 22}})
            EXPECT_EQ(view.at(x * dpi / 72, y * dpi / 72), 0)
                << dpi << " dpi " << x << "," << y << ": the whole box is painted black";
        for (const auto& [x, y] : {std::pair{7, 33}, {30, 10}})
            EXPECT_EQ(view.at(x * dpi / 72, y * dpi / 72), kWhite565) << dpi << " dpi " << x << "," << y;
    }
}

TEST_F(PdfDocumentTest, AType3FontOfAFormIsDrawnEachTimeTheFormIs) {
    // The interpreter makes the form's fonts anew for every use of the form and lets them go after
    // it; the second use, twice as large, has its glyph drawn again from the first use's font.
    const std::string font = Type3Font{.charProcs = "/a 6 0 R"}.object();
    const std::string text = "BT /T 10 Tf (a) Tj ET";
    auto doc = open(MakeDocument(
        {"<< /MediaBox [0 0 40 40] /Resources << /XObject << /X 4 0 R >> >> >>"},
        {"q 1 0 0 1 2 2 cm /X Do Q q 2 0 0 2 20 20 cm /X Do Q"},
        {StreamObject(
             text, "/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Resources << /Font << /T 5 0 R >> >>"),
         font, StreamObject("1000 0 d0 0 0 500 500 re f")}));
    ASSERT_NE(doc, nullptr);
    View view(40, 40);
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
    EXPECT_EQ(view.at(4, 35), 0) << "the first use";
    EXPECT_EQ(view.at(28, 12), 0) << "the second, twice as large";
    EXPECT_EQ(view.at(12, 35), kWhite565);
}

TEST_F(PdfDocumentTest, AType3CodeWithoutAGlyphDrawsNothingAndThePageGoesOn) {
    // /b has no char proc, and code 99 no name: both are empty glyphs, not errors that would stop
    // the page's drawing.
    const std::string font =
        Type3Font{.differences = "97 /a /b", .lastChar = 99, .widths = "500 500 500"}.object();
    const std::string glyphObject = StreamObject("500 0 d0 0 0 400 400 re f");
    auto doc =
        open(MakeDocument({"<< /MediaBox [0 0 40 40] /Resources << /Font << /T 4 0 R >> >> >>"},
                          {"BT /T 20 Tf 5 5 Td (bca) Tj ET 1 0 0 rg 30 30 5 5 re f"}, {font, glyphObject}));
    ASSERT_NE(doc, nullptr);
    View view(40, 40);
    EXPECT_EQ(PdfRenderPage(*doc, {}, view.target()), 0);
    EXPECT_EQ(view.at(8, 30), kWhite565) << "b";
    EXPECT_EQ(view.at(18, 30), kWhite565) << "c";
    EXPECT_EQ(view.at(28, 30), 0) << "a, after them";
    EXPECT_EQ(view.at(32, 7), kRed565) << "what follows the text";
}

TEST_F(PdfDocumentTest, WordsKeepTheirOrderCharactersAndPositions) {
    // An embedded-less font with a ToUnicode map that gives one character above U+FFFF.
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def "
        "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <41> <D835DC00> endbfchar "
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    auto doc = open(MakeDocument(
        {"<< /MediaBox [0 0 400 200] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> >>"},
        {"BT /F1 10 Tf 100 100 Td (second) Tj -80 0 Td (first) Tj ET "
         "BT /F1 10 Tf 20 50 Td (bold) Tj ET BT /F1 10 Tf 20.2 50 Td (bold) Tj ET "
         "BT /F1 10 Tf 20 30 Td (other) Tj ET BT /F1 10 Tf 20 30 Td (thing) Tj ET "
         "BT /F2 10 Tf 300 20 Td (A) Tj ET"},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>", StreamObject(cmap)}));
    ASSERT_NE(doc, nullptr);
    const PdfPageText text = PdfExtractPageText(*doc, 0);
    std::vector<std::u16string> words;
    for (const PdfTextBox& box : text.boxes)
        for (const PdfTextLine& line : box.lines) {
            words.push_back(line.text);
            EXPECT_EQ(line.positions.size(), line.text.size() + 1) << "a position per unit and the end";
        }
    const std::vector<std::u16string> expected = {u"first ", u"second ", u"bold ",
                                                  u"thing ", u"other ",  u"\U0001D400 "};
    EXPECT_EQ(words, expected)
        << "reading order; a fake-bold copy is dropped, a different word at the same place kept";
    ASSERT_GE(text.boxes.size(), 2u);
    EXPECT_EQ(text.boxes[0].lines.size(), 2u) << "words on one baseline share a box";
    EXPECT_EQ(text.boxes[0].lines[0].positions[0], 20 * 15);
    EXPECT_TRUE(text.formats[text.boxes[1].lines[0].format].bold) << "the overprinted word is marked bold";
    const PdfTextLine& wide = text.boxes.back().lines.back();
    EXPECT_EQ(wide.positions[0], 300 * 15) << "positions past 65535 twips... are kept whole";
}

TEST_F(PdfDocumentTest, FakeBoldIsFoldedOnlyInFontsThatMapTheirCodesThroughAnEncoding) {
    // "bold" twice at one place, "Hello" then its tail "llo" ending where it ends (in Helvetica),
    // and a word turned a quarter. The text device keeps one copy of a glyph drawn over itself,
    // whatever the font; only the fonts that map their codes through an encoding fold the tail
    // and mark the words bold.
    const std::string content =
        "BT /F 10 Tf 20 150 Td (bold) Tj ET BT /F 10 Tf 20.3 150.2 Td (bold) Tj ET "
        "BT /F 10 Tf 20 100 Td (Hello) Tj ET BT /F 10 Tf 32.78 100 Td (llo) Tj ET "
        "BT /F 10 Tf 0 1 -1 0 300 20 Tm (up) Tj ET";
    const struct {
        const char* name;
        std::string font;
        std::vector<std::u16string> words;
    } cases[] = {
        {"no encoding",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Verdana /FirstChar 0 /LastChar 0 /Widths [0] "
         "/FontDescriptor << /Type /FontDescriptor /FontName /Verdana /Flags 32 /MissingWidth 500 >> >>",
         {u"bold ", u"up ", u"Hello ", u"llo "}},
        {"a named encoding",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
         {u"bold ", u"Hello "}},
        {"an encoding of differences",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [] >> >>",
         {u"bold ", u"up ", u"Hello ", u"llo "}},
        {"Arial in WinAnsi",
         "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding /FirstChar 0 "
         "/LastChar 0 /Widths [0] /FontDescriptor << /Type /FontDescriptor /FontName /Arial "
         "/FontFamily (Arial) /Flags 32 /MissingWidth 500 >> >>",
         {u"bold ", u"up ", u"Hello ", u"llo "}},
    };
    for (const auto& [name, font, expected] : cases) {
        auto doc = open(MakeDocument({"<< /MediaBox [0 0 400 200] /Resources << /Font << /F 4 0 R >> >> >>"},
                                     {content}, {font}));
        ASSERT_NE(doc, nullptr) << name;
        const PdfPageText text = PdfExtractPageText(*doc, 0);
        std::vector<std::u16string> words;
        for (const PdfTextBox& box : text.boxes)
            for (const PdfTextLine& line : box.lines)
                words.push_back(line.text);
        EXPECT_EQ(words, expected) << name;
        if (expected.size() == 2) {
            EXPECT_TRUE(text.formats[text.boxes[0].lines[0].format].bold) << name;
            EXPECT_TRUE(text.formats[text.boxes[1].lines[0].format].bold)
                << name << ": the tail marks bold too";
        } else {
            EXPECT_FALSE(text.formats[text.boxes[0].lines[0].format].bold) << name;
        }
    }
}

TEST_F(PdfDocumentTest, AFakeBoldCopyIsFoundWhereverItFallsWithinAPoint) {
    // A glyph drawn again less than a point after itself, across a whole point or not, is one
    // bold word; drawn a point away or more, it is not a copy.
    const struct {
        double first, copy;
        bool bold;
    } cases[] = {{20.0, 20.6, true},   {19.8, 20.3, true},  {20.7, 21.5, true},
                 {50.01, 50.99, true}, {20.0, 21.0, false}, {20.0, 40.0, false}};
    for (const auto& [first, copy, bold] : cases) {
        const std::string content = "BT /F 10 Tf " + std::to_string(first) +
                                    " 100 Td (b) Tj ET BT /F 10 Tf " + std::to_string(copy) +
                                    " 100 Td (b) Tj ET";
        auto doc = open(MakeDocument(
            {"<< /MediaBox [0 0 400 200] /Resources << /Font << /F 4 0 R >> >> >>"}, {content},
            {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"}));
        ASSERT_NE(doc, nullptr);
        const PdfPageText text = PdfExtractPageText(*doc, 0);
        ASSERT_FALSE(text.boxes.empty());
        const PdfTextLine& line = text.boxes[0].lines[0];
        EXPECT_EQ(text.formats[line.format].bold, bold) << first << " then " << copy;
        if (bold) {
            EXPECT_EQ(line.text, u"b ") << first << " then " << copy;
        }
    }
}

// A free-form triangle mesh over the page: a flag, two 16-bit coordinates and an RGB colour a
// vertex, each corner a colour of its own so that a device that cannot paint it gets it cut up.
std::string TriangleMeshShading() {
    const unsigned char vertices[][8] = {
        {0, 0x00, 0x00, 0x00, 0x00, 255, 0, 0},
        {0, 0xFF, 0xFF, 0x00, 0x00, 0, 255, 0},
        {0, 0x80, 0x00, 0xFF, 0xFF, 0, 0, 255},
    };
    const std::string data(reinterpret_cast<const char*>(vertices), sizeof vertices);
    return StreamObject(data,
                        "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                        "/BitsPerFlag 8 /Decode [0 400 0 200 0 1 0 1 0 1]");
}

// The text device, counting the fills that reach it.
class FillCountingDevice : public WordFontDevice {
  public:
    void fill(GfxState* state) override {
        ++fills;
        WordFontDevice::fill(state);
    }
    int fills = 0;
};

TEST_F(PdfDocumentTest, TheTextPassTakesEachShadingWholeAndKeepsTheWordsAroundIt) {
    const std::string axial =
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 400 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    auto doc = open(MakeDocument(
        {"<< /MediaBox [0 0 400 200] /Resources << /Font << /F 4 0 R >> /Shading << /M 5 0 R /A 6 0 R >> >> "
         ">>"},
        {"BT /F 10 Tf 20 150 Td (before) Tj ET /M sh /A sh BT /F 10 Tf 20 50 Td (after) Tj ET"},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", TriangleMeshShading(), axial}));
    ASSERT_NE(doc, nullptr);
    FillCountingDevice device;
    doc->doc().displayPage(&device, 1, 72, 72, 0, false, false, false);
    EXPECT_EQ(device.fills, 0) << "poppler cut a shading into fills for the text pass";
    std::vector<std::u16string> words;
    for (const PdfTextBox& box : PdfExtractPageText(*doc, 0).boxes)
        for (const PdfTextLine& line : box.lines)
            words.push_back(line.text);
    EXPECT_EQ(words, (std::vector<std::u16string>{u"before ", u"after "}));
}

TEST_F(PdfDocumentTest, TheCorporateLogoFontLeavesNoText) {
    // A symbolic CID font of that name draws a logo, not words; any other keeps its text.
    for (const auto& [baseFont, words] : {std::pair{"ABCDEF+AdobeCorpID-Adobe", 0u}, {"ABCDEF+Mincho", 1u}}) {
        const std::string font = std::string("<< /Type /Font /Subtype /Type0 /BaseFont /") + baseFont +
                                 " /Encoding /Identity-H /DescendantFonts [<< /Type /Font /Subtype "
                                 "/CIDFontType2 /BaseFont /" +
                                 baseFont +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                                 "/FontDescriptor << /Type /FontDescriptor /FontName /" +
                                 baseFont + " /Flags 4 >> >>] >>";
        auto doc = open(MakeDocument({"<< /MediaBox [0 0 400 200] /Resources << /Font << /F 4 0 R >> >> >>"},
                                     {"BT /F 10 Tf 20 100 Td <00410042> Tj ET"}, {font}));
        ASSERT_NE(doc, nullptr) << baseFont;
        const PdfPageText text = PdfExtractPageText(*doc, 0);
        EXPECT_EQ(text.boxes.size(), words) << baseFont;
    }
}

TEST_F(PdfDocumentTest, WordFormatsTakeTheFontsFamilyStyleScaleAndColour) {
    auto doc = open(MakeDocument(
        {"<< /MediaBox [0 0 400 200] /Resources << /Font << /F 4 0 R /G 5 0 R >> >> >>"},
        {"BT /F 12 Tf 0.5 0 1 rg 50 Tz 20 150 Td (narrow) Tj ET BT /G 10 Tf 100 Tz 20 100 Td (plain) Tj ET"},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica-Oblique >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /FontDescriptor << /Type /FontDescriptor "
         "/FontName /Times-Roman /FontFamily (Garamond) /Flags 262178 >> >>"}));
    ASSERT_NE(doc, nullptr);
    const PdfPageText text = PdfExtractPageText(*doc, 0);
    ASSERT_EQ(text.boxes.size(), 2u);
    const PdfTextFormat& oblique = text.formats[text.boxes[0].lines[0].format];
    EXPECT_EQ(oblique.face, u"Helvetica");
    EXPECT_TRUE(oblique.italic);
    EXPECT_FALSE(oblique.bold);
    EXPECT_EQ(oblique.sizeKey, 180);
    EXPECT_EQ(oblique.widthPercent, 50);
    EXPECT_EQ(oblique.color, 0xFF0080u) << "red 0.5 rounds up to 128";
    const PdfTextFormat& family = text.formats[text.boxes[1].lines[0].format];
    EXPECT_EQ(family.face, u"Garamond") << "the family names the face";
    EXPECT_TRUE(family.bold) << "the descriptor's bold flag";
    EXPECT_EQ(family.widthPercent, 100);
}

TEST_F(PdfDocumentTest, OutlineHandlesAndDestinations) {
    // Pages are objects 3 and 4; the outline starts at 5.
    const std::vector<std::string> extras = {
        "<< /Type /Outlines /First 7 0 R /Last 8 0 R /Count 2 >>",
        "<< >>",
        "<< /Title (One) /Parent 5 0 R /Next 8 0 R /Dest [1 /XYZ 0 500 0] /C [1 0 0] /F 2 /First 9 0 R "
        "/Last 9 0 R /Count 1 >>",
        "<< /Title <FEFF00540077006FD83DDE00> /Parent 5 0 R /Prev 7 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (Child) /Parent 7 0 R /A << /S /URI /URI (http://example.com/) >> >>",
    };
    auto doc = open(MakeDocument({"<< /MediaBox [0 0 200 800] >>", "<< /MediaBox [0 0 200 600] >>"}, {"", ""},
                                 extras, "/Outlines 5 0 R"));
    ASSERT_NE(doc, nullptr);
    PdfOutline outline(*doc);
    const auto top = outline.list(0);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].title, "One");
    EXPECT_TRUE(top[0].hasChildren);
    EXPECT_EQ(top[0].color[0], 1.0f);
    EXPECT_EQ(top[0].flags, 2);
    EXPECT_EQ(top[1].title, "Two\xF0\x9F\x98\x80") << "characters above U+FFFF are kept";
    const auto page = outline.getPdfOutlineTarget(top[0].handle);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->page, 2) << "a page number is a number, not a reference";
    EXPECT_EQ(page->position, 500);
    const auto fit = outline.getPdfOutlineTarget(top[1].handle);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->page, 1);
    EXPECT_EQ(fit->position, 800) << "/Fit shows the page from its top";
    const auto kids = outline.list(top[0].handle);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0].actionKind, static_cast<int>(PdfActionKind::Uri));
    EXPECT_EQ(kids[0].uri, "http://example.com/");
    EXPECT_FALSE(outline.getPdfOutlineTarget(kids[0].handle))
        << "a link to a web page leads nowhere in the document";
    EXPECT_EQ(outline.list(0)[0].handle, top[0].handle) << "listing again keeps the handles";
    EXPECT_EQ(outline.getPdfOutlineTarget(top[0].handle)->page, 2);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

class PdfRenderTaskTest : public PdfDocumentTest {
  protected:
    void SetUp() override {
        PdfDocumentTest::SetUp();
        GetTaskScheduler().start();
    }
    void TearDown() override {
        GetTaskScheduler().stop();
        PdfDocumentTest::TearDown();
    }
    // Runs `body` as the worker job, ticking the scheduler until it ends; the ticks taken.
    int runJob(std::function<void()> body) {
        EXPECT_TRUE(GetTaskScheduler().startJob(TaskId::Worker,
                                                std::make_unique<test::FunctionTask>(TaskId::Worker, body)));
        int ticks = 0;
        for (; ticks < 100000 && GetTaskScheduler().isTaskActive(TaskId::Worker); ++ticks)
            GetTaskScheduler().runBackgroundTasks(20);
        return ticks;
    }
};

// A page of many thousand small squares, long enough to be drawn over many time slices.
std::string LongPage() {
    std::string content;
    for (int i = 0; i < 40000; ++i)
        content += std::to_string(i % 97) + " " + std::to_string(i % 89) + " 1 1 re f\n";
    return MakeDocument({"<< /MediaBox [0 0 100 100] >>"}, {content});
}

TEST_F(PdfRenderTaskTest, ACancelEndsALongPageAndReleasesIt) {
    auto doc = open(LongPage());
    ASSERT_NE(doc, nullptr);
    const size_t heapBefore = GetHeapUsed();
    for (int round = 0; round < 100; ++round) {
        int code = 0, rendered = -1;
        View view(100, 100);
        runJob([&] {
            code = zem_try(
                [&] {
                    CancelAtYield(3, static_cast<int>(CancelReason::Superseded));
                    rendered = PdfRenderPage(*doc, {}, view.target());
                },
                [](int) {});
        });
        ASSERT_EQ(code, static_cast<int>(CancelReason::Superseded)) << round;
        ASSERT_EQ(rendered, -1) << "the render did not return normally";
    }
    EXPECT_EQ(GetHeapUsed(), heapBefore) << "surfaces of cancelled renders were released";
}

TEST_F(PdfRenderTaskTest, ALongPageDrawsOverManySlices) {
    auto doc = open(LongPage());
    ASSERT_NE(doc, nullptr);
    View view(100, 100);
    int result = -1;
    const int ticks = runJob([&] { result = PdfRenderPage(*doc, {}, view.target()); });
    EXPECT_EQ(result, 0);
    EXPECT_GT(ticks, 1) << "the page yielded between slices";
    EXPECT_EQ(view.at(0, 99), 0) << "the squares are drawn";
}

// The partial picture reaches the view a few times a second (and when the interpreter says a long
// run of operators is done), not at every slice: each copy is a pass over the whole view. The test
// marks the view after every slice and counts the slices whose mark a copy overwrote while the page
// was still drawing.
TEST_F(PdfRenderTaskTest, ALongPageReachesTheViewAFewTimesASecond) {
    auto doc = open(LongPage());
    ASSERT_NE(doc, nullptr);
    constexpr uint16_t kMark = 0x1234;
    constexpr uint32_t kSliceMs = 5;
    View view(100, 100);
    int result = -1;
    ASSERT_TRUE(GetTaskScheduler().startJob(
        TaskId::Worker, std::make_unique<test::FunctionTask>(
                            TaskId::Worker, [&] { result = PdfRenderPage(*doc, {}, view.target()); })));
    int slices = 0, copies = 0;
    for (; slices < 100000 && GetTaskScheduler().isTaskActive(TaskId::Worker); ++slices) {
        GetTaskScheduler().runBackgroundTasks(kSliceMs);
        if (!GetTaskScheduler().isTaskActive(TaskId::Worker)) break;
        copies += view.at(0, 0) != kMark;
        view.pixels[0] = kMark;
    }
    EXPECT_EQ(result, 0);
    EXPECT_GT(slices, 2) << "the page yielded between slices";
    EXPECT_LT(copies * 4, slices) << copies << " copies in " << slices << " slices";
}

}  // namespace
}  // namespace kx
