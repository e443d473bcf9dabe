// The pages the body makes: sections with their first-page headers and page numbers, headers read
// once for every page, and the stepwise parse that stops a few pages past the page asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/build/docx_document_builder.h"
#include "docx_fixture.h"
#include "support/scratch_folder.h"
#include "support/section_bands.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/tree_dump.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx::test {
namespace {

using DocxPages = DocxLoadTest;

constexpr int kHeader = int(FrameKind::Header);
constexpr int kFooter = int(FrameKind::Footer);

std::string PageFooter(const std::string& instruction) {
    return FooterPart("<w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r><w:fldSimple w:instr=\"" +
                      instruction + "\"><w:r><w:t>9</w:t></w:r></w:fldSimple></w:p>");
}

// Paragraphs enough for about `pages` letter pages.
std::string LongBody(int pages) {
    std::string body;
    for (int i = 0; i < pages * 60; ++i)
        body += Paragraph("Paragraph " + std::to_string(i));
    return body;
}

TEST_F(DocxPages, TwoSectionsWithATitlePageHeaderAndPageNumbers) {
    package_.headers = {{.id = "rIdH1", .xml = HeaderPart(Paragraph("Running head"))},
                        {.id = "rIdH2", .xml = HeaderPart(Paragraph("Title head"))}};
    package_.footers = {{.id = "rIdF1", .xml = PageFooter(" PAGE \\* Arabic \\* MERGEFORMAT ")},
                        {.id = "rIdF2", .xml = PageFooter("PAGE \\* roman")}};
    const std::string refs =
        "<w:headerReference w:type=\"default\" r:id=\"rIdH1\"/>"
        "<w:footerReference w:type=\"default\" r:id=\"rIdF1\"/>";
    // The first section ends at a paragraph with text; the second has a title page of its own and
    // numbers its pages in lower-case roman from 1.
    package_.body = "<w:p><w:pPr><w:sectPr>" + refs + "</w:sectPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>" +
                    Paragraph("two") + "<w:p><w:r><w:br w:type=\"page\"/><w:t>three</w:t></w:r></w:p>" +
                    "<w:sectPr><w:headerReference w:type=\"first\" r:id=\"rIdH2\"/>"
                    "<w:footerReference w:type=\"default\" r:id=\"rIdF2\"/>"
                    "<w:titlePg/><w:pgNumType w:fmt=\"lowerRoman\" w:start=\"1\"/></w:sectPr>";
    ASSERT_TRUE(loadWhole());
    ASSERT_EQ(document->pages->count(), 3);
    EXPECT_EQ(bodyText(), "one\ntwo\n\nthree\n");
    EXPECT_EQ(marginText(1, kHeader), "Running head\n");
    EXPECT_EQ(marginText(1, kFooter), "Page #\n") << "a page field is named by its first word";
    EXPECT_EQ(marginText(2, kHeader), "Title head\n") << "the second section's first page";
    EXPECT_EQ(marginText(2, kFooter), "<none>") << "a title page without a first-page footer shows none";
    EXPECT_EQ(marginText(3, kHeader), "Running head\n") << "inherited from the first section";
    EXPECT_EQ(marginText(3, kFooter), "Page #\n");
    auto numberUnit = [&](int32_t page) {
        const FrameNode* footer = document->pages->at1(page)->footerFrame();
        const CharCell* cell =
            footer && footer->firstParagraph() ? footer->firstParagraph()->charAt(5) : nullptr;
        return cell ? int(cell->unit) : -1;
    };
    EXPECT_EQ(numberUnit(1), 132) << "arabic";
    EXPECT_EQ(numberUnit(3), 133) << "lower-case roman";
    ASSERT_GE(document->pageNumberRanges->count(), 2u);
    EXPECT_EQ(document->pageNumberRanges->at(1)->firstPage, 2);
    EXPECT_EQ(document->pageNumberRanges->at(1)->startNumber, 1);
}

TEST_F(DocxPages, APageFieldIsNamedInAnyCase) {
    const struct {
        const char* instruction;
        const char* footer;
    } cases[] = {
        {"page", "Page #\n"},
        {" Page \\* roman ", "Page #\n"},
        {"pAgE \\* MERGEFORMAT", "Page #\n"},
        {"PAGEREF _Toc1 \\h", "Page 9\n"},
        {"numpages", "Page 9\n"},
    };
    for (const auto& [instruction, footer] : cases) {
        TearDown();
        SetUp();
        package_.footers = {{.id = "rIdF", .xml = PageFooter(instruction)}};
        package_.body =
            Paragraph("x") + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdF\"/></w:sectPr>";
        ASSERT_TRUE(loadWhole()) << instruction;
        EXPECT_EQ(marginText(1, kFooter), footer) << instruction;
    }
}

TEST_F(DocxPages, EvenPagesTakeTheEvenFooterWhenTheSettingsAskForIt) {
    package_.footers = {{.id = "rIdOdd", .xml = FooterPart(Paragraph("odd"))},
                        {.id = "rIdEven", .xml = FooterPart(Paragraph("even"))},
                        {.id = "rIdFirst", .xml = FooterPart(Paragraph("first"))}};
    const std::string section =
        "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdOdd\"/>"
        "<w:footerReference w:type=\"even\" r:id=\"rIdEven\"/>"
        "<w:footerReference w:type=\"first\" r:id=\"rIdFirst\"/><w:titlePg/></w:sectPr>";
    const std::string pageBreak = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    package_.body = Paragraph("1") + pageBreak + Paragraph("2") + pageBreak + Paragraph("3") + pageBreak +
                    Paragraph("4") + section;
    for (const bool evenAndOdd : {true, false}) {
        TearDown();
        SetUp();
        package_.settings = evenAndOdd ? "<w:evenAndOddHeaders/>" : "<w:defaultTabStop w:val=\"720\"/>";
        ASSERT_TRUE(loadWhole());
        ASSERT_GE(document->pages->count(), 4);
        EXPECT_EQ(marginText(1, kFooter), "first\n") << "the title page, even or not";
        EXPECT_EQ(marginText(2, kFooter), evenAndOdd ? "even\n" : "odd\n");
        EXPECT_EQ(marginText(3, kFooter), "odd\n");
        EXPECT_EQ(marginText(4, kFooter), evenAndOdd ? "even\n" : "odd\n");
    }
}

TEST_F(DocxPages, PageBordersAreLinesOnTheSectionsBorderPage) {
    package_.body =
        Paragraph("x") +
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgBorders>"
        "<w:left w:val=\"single\" w:sz=\"4\" w:color=\"FF0000\"/><w:top w:val=\"double\" w:sz=\"8\"/>"
        "<w:right w:val=\"nil\"/><w:bottom w:val=\"none\" w:sz=\"4\"/></w:pgBorders></w:sectPr>";
    ASSERT_TRUE(loadWhole());
    ASSERT_TRUE(document->altPages && document->altPages->count() >= 1);
    const WpPage* borderPage = document->pages->at1(1)->sectionPage(document.get());
    ASSERT_NE(borderPage, nullptr) << "the body page shows its border page";
    std::vector<const FrameNode*> lines;
    for (const FrameNode* f = document->pageFrames.first(); f; f = document->pageFrames.next(f))
        if (f->kind == FrameKind::Line && f->page == borderPage) lines.push_back(f);
    ASSERT_EQ(lines.size(), 2u) << "nil and none draw nothing";
    const FrameNode& top = *lines[0];
    EXPECT_EQ(top.rect, (Rect{500 - 8, 500, 12240 - 500 + 8, 500}));
    const FrameNode& left = *lines[1];
    EXPECT_EQ(left.rect, (Rect{500, 496, 500, 15344})) << "a letter page's left border runs past the corners";
    const auto* line = static_cast<const LineObject*>(left.drawing());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->line().isOn());
    EXPECT_EQ(line->line().width, 10);
    EXPECT_EQ(line->line().color, 0x0000FF);
    EXPECT_EQ(line->end, (Point{0, 15344 - 496}));
}

TEST_F(DocxPages, AFooterInAContentControlKeepsItsTrackedPageField) {
    package_.footers = {
        {.id = "rIdF",
         .xml = FooterPart("<w:sdt><w:sdtPr><w:id w:val=\"1\"/></w:sdtPr><w:sdtContent><w:p>"
                           "<w:ins w:id=\"2\"><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                           "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
                           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r></w:ins>"
                           "<w:r><w:t>1</w:t></w:r><w:ins w:id=\"3\"><w:r><w:fldChar "
                           "w:fldCharType=\"end\"/></w:r></w:ins><w:r><w:t xml:space=\"preserve\"> - "
                           "note</w:t></w:r></w:p></w:sdtContent></w:sdt><w:p/>")}};
    package_.body =
        Paragraph("x") + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdF\"/></w:sectPr>";
    ASSERT_TRUE(loadWhole());
    EXPECT_EQ(marginText(1, kFooter), "# - note\n\n");
}

TEST_F(DocxPages, TheModelShowsEachSectionsPagesAndColumns) {
    package_.headers = {{.id = "rIdFirst", .xml = HeaderPart(Paragraph("Title head"))}};
    package_.footers = {{.id = "rIdNumbers", .xml = PageFooter("PAGE")}};
    package_.body =
        "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:cols w:num=\"2\" w:space=\"720\"/>"
        "<w:footerReference w:type=\"default\" r:id=\"rIdNumbers\"/></w:sectPr></w:pPr>"
        "<w:r><w:t>letter</w:t></w:r></w:p>" +
        Paragraph("a4") +
        "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\"/><w:titlePg/>"
        "<w:headerReference w:type=\"first\" r:id=\"rIdFirst\"/></w:sectPr>";
    ASSERT_TRUE(loadWhole());
    // The first section's letter pages have two columns and its footer's live page number; the
    // second's landscape A4 title page shows its first-page header and no footer.
    EXPECT_EQ(DumpDocument(*document),
              "page 1 12240x15840 bands 1 columns 2\n"
              "  body #1 (1440,1701,5760,14400)\n"
              "    p2 list 0.0 indent 0 before 0 \"<a1>letter|\"\n"
              "  body #2 (6480,1701,10800,14400)\n"
              "  footer #3 (1440,14618,10800,14848)\n"
              "    p1 list 0.0 indent 0 before 0 \"<a1>Page <a2>?|\"\n"
              "page 2 16838x11906 bands 1 columns 1\n"
              "  body #4 (1440,1701,15398,10466)\n"
              "    p1 list 0.0 indent 0 before 0 \"<a1>a4|\"\n"
              "  header #5 (1440,851,15398,1701)\n"
              "    p1 list 0.0 indent 0 before 0 \"<a1>Title head|\"\n");
}

TEST_F(DocxPages, PagesTakeTheSectionsSizeAndPaper) {
    const struct {
        const char* size;
        uint8_t paperKind;
        bool landscape;
    } cases[] = {
        {"<w:pgSz w:w=\"11906\" w:h=\"16838\" w:code=\"9\"/>", 4, false},
        {"<w:pgSz w:w=\"16838\" w:h=\"11906\" w:code=\"70\"/>", 11, true},
        {"<w:pgSz w:w=\"12240\" w:h=\"15840\" w:code=\"1\"/>", 1, false},
    };
    for (const auto& [size, paperKind, landscape] : cases) {
        TearDown();
        SetUp();
        package_.body = Paragraph("x") + "<w:sectPr>" + size + "</w:sectPr>";
        ASSERT_TRUE(loadWhole()) << size;
        const PageSize& page = document->pages->at1(1)->pageSize;
        EXPECT_EQ(page.paperKind, paperKind) << size;
        EXPECT_EQ(page.landscape != 0, landscape) << size;
    }
}

TEST_F(DocxPages, TheSettingsGutterAtTopMovesTheBodyDown) {
    package_.body = Paragraph("x") +
                    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
                    "<w:pgMar w:left=\"1440\" w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
                    "w:gutter=\"720\"/></w:sectPr>";
    package_.settings = "<w:gutterAtTop/>";
    ASSERT_TRUE(loadWhole());
    const FrameNode* body = document->pages->at1(1)->bodyFrames.first();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->rect.left, 1440);
    EXPECT_EQ(body->rect.top, 2160);
}

TEST_F(DocxPages, EachPageKeepsTheBottomMarginOfItsOwnSection) {
    // Three pages of a section with a deep bottom margin, then a section with a shallow one; read a
    // step at a time, so that pages of the first exist while the second is being read.
    package_.body = LongBody(3) +
                    "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
                    "<w:pgMar w:top=\"1440\" w:bottom=\"4000\"/></w:sectPr></w:pPr></w:p>" +
                    LongBody(2) +
                    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
                    "<w:pgMar w:top=\"1440\" w:bottom=\"500\"/></w:sectPr>";
    ASSERT_TRUE(open(package_.build()));
    for (int32_t page = 1, steps = 0; !whole() && steps < 100; page += 2, ++steps)
        ASSERT_TRUE(load(page));
    ASSERT_TRUE(whole());
    const int32_t count = document->pages->count();
    int32_t deep = 0, shallow = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const WpPage& page = *document->pages->at1(i);
        const bool second = shallow > 0 || (page.sectionApplied && i > 1);
        const int32_t margin = second ? 500 : 4000;
        (second ? shallow : deep)++;
        EXPECT_EQ(page.pageSetup.marginBottom, margin) << "page " << i;
        for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f))
            EXPECT_EQ(f->rect.bottom, 15840 - margin) << "page " << i;
    }
    EXPECT_GE(deep, 2);
    EXPECT_GE(shallow, 2);
}

TEST_F(DocxPages, HeadersAreCopiesOfOneParseWithFramesOfTheirOwn) {
    std::string tall;
    for (int i = 0; i < 12; ++i)
        tall += Paragraph("line");
    package_.headers = {{.id = "rIdH", .xml = HeaderPart(Paragraph("head"))}};
    package_.footers = {{.id = "rIdTall", .xml = FooterPart(tall)}};
    package_.body = LongBody(5) +
                    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/>"
                    "<w:footerReference w:type=\"default\" r:id=\"rIdTall\"/></w:sectPr>";
    ASSERT_TRUE(loadWhole());
    ASSERT_GE(document->pages->count(), 4);
    const FrameNode* first = document->pages->at1(1)->headerFrame();
    const FrameNode* second = document->pages->at1(2)->headerFrame();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id(), second->id());
    EXPECT_NE(first->paragraphs()->first(), second->paragraphs()->first());
    EXPECT_EQ(frameText(*second), "head\n");
    EXPECT_EQ(second->page, document->pages->at1(2));
    const FrameNode* footer = document->pages->at1(2)->footerFrame();
    ASSERT_NE(footer, nullptr);
    // The section gives no page: an A4 page with its footer 992 twips above the bottom edge.
    EXPECT_LT(footer->rect.top, 16838 - 992 - 12 * 200) << "a footer taller than its band grows upwards";
    EXPECT_EQ(footer->rect.bottom, 16838 - 992);
}

TEST_F(DocxPages, ASectionBreakInAHeaderMakesNoPage) {
    package_.headers = {{.id = "rIdH",
                         .xml = HeaderPart("<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>h</w:t></w:r></w:p>"
                                           "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>")}};
    package_.body =
        Paragraph("a") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>";
    ASSERT_TRUE(loadWhole());
    EXPECT_EQ(document->pages->count(), 1);
    EXPECT_EQ(marginText(1, kHeader), "h\n\n");
}

TEST_F(DocxPages, PagesThatLeaveNoRoomStillLoad) {
    const char* sections[] = {
        "<w:sectPr><w:cols w:num=\"0\"/></w:sectPr>",
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"20000\" "
        "w:bottom=\"20000\"/></w:sectPr>",
        "<w:sectPr><w:pgSz w:w=\"0\" w:h=\"0\"/><w:cols w:num=\"99\" w:equalWidth=\"off\"><w:col "
        "w:w=\"100\"/></w:cols>"
        "</w:sectPr>",
    };
    for (const char* section : sections) {
        TearDown();
        SetUp();
        package_.body = LongBody(1) + section;
        ASSERT_TRUE(loadWhole()) << section;
        EXPECT_TRUE(whole());
        EXPECT_LE(document->pages->count(), 1 + 60 * (kDocxMaxPagesPerBlock + 1))
            << "each paragraph adds a bounded number of pages";
        EXPECT_EQ(bodyText().find("Paragraph 59\n") != std::string::npos, true) << section;
    }
}

TEST_F(DocxPages, StepwiseAndWholeLoadsGiveTheSameText) {
    package_.body = LongBody(200);
    const std::string bytes = package_.build();

    ASSERT_TRUE(open(bytes));
    ASSERT_TRUE(load(0x7FFFFFFF));
    const std::string wholeText = bodyText();
    const int32_t wholePages = document->pages->count();
    EXPECT_GE(wholePages, 150);
    EXPECT_NE(wholeText.find("Paragraph 11999\n"), std::string::npos);

    TearDown();
    SetUp();
    ASSERT_TRUE(open(bytes));
    ASSERT_TRUE(load(1));
    EXPECT_FALSE(whole()) << "page 1 shows before the body is read to its end";
    EXPECT_LE(document->pages->count(), 1 + 2 + 2);
    // Each step stops at the end of the block that first takes the body past two pages beyond the
    // page asked for.
    ASSERT_TRUE(load(5));
    EXPECT_EQ(document->pages->count(), 5 + 2 + 1);
    int steps = 1;
    for (int32_t page = 6; !whole() && steps < 1000; page += 10, ++steps)
        ASSERT_TRUE(load(page)) << page;
    EXPECT_TRUE(whole());
    EXPECT_GT(steps, 10);
    EXPECT_EQ(document->pages->count(), wholePages);
    EXPECT_EQ(bodyText(), wholeText);
}

// Read as the viewer reads it, with the layout run between the load steps: the layout drops the
// empty page that a break at the end of a step began, and the next step begins it again, so that
// each page keeps its own text however the file is read.
TEST(DocxLayout, APageBreakAtTheEndOfAStepKeepsItsPage) {
    constexpr int kPages = 40;
    DocxPackage package;
    for (int page = 1; page <= kPages; ++page)
        package.body += "<w:p><w:r><w:t>Page " + std::to_string(page) + "</w:t></w:r>" +
                        (page < kPages ? "<w:r><w:br w:type=\"page\"/></w:r>" : "") + "</w:p>";
    ScratchFolder folder;
    const std::string path = folder.Write("breaks.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (int32_t page = 1; page <= kPages; ++page) {
        RenderedPage shown;
        ASSERT_TRUE(LoadWpPage(0, path.c_str(), page, shown)) << page;
    }
    const WpDocument& document = *gWpEngine->document();
    EXPECT_EQ(document.pages->count(), kPages);
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        std::string text;
        for (const ParagraphNode* p = document.pages->at1(n)->firstParagraph();
             p && p->page() == document.pages->at1(n); p = p->nextInFlow())
            for (int32_t i = 0; i < p->charCount(); ++i)
                if (const char16_t unit = p->charAt(i)->unit; unit >= u' ' && unit < 0x7F) text += char(unit);
        EXPECT_EQ(text, "Page " + std::to_string(n));
    }
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// A section's last paragraph keeps its section end through layout, and that mark is no table bit:
// only the paragraphs that anchor tables carry those, even where a table ends a section.
TEST(DocxLayout, SectionEndsAreNoTableAnchorsAndSurviveLayout) {
    const std::string table =
        "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr>"
        "<w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>"
        "</w:tr></w:tbl>";
    DocxPackage package;
    package.body = Paragraph("one") + table +
                   "<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>two</w:t></w:r></w:p>" + Paragraph("three") +
                   table + "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + Paragraph("four") + "<w:sectPr/>";
    ScratchFolder folder;
    const std::string path = folder.Write("sections.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    RenderedPage shown;
    ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown));
    const WpDocument& document = *gWpEngine->document();
    // Each page's text with its marks: '!' after a node that ends a section, 'T' for a table anchor.
    std::vector<std::string> pages;
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        std::string& text = pages.emplace_back();
        for (const ParagraphNode* p = document.pages->at1(n)->firstParagraph();
             p && p->page() == document.pages->at1(n); p = p->nextInFlow()) {
            for (int32_t i = 0; i < p->charCount(); ++i)
                if (const CharCell& cell = *p->charAt(i);
                    cell.attrKind() == CellKind::Text && cell.unit >= u' ')
                    text += char(cell.unit);
            if (p->getFlag(ParaFlagNumber::TableBits)) text += 'T';
            if (p->endsSection()) text += '!';
            text += ' ';
        }
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"one T two! ", "three T! ", "four "}));
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// Each laid-out page's printable text, its paragraphs ended by '|'.
std::vector<std::string> EnginePageTexts() {
    std::vector<std::string> pages;
    const WpDocument& document = *gWpEngine->document();
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        std::string& text = pages.emplace_back();
        for (const ParagraphNode* p = document.pages->at1(n)->firstParagraph();
             p && p->page() == document.pages->at1(n); p = p->nextInFlow()) {
            for (int32_t i = 0; i < p->charCount(); ++i)
                if (const char16_t unit = p->charAt(i)->unit; unit >= u' ' && unit < 0x7F) text += char(unit);
            text += '|';
        }
    }
    return pages;
}

// A paragraph that asks for a page of its own, directly or through its style, starts one: a
// contents page does not run on under the title, and two such paragraphs in a row take two pages.
TEST(DocxLayout, APageBreakBeforeStartsTheParagraphsPage) {
    DocxPackage package;
    package.styles =
        "<w:style w:type=\"paragraph\" w:styleId=\"Contents\"><w:name w:val=\"contents\"/>"
        "<w:pPr><w:pageBreakBefore/></w:pPr></w:style>";
    const std::string breakBefore = "<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>";
    package.body = Paragraph("Title") + Paragraph("by someone") +
                   "<w:p><w:pPr><w:pStyle w:val=\"Contents\"/></w:pPr><w:r><w:t>Contents</w:t></w:r></w:p>" +
                   Paragraph("one") + breakBefore + "Chapter</w:t></w:r></w:p>" + breakBefore +
                   "Next</w:t></w:r></w:p>" +
                   "<w:p><w:pPr><w:pageBreakBefore w:val=\"0\"/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>";
    ScratchFolder folder;
    const std::string path = folder.Write("breaks.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    RenderedPage shown;
    ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown));
    EXPECT_EQ(EnginePageTexts(),
              (std::vector<std::string>{"Title|by someone|", "Contents|one|", "Chapter|", "Next|text|"}));
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// Contextual spacing in a list style leaves out the spacing between list items, however the style's
// paragraphs come, and keeps it beside other paragraphs and where a paragraph turns it off.
TEST(DocxLayout, ContextualSpacingLeavesNoSpaceBetweenListItems) {
    DocxPackage package;
    package.styles =
        "<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/>"
        "<w:pPr><w:spacing w:before=\"100\" w:after=\"200\"/><w:contextualSpacing/></w:pPr></w:style>";
    package.numbering =
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    const auto paragraph = [](const std::string& pPr, const char* text) {
        return "<w:p><w:pPr><w:pStyle w:val=\"ListParagraph\"/>" + pPr + "</w:pPr><w:r><w:t>" + text +
               "</w:t></w:r></w:p>";
    };
    const std::string item = "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>";
    package.body = Paragraph("intro") + paragraph(item, "a") + paragraph(item, "b") +
                   paragraph(item + "<w:contextualSpacing w:val=\"0\"/>", "c") + paragraph("", "d") +
                   Paragraph("end");
    ScratchFolder folder;
    const std::string path = folder.Write("list.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    RenderedPage shown;
    ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown));
    const WpDocument& document = *gWpEngine->document();
    std::vector<std::pair<int32_t, int32_t>> spacing;  // before and after
    for (const ParagraphNode* p = document.pages->at1(1)->firstParagraph(); p; p = p->nextInFlow()) {
        const ParaProps& props = document.paraPropsPool.at(p->paraIndex);
        spacing.emplace_back(props.spaceBefore, props.spaceAfter);
    }
    // intro, the items a, b and c, d (no list item, but after one), end
    EXPECT_EQ(spacing, (std::vector<std::pair<int32_t, int32_t>>{
                           {0, 0}, {100, 0}, {0, 0}, {100, 200}, {0, 200}, {0, 0}}));
    DestroyWpEngine();
    InstallWpWordReaders({});
}

// Each page's columns, each column's lines with where they end, as the engine has laid them out.
std::vector<std::string> EngineColumns() {
    std::vector<std::string> pages;
    const WpDocument& document = *gWpEngine->document();
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        const WpPage& page = *document.pages->at1(n);
        std::string& text = pages.emplace_back();
        for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f)) {
            text += '|';
            for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next) {
                for (int32_t i = 0; i < p->charCount(); ++i)
                    if (const char16_t unit = p->charAt(i)->unit; unit >= u' ' && unit < 0x7F)
                        text += char(unit);
                text += '@' + std::to_string(p->lineBottom) + ' ';
            }
        }
    }
    return pages;
}

// A document's pages do not depend on how it was read: whole, opened at its last page; a page at a
// time in the background after its first page; or page by page as a reader turns them.
TEST(DocxLayout, PagesReadStepwiseAreThePagesOfTheWholeDocument) {
    DocxPackage package;
    for (int i = 0; i < 900; ++i) {
        package.body += Paragraph("Line " + std::to_string(i) +
                                  (i % 7 ? "" : " with more words to wrap it over the column"));
        if (i == 400) package.body += "<w:p><w:pPr><w:sectPr><w:cols w:num=\"1\"/></w:sectPr></w:pPr></w:p>";
    }
    package.body += "<w:sectPr><w:cols w:num=\"3\" w:space=\"720\"/></w:sectPr>";
    ScratchFolder folder;
    const std::string path = folder.Write("columns.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    const auto read = [&](int way) {
        DestroyWpEngine();
        {
            RenderedPage shown;
            EXPECT_TRUE(LoadWpPage(0, path.c_str(), way == 0 ? kWpLastPage : 1, shown));
            for (int32_t page = 2; way == 1 && page < 1000 && !IsWpLayoutFinished(); ++page)
                LayoutWpToPage(nullptr, gWpEngine->document()->pages->count() + 1);
            for (int32_t page = 2; way == 2 && page < 1000 && !IsWpLayoutFinished(); ++page) {
                RenderedPage next;
                EXPECT_TRUE(LoadWpPage(0, path.c_str(), page, next)) << page;
            }
            EXPECT_TRUE(IsWpLayoutFinished()) << way;
        }
        std::vector<std::string> pages = EngineColumns();
        DestroyWpEngine();
        return pages;
    };
    const std::vector<std::string> whole = read(0);
    EXPECT_GE(whole.size(), 4u);
    EXPECT_EQ(read(1), whole);
    EXPECT_EQ(read(2), whole);
    InstallWpWordReaders({});
}

// Where the parse pauses and goes on, the text read next follows the text before it in the same
// column: no column is left empty between them.
TEST_F(DocxPages, ATextReadStepwiseLeavesNoEmptyColumnBetweenSteps) {
    package_.body = LongBody(40) + "<w:sectPr><w:cols w:num=\"3\" w:space=\"720\"/></w:sectPr>";
    ASSERT_TRUE(open(package_.build()));
    ASSERT_TRUE(load(1));
    for (int32_t page = 6, steps = 0; !whole() && steps < 1000; page += 10, ++steps)
        ASSERT_TRUE(load(page)) << page;
    ASSERT_TRUE(whole());
    for (int32_t n = 1; n <= document->pages->count(); ++n) {
        const WpPage& page = *document->pages->at1(n);
        bool emptyColumn = false;
        for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f)) {
            const bool holdsText = f->firstParagraph() != nullptr;
            EXPECT_FALSE(holdsText && emptyColumn) << "page " << n;
            emptyColumn = emptyColumn || !holdsText;
        }
    }
}

// A continuous section takes its own band of columns below the text before it, on the same page, of
// equal widths or of the widths it lists; the band's columns are balanced where the next continuous
// section starts below them.
TEST(DocxLayout, AContinuousSectionTakesItsColumnsOnTheSamePage) {
    const struct {
        const char* columns;
        int32_t leftWidth;
    } cases[] = {
        {"<w:cols w:num=\"2\" w:space=\"720\"/>", (11906 - 2 * 1440 - 720) / 2},
        {"<w:cols w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"3000\" w:space=\"500\"/><w:col w:w=\"5000\"/>"
         "</w:cols>",
         3000},
    };
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (const auto& [columns, leftWidth] : cases) {
        DocxPackage package;
        package.body =
            Paragraph("Wide") + "<w:p><w:pPr><w:sectPr><w:cols w:space=\"720\"/></w:sectPr></w:pPr></w:p>";
        for (int i = 0; i < 12; ++i)
            package.body += Paragraph("Column " + std::to_string(i));
        package.body += "<w:p><w:pPr><w:sectPr><w:type w:val=\"continuous\"/>" + std::string(columns) +
                        "</w:sectPr></w:pPr></w:p>" + Paragraph("Below") +
                        "<w:sectPr><w:type w:val=\"continuous\"/><w:cols w:space=\"720\"/></w:sectPr>";
        const std::string path = folder.Write("continuous.docx", package.build());
        DestroyWpEngine();
        {
            RenderedPage shown;
            ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown)) << columns;
            const WpDocument& document = *gWpEngine->document();
            ASSERT_EQ(document.pages->count(), 1) << columns;
            const WpPage& page = *document.pages->at1(1);
            ExpectTwoColumnsBetweenOneColumnBands(page, 12, u'B');
            const FrameNode* left = page.bodyFrames.next(page.bodyFrames.first());
            ASSERT_TRUE(left);
            EXPECT_EQ(left->rect.right - left->rect.left, leftWidth) << columns;
        }
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

// The builder estimates a page as one wide column, so two columns of text seem to run past the page
// and the estimate puts the next section's first paragraph on a page of its own. That section still
// begins where the columns end: on the first page, or on the second when the columns fill the first.
TEST(DocxLayout, AContinuousSectionStartsOnThePageWhereTheColumnsEnd) {
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (const int lines : {70, 130}) {
        DocxPackage package;
        package.body =
            Paragraph("Wide") + "<w:p><w:pPr><w:sectPr><w:cols w:space=\"720\"/></w:sectPr></w:pPr></w:p>";
        for (int i = 0; i < lines; ++i)
            package.body += Paragraph("Column " + std::to_string(i));
        package.body +=
            "<w:p><w:pPr><w:sectPr><w:type w:val=\"continuous\"/><w:cols w:num=\"2\" w:space=\"720\"/>"
            "</w:sectPr></w:pPr></w:p>" +
            Paragraph("Below") +
            "<w:sectPr><w:type w:val=\"continuous\"/><w:cols w:space=\"720\"/></w:sectPr>";
        const std::string path = folder.Write("overflow.docx", package.build());
        DestroyWpEngine();
        {
            RenderedPage shown;
            ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown)) << lines;
            const WpDocument& document = *gWpEngine->document();
            if (lines == 70) {
                ASSERT_EQ(document.pages->count(), 1);
                ExpectTwoColumnsBetweenOneColumnBands(*document.pages->at1(1), lines, u'B');
            } else {
                // The first page's two columns are full; the rest of them and the section go on the next.
                ASSERT_EQ(document.pages->count(), 2);
                const ParagraphNode* below = document.pages->at1(2)->lastParagraph();
                ASSERT_TRUE(below && below->charAt(0));
                EXPECT_EQ(below->charAt(0)->unit, u'B');
                const ParagraphNode* first = document.pages->at1(2)->firstParagraph();
                ASSERT_TRUE(first && first->charAt(0));
                EXPECT_EQ(first->charAt(0)->unit, u'C');
            }
        }
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

// A section that starts in the next column goes on in the next column of the page when it lays its
// page out as the section before does; with other columns it starts a page of its own.
TEST(DocxLayout, ANextColumnSectionGoesOnInTheNextColumn) {
    const struct {
        const char* columns;
        int32_t pages;
    } cases[] = {
        {"<w:cols w:num=\"2\" w:space=\"720\"/>", 1},
        {"<w:cols w:num=\"3\" w:space=\"720\"/>", 2},
    };
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (const auto& [columns, pages] : cases) {
        DocxPackage package;
        package.body =
            Paragraph("Left") +
            "<w:p><w:pPr><w:sectPr><w:cols w:num=\"2\" w:space=\"720\"/></w:sectPr></w:pPr></w:p>" +
            Paragraph("Next") + "<w:sectPr><w:type w:val=\"nextColumn\"/>" + columns + "</w:sectPr>";
        const std::string path = folder.Write("next-column.docx", package.build());
        DestroyWpEngine();
        {
            RenderedPage shown;
            ASSERT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, shown)) << columns;
            const WpDocument& document = *gWpEngine->document();
            ASSERT_EQ(document.pages->count(), pages) << columns;
            const WpPage& last = *document.pages->at1(pages);
            const FrameNode* column =
                pages == 1 ? last.bodyFrames.next(last.bodyFrames.first()) : last.bodyFrames.first();
            const ParagraphNode* first = column ? column->firstParagraph() : nullptr;
            ASSERT_TRUE(first && first->charAt(0)) << columns;
            EXPECT_EQ(first->charAt(0)->unit, u'N') << columns;
        }
        DestroyWpEngine();
    }
    InstallWpWordReaders({});
}

// The reader counts pages from the estimated height of each block as it ends: a paragraph that
// runs past its page adds the pages it fills beyond the first and the one it ends on, while a table
// always begins again on a page of its own after it (so one filling exactly a page adds two).
TEST_F(DocxPages, ABlockTallerThanItsPageAddsThePagesItFills) {
    // Pages of 2000 twips without margins; every line of the paragraphs below is `line` twips high.
    const auto tall = [](int line) {
        return "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + std::to_string(line) +
               "\" w:lineRule=\"exact\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
    };
    const auto table = [&](int line) {
        return "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>" + tall(line) +
               "</w:tc></w:tr></w:tbl>";
    };
    const std::string section =
        "<w:sectPr><w:pgSz w:w=\"4000\" w:h=\"2000\"/><w:pgMar w:top=\"0\" w:bottom=\"0\" w:left=\"0\" "
        "w:right=\"0\" w:header=\"0\" w:footer=\"0\"/></w:sectPr>";
    const struct {
        const char* what;
        std::string body;
        int32_t pages;
    } cases[] = {
        {"a paragraph of half a page", tall(1000), 1},
        {"a paragraph of a page", tall(2000), 2},
        {"a paragraph of two and a half pages", tall(5000), 3},
        {"a table of two and a half pages", table(5000), 4},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        package_.body = c.body + section;
        ASSERT_TRUE(loadWhole()) << c.what;
        EXPECT_EQ(document->pages->count(), c.pages) << c.what;
    }
}

TEST_F(DocxPages, APackageThatIsNoWordDocumentFails) {
    package_.mainTarget = "ppt/presentation.xml";
    package_.body = Paragraph("x");
    ASSERT_TRUE(open(package_.build()));
    EXPECT_FALSE(load(5));
    EXPECT_EQ(document->errorWord, kWpErrorUnreadable);
}

}  // namespace
}  // namespace kx::test
