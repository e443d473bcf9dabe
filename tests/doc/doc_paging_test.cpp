// A .doc read in steps reaches its end however its pages are asked for.
#include <gtest/gtest.h>

#include <string>

#include "doc/load/doc_loader.h"
#include "doc_fixture.h"
#include "pageobj/model/text_objects.h"
#include "support/drawn_sizes.h"
#include "support/scratch_folder.h"
#include "support/section_bands.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx::test {
namespace {

// The page count once the file is read: opened at `first`, then asked for each page of `then`.
int32_t PagesRead(const std::string& path, int32_t first, std::initializer_list<int32_t> then) {
    DestroyWpEngine();
    int32_t pages = -1;
    {
        RenderedPage shown;
        EXPECT_TRUE(LoadWpPage(0, path.c_str(), first, shown));
        for (int32_t page : then) {
            RenderedPage next;
            EXPECT_TRUE(LoadWpPage(0, path.c_str(), page, next)) << page;
        }
        if (IsWpLayoutFinished()) pages = gWpEngine->document()->pages->count();
    }
    DestroyWpEngine();
    return pages;
}

// Paragraphs broken over two pages each, every one in a piece of its own: the reader pauses a few
// pages past the page asked for, and a step that reads to the end leaves one more that says so.
TEST(DocPaging, AskingForTheLastPageReadsTheDocumentToItsEnd) {
    DocFixture fixture;
    for (int i = 0; i < 120; ++i)
        fixture.pieces.push_back({u"x\fy\r"});
    ScratchFolder folder;
    const auto bytes = fixture.Build();
    const std::string path = folder.Write("pages.doc", std::string(bytes.begin(), bytes.end()));
    InstallWpWordReaders({.makeDocLoader = &MakeDocLoader});
    const int32_t whole = PagesRead(path, kWpLastPage, {});
    EXPECT_GE(whole, 100);
    EXPECT_EQ(PagesRead(path, 1, {kWpLastPage}), whole) << "the last page after the first";
    EXPECT_EQ(PagesRead(path, 1, {20, kWpLastPage}), whole) << "the last page after a later one";
    InstallWpWordReaders({});
}

// A dropped capital (a frame of its own, read from the paragraph before the text, that asks to keep
// text above and below it) stands at the first line of its paragraph, and that line runs beside it.
TEST(DocPaging, ADropCapStandsBesideTheFirstLinesOfItsParagraph) {
    DocFixture fixture;
    const std::string body =
        "rop cap text that runs on for several lines so that it wraps beside the dropped capital letter "
        "and then goes on below it for a while longer, line after line of the first paragraph.";
    fixture.text = "D\r" + body + "\r";
    const uint32_t capEnd = 2, bodyEnd = capEnd + uint32_t(body.size()) + 1;
    fixture.paragraphEnds = {capEnd, bodyEnd};
    // sprmPDcs: dropped over 3 lines; sprmPPc: placed from the paragraph; sprmPWr 1.
    const std::vector<uint8_t> cap = {0x00, 0x00, 0x2C, 0x44, 0x19, 0x00, 0x1B, 0x26, 0x20, 0x23, 0x24, 0x01};
    fixture.paragraphPapx = {cap, {0x00, 0x00}};
    fixture.runs = {{1, {0x43, 0x4A, 0x90, 0x00}}, {bodyEnd, {}}};  // the capital at 72 points
    ScratchFolder folder;
    const auto bytes = fixture.Build();
    const std::string path = folder.Write("dropcap.doc", std::string(bytes.begin(), bytes.end()));
    InstallWpWordReaders({.makeDocLoader = &MakeDocLoader});
    {
        RenderedPage page;
        ASSERT_TRUE(LoadWpPage(0, path.c_str(), 1, page));
        ASSERT_TRUE(page.page);
        const FrameNode* capFrame = nullptr;
        const FrameList& frames = gWpEngine->document()->floatingFrames;
        for (const FrameNode* f = frames.first(); f; f = frames.next(f))
            if (f->kind == FrameKind::TextBox) capFrame = f;
        ASSERT_TRUE(capFrame);
        const PageTextBox* first = nullptr;
        for (const auto& object : page.page->objects) {
            const auto* box = ObjectAs<PageTextBox>(object.get());
            if (box && !box->runs.empty() && box->runs[0]->chars.size() > 3 && box->runs[0]->chars[0] == u'r')
                first = box;
            if (first) break;
        }
        ASSERT_TRUE(first);
        EXPECT_GE(first->bounds.left, capFrame->rect.right) << "the first line runs beside the capital";
        EXPECT_LT(first->bounds.top, capFrame->rect.bottom) << "the first line is not pushed below it";
    }
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// Small capitals (sprmCFSmallCaps) draw a run's lower-case letters as capitals of the reduced size and
// keep its capitals, digits, spaces and paragraph mark at the run's full size; capitals (sprmCFCaps)
// over small capitals draw every letter at full size.
TEST(DocPaging, OnlyTheLowerCaseLettersBecomeSmallCapitals) {
    const std::vector<uint8_t> smallCaps12 = {0x3A, 0x08, 0x01, 0x43, 0x4A, 24, 0};
    std::vector<uint8_t> withCaps = smallCaps12;
    withCaps.insert(withCaps.end(), {0x3B, 0x08, 0x01});
    const struct {
        const char* name;
        std::vector<uint8_t> chpx;
        std::u16string full, small;
    } cases[] = {
        {"small capitals", smallCaps12, u"S C 12\u00A0", u"MALLAPS"},
        {"and capitals", withCaps, u"SMALL CAPS 12\u00A0", u""},
    };
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocLoader = &MakeDocLoader});
    for (const auto& [name, chpx, full, small] : cases) {
        DocFixture fixture;
        fixture.text = "Small Caps 12\r";
        fixture.chpx = chpx;
        const auto bytes = fixture.Build();
        const std::string path = folder.Write("small.doc", std::string(bytes.begin(), bytes.end()));
        DestroyWpEngine();
        RenderedPage shown;
        ASSERT_TRUE(LoadWpPage(0, path.c_str(), 1, shown));
        EXPECT_EQ(CharsDrawnAtSize(shown, 240), full) << name;
        EXPECT_EQ(CharsDrawnAtSize(shown, 192), small) << name;
    }
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// A continuous section takes its own columns below the text before it on the same page, the columns
// balanced where the next continuous section starts below them.
TEST(DocPaging, AContinuousSectionTakesItsColumnsOnTheSamePage) {
    DocFixture fixture;
    std::string text = "Wide\x0C";
    const uint32_t wideEnd = uint32_t(text.size());
    for (int i = 0; i < 12; ++i)
        text += "Column " + std::to_string(i) + "\r";
    text += "\x0C";
    const uint32_t columnsEnd = uint32_t(text.size());
    text += "Below\r";
    fixture.text = text;
    for (uint32_t cp = 0; cp < text.size(); ++cp)
        if (text[cp] == '\r' || text[cp] == '\x0C') fixture.paragraphEnds.push_back(cp + 1);
    // sprmSBkc 0 (continuous); sprmSCcolumns 1 (two columns) and sprmSDxaColumns 720.
    const std::vector<uint8_t> continuous = {0x09, 0x30, 0x00};
    std::vector<uint8_t> twoColumns = continuous;
    twoColumns.insert(twoColumns.end(), {0x0B, 0x50, 0x01, 0x00, 0x0C, 0x90, 0xD0, 0x02});
    fixture.sections = {{wideEnd, {}}, {columnsEnd, twoColumns}, {uint32_t(text.size()), continuous}};
    ScratchFolder folder;
    const auto bytes = fixture.Build();
    const std::string path = folder.Write("continuous.doc", std::string(bytes.begin(), bytes.end()));
    InstallWpWordReaders({.makeDocLoader = &MakeDocLoader});
    {
        RenderedPage shown;
        ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown));
        const WpDocument& document = *gWpEngine->document();
        ASSERT_EQ(document.pages->count(), 1);
        ExpectTwoColumnsBetweenOneColumnBands(*document.pages->at1(1), 12, u'B');
    }
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// A table of one row taller than a page starts below the paragraph before it and goes on over the
// next page; a row that the file keeps on one page (sprmTFCantSplit) goes to the next page first.
TEST(DocPaging, ARowTallerThanAPageStartsWhereItStandsUnlessItIsKeptOnOnePage) {
    std::string text = "Before\r";
    for (int i = 0; i < 40; ++i)  // one cell paragraph of 40 lines
        text += "l" + std::to_string(i) + (i == 39 ? "\x07" : "\x0B");
    text +=
        "\x07"
        "After\r";
    const std::vector<uint8_t> plain = {0x00, 0x00};
    // sprmPFInTable; sprmPDyaLine: lines at least 600 twips apart.
    const std::vector<uint8_t> inCell = {0x00, 0x00, 0x16, 0x24, 0x01, 0x12, 0x64, 0x58, 0x02, 0x00, 0x00};
    // sprmPFInTable, sprmPFTtp, sprmTDefTable of one cell 0..9000.
    const std::vector<uint8_t> rowEnd = {0x00, 0x00, 0x16, 0x24, 0x01, 0x17, 0x24, 0x01, 0x08,
                                         0xD6, 0x06, 0x00, 0x01, 0x00, 0x00, 0x28, 0x23};
    std::vector<uint8_t> keptRowEnd = rowEnd;
    keptRowEnd.insert(keptRowEnd.end(), {0x03, 0x34, 0x01});  // sprmTFCantSplit
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocLoader = &MakeDocLoader});
    const struct {
        const std::vector<uint8_t>& rowEnd;
        int32_t firstPiecePage;
        int32_t pages;
    } cases[] = {{rowEnd, 1, 2}, {keptRowEnd, 2, 3}};
    for (const auto& c : cases) {
        DocFixture fixture;
        fixture.text = text;
        for (uint32_t cp = 0; cp < text.size(); ++cp)
            if (text[cp] == '\r' || text[cp] == '\x07') fixture.paragraphEnds.push_back(cp + 1);
        fixture.paragraphPapx = {plain, inCell, c.rowEnd, plain};
        const auto bytes = fixture.Build();
        const std::string path = folder.Write("tall.doc", std::string(bytes.begin(), bytes.end()));
        {
            RenderedPage shown;
            ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown));
            const WpDocument& document = *gWpEngine->document();
            EXPECT_EQ(document.pages->count(), c.pages) << c.firstPiecePage;
            std::vector<const FrameNode*> pieces;
            for (const FrameNode* f = document.floatingFrames.first(); f; f = document.floatingFrames.next(f))
                if (f->isTable()) pieces.push_back(f);
            ASSERT_EQ(pieces.size(), 2u) << c.firstPiecePage;
            EXPECT_EQ(pieces[0]->page, document.pages->at1(c.firstPiecePage));
            EXPECT_EQ(pieces[1]->page, document.pages->at1(c.firstPiecePage + 1));
        }
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

}  // namespace
}  // namespace kx::test
