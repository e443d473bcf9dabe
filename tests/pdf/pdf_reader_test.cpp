// PDF documents through the events: a page written in code prints with its pixels, a file that
// is no PDF is refused, and protected files answer the password error until the right one.
#include "pdf/pdf_reader.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "frame/document/pdf_document_reader.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"
#include "pdf/pdf_fixture.h"
#include "support/engine_session.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace kx {
namespace {

// Paper size 1 prints at 72 dpi, so a 96-dpi page shrinks to three quarters: 40 pixels become 30.
constexpr int kPaper72Dpi = 1;
constexpr int kPngFiles = 2;

// What the callback has gathered since the last reset. It is a global because the engine takes a
// plain function, which has no fixture to write to.
struct Heard {
    std::vector<std::string> files;
    int loadStatus = 0;
    bool timer = false;
};
Heard gHeard;

// Timer events are handled first and end here, which keeps gHeard.timer current for RunTimer.
// Results of other kinds are ignored.
void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_LOAD_COMPLETE:
        case KX_RESULT_LOAD_FAIL:
            // Success and failure are read through the same payload type, so a single field
            // carries either 1 or the error code.
            gHeard.loadStatus = static_cast<const _tagVELLOPENRESULT*>(result->payload)->status;
            break;
        case KX_RESULT_PRINT: {
            const auto* print = static_cast<const _tagVELLPRINTRESULT*>(result->payload);
            // The high 16 bits of the status hold the report flags. The cast to unsigned comes
            // before the shift, so that no sign bits are drawn in.
            const unsigned report = static_cast<uint32_t>(print->status) >> 16;
            // The name is copied into a string here, so the list does not depend on the payload
            // after the callback returns.
            if ((report & KX_PRINT_REPORTS_FILE) && print->name) gHeard.files.push_back(print->name);
            break;
        }
        default:
            break;
    }
}

class PdfEventsTest : public ::testing::Test {
  protected:
    // The global outlives each fixture, so it is cleared before the engine starts and can send its
    // first event.
    void SetUp() override {
        gHeard = Heard{};
        ASSERT_EQ(test::InitializeEngine({.width = 480, .height = 800}, &Listener), KX_OK);
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }

    // An event may leave work for the timer. Open and Print call this before any result is read,
    // because the results reach gHeard through Listener during the ticks.
    void RunTimer() { test::TickWhile(gHeard.timer, &Listener, 100000); }
    // The status of the open: 1, or the error code.
    int Open(const std::string& path, const std::string& password) {
        // The braces zero the whole event, and the text fields below rely on that for their
        // terminators.
        KxOpenExEvent open{};
        open.type = KX_EVENT_OPEN_EX;
        // std::string::copy writes no terminator. Copying at most one byte less than the field
        // keeps the last zero in place, and a longer path is cut short.
        path.copy(open.path, sizeof open.path - 1);
        password.copy(open.password, sizeof open.password - 1);
        // Cleared so that an open which reports nothing returns 0 and not the status of the open
        // before it.
        gHeard.loadStatus = 0;
        EXPECT_EQ(DvSetGUIEvent(&open, &Listener), KX_OK);
        RunTimer();
        return gHeard.loadStatus;
    }
    // Returns nothing: the names of the files written are added to gHeard.files by Listener, in
    // the order they are reported.
    void Print(const std::string& path) {
        KxPrintEvent print{};
        print.type = KX_EVENT_PRINT;
        print.paperSize = kPaper72Dpi;
        print.printOptions = kPngFiles;
        path.copy(print.filePath, sizeof print.filePath - 1);
        // The output goes to a folder of its own, apart from the one that holds the source PDF.
        out_.path().string().copy(print.outputFolder, sizeof print.outputFolder - 1);
        EXPECT_EQ(DvSetGUIEvent(&print, &Listener), KX_OK);
        RunTimer();
    }

    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    test::ScratchFolder folder_, out_;
};

// 0xRRGGBB of a pixel of a PNG file.
uint32_t PngPixel(cairo_surface_t* png, int x, int y) {
    // The stride counts bytes and can be larger than the width times four, so the row is found on
    // the byte pointer before the cast to 32-bit pixels. The mask then drops the top byte, which
    // is alpha or unused.
    const auto* row = cairo_image_surface_get_data(png) + cairo_image_surface_get_stride(png) * y;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST_F(PdfEventsTest, PrintsAPageWrittenInCode) {
    // A 40-point square with a red square in its top-left quarter. A point is a pixel of the
    // 96-dpi page, so the page prints 30 pixels wide at 72 dpi.
    const std::string pdf = folder_.Write("square.pdf", test::MakePdf("1 0 0 rg 0 20 20 20 re f"));
    Print(pdf);
    ASSERT_EQ(gHeard.files.size(), 1u);
    cairo_surface_t* png = cairo_image_surface_create_from_png(gHeard.files[0].c_str());
    // Cairo reports a failed load through the status of the surface and not with a null pointer,
    // so this must pass before the size and pixels mean anything.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 30);
    EXPECT_EQ(cairo_image_surface_get_height(png), 30);
    // PDF's y axis runs upwards, so the rectangle from y 20 to 40 is the top half. Printed, its
    // side is 20 * 72 / 96 = 15 pixels: (12, 12) is still red, while (20, 20) and (3, 20) fall on
    // white paper.
    EXPECT_EQ(PngPixel(png, 3, 3), 0xFF0000u);
    EXPECT_EQ(PngPixel(png, 12, 12), 0xFF0000u);
    EXPECT_EQ(PngPixel(png, 20, 20), 0xFFFFFFu);
    EXPECT_EQ(PngPixel(png, 3, 20), 0xFFFFFFu);
    cairo_surface_destroy(png);
}

TEST_F(PdfEventsTest, RefusesWhatPopplerCannotRead) {
    EXPECT_EQ(Open(folder_.Write("text.pdf", "not a document at all\n"), ""), KX_NO_FILE);
    // A good file opens in the same session right after the refused one, so the refusal must leave
    // the engine ready for the next document.
    EXPECT_EQ(Open(folder_.Write("square.pdf", test::MakePdf("0 0 1 rg 0 0 9 9 re f")), ""), 1);
}

TEST_F(PdfEventsTest, ProtectedFilesNeedTheirPassword) {
    const auto corpus = test::CorpusDir();
    // The corpus is optional, so its absence skips the test and does not fail it.
    if (!corpus) GTEST_SKIP() << "no corpus";
    const struct {
        const char* file;
        const char* password;
    } cases[] = {{"libreoffice-writer-password.pdf", "openpassword"},
                 {"password-example.pdf", "test"},
                 {"password.pdf", "password"}};
    // Counts the files really opened, so that a corpus with none of them ends as skipped and not
    // as passed.
    int tried = 0;
    for (const auto& [file, password] : cases) {
        const std::string path = (*corpus / "pdf" / file).string();
        if (!std::filesystem::exists(path)) continue;  // another folder of files may lack it
        ++tried;
        // The three opens run in this order on one path: a missing or wrong password must not
        // spoil the later try with the right one.
        EXPECT_EQ(Open(path, ""), KX_PASSWORD_REQUIRED) << file;
        EXPECT_EQ(Open(path, "wrong"), KX_PASSWORD_REQUIRED) << file;
        EXPECT_EQ(Open(path, password), 1) << file;
    }
    if (tried == 0) GTEST_SKIP() << "none of the protected files is in the corpus";
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(PdfReaderPages, CarryTheirWordsAsHiddenTextBoxesGroupedByBaseline) {
    test::ScratchFolder folder;
    // Two strings at 5 points, one on baseline 30 and one on baseline 10. The extra object is the
    // font that the resources name as 5 0 R.
    const std::string path = folder.Write(
        "words.pdf", test::MakePdf("BT /F1 5 Tf 2 30 Td (ab cd) Tj ET BT /F1 5 Tf 2 10 Td (ef) Tj ET",
                                   "<< /Font << /F1 5 0 R >> >>",
                                   {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    PdfReader reader;
    // Progress lives in the shared engine state, so it starts from zero here whatever ran before.
    GetEngineState().progressDone = 0;
    ASSERT_EQ(reader.open(path.c_str(), ""), 1);
    EXPECT_EQ(GetEngineState().progressTotal, 100);
    EXPECT_EQ(GetEngineState().progressDone, 21) << "opened: a fifth of the way";
    int error = 0;
    // The caller owns the page that loadPage returns, hence the unique_ptr around it.
    std::unique_ptr<PageObjectPage> page(reader.loadPage(1, "", &error));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetEngineState().progressDone, 51) << "below 30 percent, the page adds 30 more";
    // The temporary deletes this second page at once; only its effect on the progress matters. The
    // first load took 21 to 51, which is past 30, so this one adds nothing.
    std::unique_ptr<PageObjectPage>(reader.loadPage(1, "", &error));
    EXPECT_EQ(GetEngineState().progressDone, 51) << "and no more once past it";
    std::string kinds;
    for (const auto& object : page->objects)
        kinds += char(object->GetKind());
    // In this string 'i' is the drawn content, '7' a text box and 'l' a region mark. The second
    // box stands between the opening and the closing mark.
    EXPECT_EQ(kinds, "i7l7l") << "the content, then boxes with a group around the words that share one";
    const auto* first = static_cast<const PageTextBox*>(page->objects[1].get());
    ASSERT_EQ(first->runs.size(), 2u);
    // A word followed by another keeps its space, so the run holds three characters.
    EXPECT_EQ(std::string(first->runs[0]->GetText().ToCStr()), "ab ");
    // One position for each of the three characters and one more for the end of the word.
    EXPECT_EQ(first->runs[0]->positions.size(), 4u);
    // Positions are in twips, 15 to a pixel of the 96-dpi page (1440 / 96). The text starts at x =
    // 2, which gives 30.
    EXPECT_EQ(first->runs[0]->positions[0], 2 * 15);
    EXPECT_NE(first->runs[0]->lineFlag, 0) << "poppler draws the page: the words themselves stay hidden";
    // A run holds only an index; the format itself is looked up in the reader's content. Its size
    // uses the same scale as the positions, so 5 becomes 75.
    const CharFormatRecord* format = reader.content()->GetCharFormat(first->runs[0]->formatIndex);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->size, 5 * 15);
    const auto* open = static_cast<const PageRegionObject*>(page->objects[2].get());
    const auto* close = static_cast<const PageRegionObject*>(page->objects[4].get());
    EXPECT_EQ(open->regionKind, uint32_t(RegionKind::OpenList));
    EXPECT_EQ(close->regionKind, uint32_t(RegionKind::CloseList));
    // A page that is only drawn goes without its words.
    std::unique_ptr<PageObjectPage> drawn(reader.loadPage(1, "", &error, PdfPageWords::Skipped));
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->objects.size(), 1u);
    EXPECT_EQ(char(drawn->objects[0]->GetKind()), 'i');
    // Leaving out the words must not change the size of the page.
    EXPECT_EQ(drawn->header.width, page->header.width);
}

// The text of each box of a page, its words joined as the view reads them.
std::vector<std::u16string> BoxTexts(const std::filesystem::path& path) {
    PdfReader reader;
    std::vector<std::u16string> texts;
    // A failed open or load gives an empty list, which no expected list below matches, so the
    // comparison shows the failure.
    if (reader.open(path.c_str(), "") != 1) return texts;
    int error = 0;
    std::unique_ptr<PageObjectPage> page(reader.loadPage(1, "", &error));
    if (!page) return texts;
    for (const auto& object : page->objects) {
        // Null for an object of another kind, so the drawn content and the region marks are passed
        // over.
        const auto* box = ObjectAs<PageTextBox>(object.get());
        if (!box) continue;
        // The words bring their own trailing spaces, so they are joined with nothing between them,
        // and a box's text ends in a space too.
        std::u16string text;
        for (const auto& run : box->runs)
            text.append(run->chars.begin(), run->chars.end());
        texts.push_back(text);
    }
    return texts;
}

// Producers set right-to-left words as the page shows them, letter after letter to the left;
// the text reads them in their own order, as it does the columns of vertical writing and the
// marks of a Thai word.
TEST(PdfReaderPages, GiveTheirWordsInReadingOrder) {
    test::ScratchFolder folder;
    const auto lines = folder.path() / "lines.pdf", columns = folder.path() / "columns.pdf";
    // The Hebrew and Arabic strings are typed as the page shows them, from left to right, so they
    // are the reverse of the text expected below. The Thai string is the same in both.
    ASSERT_TRUE(test::WriteGlyphLinesPdf(lines, {U"ملاع مالس", U"םלוע םולש", U"ที่นี่"}));
    ASSERT_TRUE(test::WriteVerticalTextPdf(columns, {U"日本語", U"文字列"}));
    EXPECT_EQ(BoxTexts(lines), (std::vector<std::u16string>{u"سلام عالم ", u"שלום עולם ", u"ที่นี่ "}));
    EXPECT_EQ(BoxTexts(columns), (std::vector<std::u16string>{u"日本語 ", u"文字列 "}));
}

// A word read right to left keeps each letter at its own place on the page: its positions fall
// from the first letter, the rightmost, and the last two are the word's right end.
TEST(PdfReaderPages, KeepEachLetterOfAWordReadRightToLeftInItsPlace) {
    test::ScratchFolder folder;
    const auto path = folder.path() / "hebrew.pdf";
    ASSERT_TRUE(test::WriteGlyphLinesPdf(path, {U"םולש"}));
    PdfReader reader;
    ASSERT_EQ(reader.open(path.c_str(), ""), 1);
    int error = 0;
    std::unique_ptr<PageObjectPage> page(reader.loadPage(1, "", &error));
    ASSERT_NE(page, nullptr);
    // Index 1 follows the drawn content at index 0. One line gives one box, and its single word
    // one run.
    const auto* box = ObjectAs<PageTextBox>(page->objects[1].get());
    ASSERT_TRUE(box && box->runs.size() == 1);
    EXPECT_EQ(box->rightToLeft, 1) << "the reflow view sets the line right to left";
    // 20-point glyphs 600 units wide from x = 100: 12 points, 180 twips, each.
    const std::vector<uint16_t> expected = {1500 + 3 * 180, 1500 + 2 * 180, 1500 + 180,
                                            1500,           1500 + 4 * 180, 1500 + 4 * 180};
    // The page's x = 100 is 1500 twips, so the letters read start at 2040, 1860, 1680 and 1500.
    // The fifth entry is the trailing space and the sixth the end, both at 2220: the space takes
    // no width.
    EXPECT_EQ(std::vector<uint16_t>(box->runs[0]->positions.begin(), box->runs[0]->positions.end()),
              expected);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(PdfDocumentReaderQueries, OutlineAndPageTurnsThroughTheFramesReader) {
    test::ScratchFolder folder;
    const std::string path =
        folder.Write("outline.pdf", test::AssemblePdf({
                                        "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Rotate 90 >>",
                                        "<< /Type /Outlines /First 6 0 R /Last 6 0 R /Count 1 >>",
                                        "<< /Title (Second) /Parent 5 0 R /Dest [4 0 R /XYZ 0 250 0] >>",
                                    }));
    auto reader = MakePdfDocumentReader();
    // The factory returns the general reader type. The cast only borrows the object, which stays
    // owned by the pointer above.
    auto& pdf = static_cast<PdfDocumentReader&>(*reader);
    EXPECT_TRUE(pdf.outlineItems(0).empty()) << "nothing before the document opens";
    EXPECT_EQ(pdf.outlineTargetPage(1), -1);
    ASSERT_EQ(pdf.open({.path = path.c_str(), .password = "", .openFlags = 0, .type = DocumentType{}}), 1);
    const std::vector<PdfOutlineEntry> items = pdf.outlineItems(0);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, "Second");
    const std::optional<PdfOutlineTarget> target = pdf.outlineTarget(items[0].handle);
    ASSERT_TRUE(target);
    // Targets count pages from 1, while the queries ending in At count from 0. The destination 4 0
    // R is the second page, so it is page 2 here and index 1 below.
    EXPECT_EQ(target->page, 2);
    EXPECT_EQ(pdf.outlineTargetPage(items[0].handle), 2);
    EXPECT_EQ(pdf.outlineTargetPage(items[0].handle + 1), -1) << "no such item";
    EXPECT_FALSE(pdf.isPdfPageQuarterTurnedAt(0));
    EXPECT_TRUE(pdf.isPdfPageQuarterTurnedAt(1));
    EXPECT_EQ(pdf.getPdfPageHeightAt(0), 300);
    EXPECT_EQ(pdf.getPdfPageHeightAt(1), 200) << "turned a quarter, the page is as high as it was wide";
    // Index 2 is past the two pages and gives 0.
    EXPECT_EQ(pdf.getPdfPageHeightAt(2), 0);
}

}  // namespace
}  // namespace kx
