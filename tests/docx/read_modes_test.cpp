// A document's pages do not depend on how it was read: whole, opened at its last page; a page at a
// time in the background after its first page; page by page as a reader turns them; every fifth
// page, as a reader leafs through it; or by a jump to its last page. Each fixture holds what once
// made one of these ways lay out other pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "support/scratch_folder.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/model/wrap_region_list.h"
#include "wordproc/output/page_output.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx::test {
namespace {

std::string RectText(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Each page as the engine laid it out: its size, the floating frames standing on it and the wrap
// regions it keeps, and each column's lines with where they end. A section's first paragraph is
// marked '§'; anchors show as '^', since frame ids follow the order in which frames were made. A
// line that a finished layout never laid out says so.
std::vector<std::string> LaidOutPages() {
    std::vector<std::string> pages;
    const WpDocument& document = *gWpEngine->document();
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        const WpPage& page = *document.pages->at1(n);
        std::string& text = pages.emplace_back();
        text += std::to_string(page.pageSize.width) + "x" + std::to_string(page.pageSize.height);
        for (const FrameNode* f = document.floatingFrames.first(); f; f = document.floatingFrames.next(f))
            if (f->page == &page) text += " [frame " + RectText(f->rect) + "]";
        // A region stands for a frame of the page; one left by a frame now elsewhere is marked.
        if (page.movedFrames)
            for (const WrapRegion& region : *page.movedFrames) {
                const FrameNode* f = document.floatingFrames.findById(int32_t(region.frameId));
                const bool here =
                    page.marginFrames.findById(int32_t(region.frameId)) || (f && f->page == &page);
                text += std::string(here ? " [region " : " [stale region ") + RectText(region.rect) + "]";
            }
        for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f)) {
            text += " |";
            for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next) {
                if (p->flags72 & ParagraphNode::kSectionStart) text += "§";
                for (int32_t i = 0; i < p->charCount(); ++i) {
                    const CharCell& cell = *p->charAt(i);
                    if (cell.isAnchor())
                        text += '^';
                    else if (cell.unit >= u' ' && cell.unit < 0x7F)
                        text += char(cell.unit);
                }
                text += '@' + std::to_string(p->lineBottom) + (p->needsLayout() ? "(not laid out) " : " ");
            }
        }
    }
    return pages;
}

enum class Way { Whole, Ticks, PageByPage, EveryFifthPage, JumpToLast };

std::vector<std::string> ReadPages(const std::string& path, Way way) {
    DestroyWpEngine();
    std::vector<std::string> pages;
    {
        RenderedPage shown;
        EXPECT_TRUE(LoadWpPage(0, path.c_str(), way == Way::Whole ? kWpLastPage : 1, shown));
        for (int32_t step = 0; step < 1000 && !IsWpLayoutFinished(); ++step) {
            RenderedPage next;
            if (way == Way::Ticks)
                LayoutWpToPage(nullptr, gWpEngine->document()->pages->count() + 1);
            else if (way == Way::PageByPage)
                EXPECT_TRUE(LoadWpPage(0, path.c_str(), step + 2, next)) << step + 2;
            else if (way == Way::EveryFifthPage)
                EXPECT_TRUE(LoadWpPage(0, path.c_str(), 5 * step + 6, next)) << 5 * step + 6;
            else if (way == Way::JumpToLast)
                EXPECT_TRUE(LoadWpPage(0, path.c_str(), kWpLastPage, next));
            else
                SetWpWholeDocumentMode(true);
        }
        EXPECT_TRUE(IsWpLayoutFinished());
        pages = LaidOutPages();
    }
    DestroyWpEngine();
    return pages;
}

// The pages of the package read each way, against those read whole.
void ExpectSamePagesEachWay(const DocxPackage& package, const char* what) {
    ScratchFolder folder;
    const std::string path = folder.Write("modes.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    const std::vector<std::string> whole = ReadPages(path, Way::Whole);
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_EQ(whole[n].find("stale"), std::string::npos)
            << what << ": page " << n + 1 << ": " << whole[n];
    EXPECT_GE(whole.size(), 12u) << what << ": long enough to be read in steps";
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::Ticks, "in the background"},
                {Way::PageByPage, "page by page"},
                {Way::EveryFifthPage, "every fifth page"},
                {Way::JumpToLast, "by a jump to the last page"}};
    for (const auto& w : ways) {
        const std::vector<std::string> pages = ReadPages(path, w.way);
        EXPECT_EQ(pages.size(), whole.size()) << what << ", read " << w.name;
        for (size_t n = 0; n < std::min(pages.size(), whole.size()); ++n)
            if (pages[n] != whole[n]) {
                ADD_FAILURE() << what << ", read " << w.name << ": page " << n + 1
                              << " differs\n  whole: " << whole[n] << "\n  " << w.name << ": " << pages[n];
                break;
            }
    }
    InstallWpWordReaders({});
}

std::string Filler(int from, int count) {
    std::string body;
    for (int i = from; i < from + count; ++i)
        body += Paragraph("Line " + std::to_string(i) +
                          (i % 5 ? "" : " with words enough to wrap it over the line"));
    return body;
}

std::string PageBreakParagraph(const std::string& text) {
    return "<w:p><w:r><w:t>" + text + "</w:t><w:br w:type=\"page\"/></w:r></w:p>";
}

std::string SectionEnd(const std::string& text, int width, int height) {
    const std::string orient = width > height ? " w:orient=\"landscape\"" : "";
    return "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"" + std::to_string(width) + "\" w:h=\"" +
           std::to_string(height) + "\"" + orient +
           "/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr></w:pPr>"
           "<w:r><w:t>" +
           text + "</w:t></w:r></w:p>";
}

// Pictures that text passes above and below, placed from the top of their paragraphs: the line that
// anchors one goes below it whether or not the picture stood there before the line was laid out, and
// a picture that the foot of the page pushed up leaves nothing behind when its line moves on.
TEST(DocxReadModes, APictureAnchoredInTheTextIsPlacedBeforeItsLine) {
    const struct {
        int blocks;
        int64_t height;   // EMU
        int lines, step;  // the lines before each picture: lines + (block * step) % 29
    } cases[] = {{14, 2 * kEmuPerInch, 37, 0},
                 {24, 2 * kEmuPerInch, 17, 7},
                 {20, 4 * kEmuPerInch, 9, 11},
                 {20, 6 * kEmuPerInch, 13, 5}};
    const std::string placement =
        "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>12700</wp:posOffset></wp:positionV>"
        "<wp:wrapTopAndBottom/>";
    for (const auto& c : cases) {
        DocxPackage package;
        package.related = {PngPart("rIdImg", "p.png", 4, 4, 0x3366CC)};
        const std::string picture = AnchorDrawing(
            3 * kEmuPerInch, c.height, PictureGraphic("rIdImg", 3 * kEmuPerInch, c.height), placement);
        for (int block = 0, line = 0; block < c.blocks; ++block) {
            const int lines = c.lines + block * c.step % 29;
            package.body +=
                Filler(line, lines) + DrawingParagraph(picture, "Figure " + std::to_string(block));
            line += lines;
        }
        const std::string what =
            std::to_string(c.blocks) + " pictures " + std::to_string(c.height / kEmuPerInch) + " inches high";
        ExpectSamePagesEachWay(package, what.c_str());
    }
}

// Sections of other page shapes, each of whose text takes a page break on the way, begin on pages
// of their own shape: the text before a section never goes ahead of it on its page, however much
// of the document the reader had read when that text was laid out.
TEST(DocxReadModes, EachSectionBeginsOnAPageOfItsOwnShape) {
    DocxPackage package;
    const int sizes[][2] = {{12240, 15840}, {15840, 12240}, {11900, 16840}};
    // Sections of differing length end at every point of a step of the reader.
    for (int s = 0; s < 12; ++s) {
        const int lines = 30 + s * 23 % 90;
        package.body += Filler(s * 1000, lines) +
                        PageBreakParagraph("Part " + std::to_string(s) + " goes on") +
                        Filler(s * 1000 + 500, 20 + s * 11 % 40) +
                        SectionEnd("Part " + std::to_string(s) + " ends", sizes[s % 3][0], sizes[s % 3][1]);
    }
    package.body += "<w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/></w:sectPr>";
    ExpectSamePagesEachWay(package, "sections of other shapes");
}

// Lines with extra space below them by their paragraph's line spacing, and paragraphs whose last
// lines widow control takes to the next page: whether the last line of a page fits counts that
// space from the line's own height, whether or not the line was laid out before with another; and
// lines that the rule moves beyond the pages a step lays out wait for the next step instead of being
// left out when the layout says it is done.
TEST(DocxReadModes, ALinesSpacingBelowItFollowsFromItsOwnHeight) {
    DocxPackage package;
    for (int i = 0; i < 160; ++i) {
        std::string text;
        for (int w = 0; w < 20 + i % 17 * 3; ++w)
            text += "word" + std::to_string(w) + " ";
        package.body += "<w:p><w:pPr><w:spacing w:line=\"300\" w:lineRule=\"auto\"/></w:pPr><w:r><w:t>" +
                        text + "</w:t></w:r></w:p>";
    }
    ExpectSamePagesEachWay(package, "lines spaced at 125 percent");
}

// Thirty rows of four cells 2000 twips wide: a table whose pages the reader's estimate counts as if
// its cells stood one below another.
std::string WideTable() {
    constexpr int kColumns = 4, kRows = 30;
    std::string cells, grid;
    for (int c = 0; c < kColumns; ++c) {
        cells += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>cell " +
                 std::to_string(c) + "</w:t></w:r></w:p></w:tc>";
        grid += "<w:gridCol w:w=\"2000\"/>";
    }
    std::string rows;
    for (int r = 0; r < kRows; ++r)
        rows += "<w:tr>" + cells + "</w:tr>";
    return "<w:tbl><w:tblPr><w:tblW w:w=\"8000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid>" + grid +
           "</w:tblGrid>" + rows + "</w:tbl>";
}

// Wide tables, whose pages the reader's estimate counts as if their cells stood one below another,
// each followed by a page break: the text after the break begins the next page, not one that the
// estimate made beyond the pages the table fills.
TEST(DocxReadModes, TheTextAfterAPageBreakBeginsTheNextPage) {
    DocxPackage package;
    const std::string table = WideTable();
    for (int block = 0; block < 12; ++block)
        package.body +=
            Filler(block * 100, 20) + table + PageBreakParagraph("After table " + std::to_string(block));
    package.body += Filler(9000, 10);
    ExpectSamePagesEachWay(package, "wide tables before page breaks");
}

// Sections of other page shapes, each holding a wide table that the reader's estimate takes for
// more pages than the table fills: a page opened for the rest of a section's text, and emptied once
// the table is laid out, is no page of the next section; that section begins on the page after the
// text before it. Read in leaps, a step may end with such pages last: the text before them is laid
// out all the same.
TEST(DocxReadModes, ASectionFollowsTheTextBeforeItWithNoPageBetween) {
    const std::string table = WideTable();
    const int sizes[][2] = {{12240, 15840}, {15840, 12240}};
    DocxPackage package;
    for (int s = 0; s < 14; ++s)
        package.body += Filler(s * 100, 3 + s * 7 % 11) + table +
                        SectionEnd("Part " + std::to_string(s) + " ends", sizes[s % 2][0], sizes[s % 2][1]);
    package.body += Filler(9000, 10) + "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>";
    ExpectSamePagesEachWay(package, "sections holding wide tables");
}

// Rows of vertically centred cells, which the reader's estimate makes taller than their text and
// each of its columns by another height: a row shrinks to its text whether or not its cells were
// centred in the taller row before, so the table's pieces end where they end when read in steps.
TEST(DocxReadModes, RowsOfCentredCellsShrinkToTheirText) {
    const std::string cellProperties =
        "<w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:tcBorders><w:top w:val=\"single\" w:sz=\"6\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"6\"/></w:tcBorders><w:tcMar><w:top w:w=\"72\" "
        "w:type=\"dxa\"/><w:bottom w:w=\"72\" w:type=\"dxa\"/></w:tcMar><w:vAlign w:val=\"center\"/>";
    std::string rows;
    for (int r = 0; r < 240; ++r) {
        std::string cells;
        for (int c = 0; c < 3; ++c)
            cells += "<w:tc><w:tcPr>" + cellProperties +
                     "</w:tcPr><w:p><w:pPr><w:spacing w:after=\"288\"/></w:pPr><w:r><w:t>r" +
                     std::to_string(r) + "c" + std::to_string(c) + "</w:t></w:r></w:p></w:tc>";
        rows += "<w:tr>" + cells + "</w:tr>";
    }
    DocxPackage package;
    package.body = Filler(0, 5) +
                   "<w:tbl><w:tblPr><w:tblW w:w=\"9000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol "
                   "w:w=\"3000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>" +
                   rows + "</w:tbl>" + Filler(100, 40);
    ExpectSamePagesEachWay(package, "rows of centred cells");
}

// The footer standing on each page, read whole or in the background: the text of its paragraphs.
std::vector<std::string> FooterOfEachPage(const std::string& path, Way way) {
    std::vector<std::string> footers;
    DestroyWpEngine();
    RenderedPage shown;
    EXPECT_TRUE(LoadWpPage(0, path.c_str(), way == Way::Whole ? kWpLastPage : 1, shown));
    for (int32_t step = 0; step < 1000 && !IsWpLayoutFinished(); ++step)
        if (way == Way::Whole)
            SetWpWholeDocumentMode(true);
        else
            LayoutWpToPage(nullptr, gWpEngine->document()->pages->count() + 1);
    const WpDocument& document = *gWpEngine->document();
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        std::string& text = footers.emplace_back();
        if (const FrameNode* footer = document.pages->at1(n)->footerFrame())
            for (const ParagraphNode* p = footer->firstParagraph(); p; p = p->next)
                for (int32_t i = 0; i < p->charCount(); ++i)
                    if (const char16_t unit = p->charAt(i)->unit; unit >= u' ' && unit < 0x7F)
                        text += char(unit);
    }
    DestroyWpEngine();
    return footers;
}

// A section that begins with a page break, after a wide table that the reader's estimate gave
// pages the table does not fill: its text begins on the page its reader started the section on,
// which shows the section's own footer, not on one of those pages, which show the section before's.
TEST(DocxReadModes, ASectionAfterAPageBreakKeepsItsOwnPages) {
    DocxPackage package;
    package.footers = {{.id = "rIdOne", .xml = FooterPart(Paragraph("first footer"))},
                       {.id = "rIdTwo", .xml = FooterPart(Paragraph("second footer"))}};
    package.body = Filler(0, 20) + WideTable() + PageBreakParagraph("Part one ends") +
                   "<w:p><w:pPr><w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdOne\"/></w:sectPr>"
                   "</w:pPr></w:p>" +
                   Paragraph("Part two opens") + Filler(1000, 80) +
                   "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdTwo\"/></w:sectPr>";
    ScratchFolder folder;
    const std::string path = folder.Write("sections.docx", package.build());
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    const std::vector<std::string> pages = ReadPages(path, Way::Whole);
    ASSERT_GE(pages.size(), 3u);
    size_t opens = 0;
    while (opens < pages.size() && pages[opens].find("Part two opens") == std::string::npos)
        ++opens;
    ASSERT_LT(opens, pages.size());
    for (const Way way : {Way::Whole, Way::Ticks}) {
        const std::vector<std::string> footers = FooterOfEachPage(path, way);
        ASSERT_EQ(footers.size(), pages.size());
        for (size_t n = 0; n < footers.size(); ++n)
            EXPECT_EQ(footers[n], n < opens ? "first footer" : "second footer") << "page " << n + 1;
    }
    InstallWpWordReaders({});
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// The floating frames that each page's header anchors, read whole or page by page: where each
// stands, and whether it stands on that page anchored in that page's copy of the header.
std::vector<std::string> HeaderShapesOfEachPage(const std::string& path, Way way) {
    std::vector<std::string> pages;
    DestroyWpEngine();
    // The pages shown hold the document's pictures: they go before the engine does.
    {
        RenderedPage shown;
        EXPECT_TRUE(LoadWpPage(0, path.c_str(), way == Way::Whole ? kWpLastPage : 1, shown));
        for (int32_t step = 0; step < 1000 && !IsWpLayoutFinished(); ++step) {
            RenderedPage next;
            if (way == Way::Whole)
                SetWpWholeDocumentMode(true);
            else
                EXPECT_TRUE(LoadWpPage(0, path.c_str(), step + 2, next)) << step + 2;
        }
    }
    EXPECT_TRUE(IsWpLayoutFinished());
    const WpDocument& document = *gWpEngine->document();
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        const WpPage& page = *document.pages->at1(n);
        std::string& text = pages.emplace_back();
        const FrameNode* header = page.headerFrame();
        if (!header) continue;
        for (const ParagraphNode* p = header->firstParagraph(); p; p = p->next)
            for (int32_t i = 0; i < p->charCount(); ++i) {
                if (!p->charAt(i)->isAnchor()) continue;
                const FrameNode* f = document.floatingFrames.findById(p->charAt(i)->unit);
                if (!f) {
                    text += "[no frame]";
                    continue;
                }
                text += "[" + RectText(f->rect) + (f->page == &page ? "" : " on another page") +
                        (f->anchorParagraph == p ? "" : " anchored elsewhere") + "]";
            }
    }
    DestroyWpEngine();
    return pages;
}

// A header whose floating shape comes before any text of its paragraph, or stands in a paragraph of
// no text: every page shows the shape at the same place, anchored in its own copy of the header.
TEST(DocxReadModes, AHeaderShapeStandsOnEveryPage) {
    constexpr size_t kPages = 8;
    const std::string byPage =
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"page\"><wp:posOffset>228600</wp:posOffset></wp:positionV>"
        "<wp:wrapNone/>";
    const std::string byParagraph =
        "<wp:positionH relativeFrom=\"column\"><wp:posOffset>914400</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
        "<wp:wrapNone/>";
    const std::string picture = PictureGraphic("rIdImg", kEmuPerInch / 2, kEmuPerInch / 4);
    const auto drawing = [&](const std::string& placement) {
        return "<w:r><w:drawing>" + AnchorDrawing(kEmuPerInch / 2, kEmuPerInch / 4, picture, placement) +
               "</w:drawing></w:r>";
    };
    const std::string vml =
        "<w:r><w:pict><v:rect style=\"position:absolute;margin-left:72pt;margin-top:18pt;width:36pt;"
        "height:18pt;z-index:1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
        "fillcolor=\"#0000ff\" stroked=\"f\"/></w:pict></w:r>";
    const std::string head = "<w:r><w:t>head</w:t></w:r>";
    // Half an inch by a quarter, an inch in from the page's left edge or from the column's, and a
    // quarter inch below the top edge or at the top of the header's paragraph, half an inch down.
    const std::string byPageBox = "[1440,360-2160,720]";
    const struct {
        const char* what;
        std::string header, box;
    } cases[] = {
        {"a picture by the page before the text", "<w:p>" + drawing(byPage) + head + "</w:p>", byPageBox},
        {"a picture by its paragraph before the text", "<w:p>" + drawing(byParagraph) + head + "</w:p>",
         "[2880,720-3600,1080]"},
        {"a picture in a paragraph of no text", "<w:p>" + drawing(byPage) + "</w:p>" + Paragraph("head"),
         byPageBox},
        {"a VML shape before the text", "<w:p>" + vml + head + "</w:p>", byPageBox},
    };
    const std::string pageBreak = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    // Enough pages that a reader turning them reads the body in several steps.
    std::string body = Paragraph("page 1");
    for (size_t n = 2; n <= kPages; ++n)
        body += pageBreak + Paragraph("page " + std::to_string(n));
    const std::string section =
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
        "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\"/></w:sectPr>";
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (const auto& c : cases) {
        DocxPackage package{.body = body + section,
                            .headers = {{.id = "rIdHeader", .xml = HeaderPart(c.header)}}};
        package.headerRelated = {PngPart("rIdImg", "blue.png", 4, 4, 0x0000FF)};
        const std::string path = folder.Write("header.docx", package.build());
        for (const Way way : {Way::Whole, Way::PageByPage}) {
            const std::vector<std::string> pages = HeaderShapesOfEachPage(path, way);
            ASSERT_EQ(pages.size(), kPages) << c.what;
            const char* read = way == Way::Whole ? "whole" : "page by page";
            for (size_t n = 0; n < pages.size(); ++n)
                EXPECT_EQ(pages[n], c.box) << c.what << ", read " << read << ": page " << n + 1;
        }
    }
    InstallWpWordReaders({});
}

}  // namespace
}  // namespace kx::test
