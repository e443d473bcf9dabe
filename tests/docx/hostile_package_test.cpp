// Hostile packages end their load cleanly: an entry that inflates beyond the heap, a document type
// declaration, nesting deeper than the parse follows, and a package cut anywhere.
#include <gtest/gtest.h>

#include "../ooxml/zip_builder.h"
#include "../wordproc/output/rendered_page_drawing.h"
#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "docx_fixture.h"
#include "support/engine_job.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"

namespace kx::test {
namespace {

using DocxHostile = DocxLoadTest;

TEST_F(DocxHostile, AZipBombFailsTheLoad) {
    // 200 MB of zeros in a few hundred kilobytes: more than the heap holds.
    const std::string head =
        std::string("<?xml version=\"1.0\"?><w:document") + kWordNamespaces + "><w:body>";
    std::string xml = head + std::string(200u << 20, ' ') + "</w:body></w:document>";
    ZipFixture zip =
        PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = std::move(xml)}});
    ASSERT_TRUE(open(zip.build()));
    EXPECT_FALSE(load(5));
}

TEST_F(DocxHostile, ADocumentTypeDeclarationIsRefused) {
    const std::string xml =
        std::string("<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\">") +
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><w:document" + kWordNamespaces +
        "><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>";
    ZipFixture zip = PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = xml}});
    ASSERT_TRUE(open(zip.build()));
    EXPECT_FALSE(load(5));
    EXPECT_EQ(bodyText().find("aaaa"), std::string::npos);
}

TEST_F(DocxHostile, DeepNestingIsCutAtTheParseDepth) {
    std::string sdt = Paragraph("deep");
    for (int i = 0; i < 64; ++i)
        sdt = "<w:sdt><w:sdtContent>" + sdt + "</w:sdtContent></w:sdt>";
    std::string table = Paragraph("cell");
    for (int i = 0; i < 64; ++i)
        table = "<w:tbl><w:tr><w:tc>" + table + "</w:tc></w:tr></w:tbl>";
    package_.body = Paragraph("before") + sdt + table + Paragraph("after");
    ASSERT_TRUE(loadWhole());
    const std::string text = bodyText();
    EXPECT_EQ(text.find("before\n"), 0u);
    EXPECT_NE(text.find("after\n"), std::string::npos) << "what follows the nesting is read";
}

// A run's font size or a paragraph's border far beyond what can be drawn is read as the largest that
// can be: the paragraph's estimated place and its border stay lengths that layout adds without overflow.
TEST_F(DocxHostile, AnOversizedRunOrBorderCountsAsTheLargestThatCanBeDrawn) {
    const auto read = [&](const std::string& runSize, const std::string& borderSize) {
        TearDown();
        SetUp();
        package_.body = "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"" + borderSize +
                        "\" w:space=\"" + borderSize + "\"/></w:pBdr></w:pPr><w:r><w:rPr><w:sz w:val=\"" +
                        runSize + "\"/></w:rPr><w:t>big</w:t></w:r></w:p>" + Paragraph("after");
        EXPECT_TRUE(loadWhole()) << runSize;
        const ParagraphNode* p = document->pages ? document->pages->at1(1)->firstParagraph() : nullptr;
        if (!p) return std::pair{-1, -1};
        return std::pair{p->lineBottom, int32_t{document->paraPropsPool.at(p->paraIndex).borderWidth}};
    };
    const auto largest = read("6553", "31680");
    EXPECT_GT(largest.first, 0);
    EXPECT_LT(largest.first, 1 << 20);
    EXPECT_EQ(read("2147483647", "2147483647"), largest);
    EXPECT_EQ(read("99999999999999", "99999999999999"), largest);
    EXPECT_EQ(read("-2147483648", "-2147483648"), read("0", "0"));
}

TEST_F(DocxHostile, APackageCutAtEveryKilobyteEndsCleanly) {
    package_.headers = {{.id = "rIdH", .xml = HeaderPart(Paragraph("head"))}};
    package_.footnotes =
        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/><w:t>n</w:t></w:r></w:p></w:footnote>";
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "<w:p><w:r><w:t>Paragraph " + std::to_string(i) +
                "</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
    package_.body = body + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>";
    const std::string xml = package_.documentXml();
    for (size_t cut = 1024; cut < xml.size(); cut += 1024) {
        TearDown();
        SetUp();
        DocxPackage cutPackage = package_;
        ZipFixture zip =
            PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = xml.substr(0, cut)}});
        ASSERT_TRUE(open(zip.build())) << cut;
        load(2);
        for (int step = 0; step < 100 && !whole(); ++step)
            load(10 + step * 10);
        EXPECT_TRUE(whole()) << "a damaged body ends the load: " << cut;
    }
    const std::string bytes = package_.build();
    for (size_t cut = 1024; cut < bytes.size(); cut += 1024) {
        TearDown();
        SetUp();
        if (open(bytes.substr(0, cut))) load(0x7FFFFFFF);
    }
}

TEST_F(DocxHostile, ACancelOrAFailedAllocationAnywhereEndsTheLoad) {
    // The header is read while the body's parse is running; a cancel or a failure raised in either
    // leaves through the scopes (an allocation the heap cannot serve may land in the job's own), and
    // the loader then lets go of everything it holds.
    package_.headers = {{.id = "rIdH", .xml = HeaderPart(Paragraph("head") + Paragraph("more"))}};
    package_.footnotes =
        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/><w:t>n</w:t></w:r></w:p></w:footnote>";
    std::string body;
    for (int i = 0; i < 400; ++i)
        body += "<w:p><w:r><w:t>Paragraph " + std::to_string(i) +
                "</w:t><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
    package_.body = body + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>";
    const std::string bytes = package_.build();
    int raised = 0;
    for (uint32_t n = 1; n < 20000; n = n * 3 + 1) {
        for (bool cancel : {true, false}) {
            TearDown();
            SetUp();
            RunAsJob([&] {
                ASSERT_TRUE(open(bytes));
                if (cancel)
                    CancelAtYield(n);
                else
                    FailAllocationAt(n);
                const int code = zem_try(
                    [&] {
                        load(1);
                        for (int step = 0; step < 100 && !whole(); ++step)
                            load(10 + 10 * step);
                    },
                    [](int) {});
                ClearFaults();
                EXPECT_TRUE(!cancel || code != 0 || whole()) << n;
                raised += code != 0;
                loader.reset();
            });
        }
    }
    EXPECT_GE(raised, 6) << "the early cancels land in the load's scope";
}

// A header part is read when the body first reaches a page that shows it, while a body paragraph is
// being finished (its section ends) or broken (a page break in its text). A part whose XML is cut
// inside a paragraph or a table cell ends that read with the part's own paragraph and table open:
// the body's paragraphs and tables go on as if the part had been whole, and every page still draws.
TEST_F(DocxHostile, AHeaderPartCutInsideItsTextLeavesTheBodyWhole) {
    const std::string tail =
        Paragraph("head") + "<w:tbl><w:tr><w:tc><w:tcPr><w:shd w:val=\"clear\" w:fill=\"000000\"/></w:tcPr>" +
        "<w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>" + Paragraph("last");
    const std::string whole = HeaderPart(tail);
    const std::string cuts[] = {
        whole.substr(0, whole.find("cell")),  // inside the table's cell paragraph
        whole.substr(0, whole.find("last")),  // inside the part's last paragraph
    };
    const std::string table = "<w:tbl><w:tr><w:tc>" + Paragraph("c1") + "</w:tc><w:tc>" + Paragraph("c2") +
                              "</w:tc></w:tr></w:tbl>";
    const std::string refs =
        "<w:headerReference w:type=\"default\" r:id=\"rIdLate\"/>"
        "<w:headerReference w:type=\"first\" r:id=\"rIdFirst\"/><w:titlePg/>";
    // The late header is first wanted at the end of the first section, and then at the page break of
    // a section whose first page shows another header.
    const std::string sectionEnd =
        "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdFirst\"/></w:sectPr>"
        "</w:pPr><w:r><w:t>one</w:t></w:r></w:p>" +
        table + Paragraph("two") +
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdLate\"/></w:sectPr>";
    const std::string pageBreak =
        Paragraph("one") +
        "<w:p><w:r><w:t>two</w:t><w:br w:type=\"page\"/></w:r><w:r><w:t>three</w:t></w:r></w:p>" + table +
        Paragraph("four") + "<w:sectPr>" + refs + "</w:sectPr>";
    for (const std::string& body : {sectionEnd, pageBreak}) {
        const auto read = [&](const std::string& late) {
            TearDown();
            SetUp();
            package_.headers = {{.id = "rIdFirst", .xml = HeaderPart(Paragraph("first"))},
                                {.id = "rIdLate", .xml = late}};
            package_.body = body;
            EXPECT_TRUE(loadWhole());
            return bodyText();
        };
        const std::string expected = read(whole);
        ASSERT_NE(expected.find("c1\nc2\n"), std::string::npos) << expected;
        for (const std::string& cut : cuts) {
            EXPECT_EQ(read(cut), expected) << cut.substr(cut.size() - 40);
            EXPECT_NE(marginText(2, 19).find("head\n"), std::string::npos)
                << "the part's whole paragraphs stay";
            for (int32_t n = 1; !IsLayoutFinished(*document) && n < 10; ++n)
                LayoutDocumentPage(document.get(), n);
            WpPageOutput output;
            for (int32_t n = 1; n <= document->pages->count(); ++n) {
                RenderedPage rendered;
                ASSERT_TRUE(output.renderPage(*document, n, rendered)) << n;
                EXPECT_TRUE(DrawRenderedPage(rendered, 15)) << n;
            }
        }
    }
}

// The notes parts are read one after the other once the body has ended. An endnotes part cut inside
// a dark table cell's paragraph leaves that cell's state behind, its count of open cells among it;
// the footnotes read after it starts clean, outside any cell, so its text keeps the automatic colour
// and its paragraph the shading that a cell's paragraph would not take.
TEST_F(DocxHostile, ANotesPartCutInsideACellLeavesTheNextNotesPartClean) {
    package_.body =
        "<w:p><w:r><w:t>A</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
        "<w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>";
    // The fixture closes the part with its root's end, which does not match: the parse ends there.
    package_.endnotes =
        "<w:endnote w:id=\"1\"><w:tbl><w:tr><w:tc><w:tcPr><w:shd w:val=\"clear\" w:fill=\"000000\"/></w:tcPr>"
        "<w:p><w:r><w:t>cut";
    package_.footnotes =
        "<w:footnote w:id=\"1\"><w:p><w:pPr><w:shd w:val=\"clear\" w:fill=\"FF0000\"/></w:pPr>"
        "<w:r><w:t>note</w:t></w:r></w:p></w:footnote>";
    ASSERT_TRUE(loadWhole());
    EXPECT_NE(bodyText().find("A[^1][^1]\n"), std::string::npos) << bodyText();
    const FrameNode* area = document->pages->at1(document->pages->count())->footnoteFrame();
    ASSERT_NE(area, nullptr);
    const ParagraphNode* note = area->paragraphs() ? area->paragraphs()->first() : nullptr;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(frameText(*area), "note\n");
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(document->textAttrTable.at(note->charAt(i)->attr).color, 0xFFFFFFu) << "char " << i;
    // Read as outside any cell, the paragraph keeps its own shading.
    EXPECT_EQ(document->paraPropsPool.at(note->paraIndex).shadeColor, 0x0000FF) << "red, stored blue first";
}

// A row inside a row, or a row or cell inside a cell, with no table of its own around it, is not
// read: its end is not taken for the end of the row or cell it stands in.
TEST_F(DocxHostile, ARowOrCellInsideAnotherEndsNothingAroundIt) {
    const struct {
        const char* row;
        const char* text;
    } cases[] = {
        // A deleted row whose end would otherwise come twice, the second with no row left.
        {"<w:tr><w:trPr><w:del w:id=\"1\"/></w:trPr><w:sdt><w:tr>x</w:tr></w:sdt><w:tc><w:p/></w:tc></w:tr>",
         ""},
        // A cell inside the first cell, a row inside the second.
        {"<w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p><w:tc>x</w:tc>"
         "<w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>"
         "<w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p><w:tr>y</w:tr></w:tc></w:tr>",
         "a\nb\nc\n\n"},
    };
    for (const auto& [row, text] : cases) {
        TearDown();
        SetUp();
        package_.body = "<w:tbl>" + std::string(row) + "</w:tbl>" + Paragraph("after");
        ASSERT_TRUE(loadWhole()) << row;
        EXPECT_EQ(bodyText(), text + std::string("after\n")) << row;
    }
}

}  // namespace
}  // namespace kx::test
