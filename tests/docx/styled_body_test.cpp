// A package's styles, numbering and table cells reach the paragraphs and runs of its body.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "docx/load/docx_loader.h"
#include "docx_fixture.h"
#include "support/drawn_sizes.h"
#include "support/scratch_folder.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx::test {
namespace {

// Loads small packages, written as WordprocessingML strings, and checks what the styles,
// numbering, shading and section grid put into the document model. A test fills fields of
// package_, calls loadWhole and then reads document, so the fields must be set before the load.
// The fixture adds a search from a character to its text attributes, which is why each run under
// test holds a letter that no other run in its package has. Paragraph properties are reached
// through paraIndex into paraPropsPool instead. The small capitals test does without the fixture:
// it writes a file and renders it through the engine.
class DocxStyledBody : public DocxLoadTest {
  protected:
    // The attributes of the first cell whose unit is `unit`, searched through the body and its tables.
    const TextAttr* attrOf(char16_t unit) const {
        // Pages count from 1. Body frames are searched before the floating ones, so a letter
        // present in both would give the body's attributes.
        for (int32_t n = 1; n <= document->pages->count(); ++n) {
            const WpPage& page = *document->pages->at1(n);
            for (FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f))
                if (const TextAttr* attr = attrIn(*f, unit)) return attr;
        }
        // Tables hang in the document's floating frames, not among a page's body frames. A
        // floating frame without a table starts the inner loop at null and is passed over.
        for (const FrameNode* f = document->floatingFrames.first(); f; f = document->floatingFrames.next(f))
            for (const TableCell* c = f->table() ? f->table()->firstCell() : nullptr; c;
                 c = TableRow::nextCell(c, true))
                if (const TextAttr* attr = c->frame() ? attrIn(*c->frame(), unit) : nullptr) return attr;
        // Null means that no paragraph holds the letter, so callers assert on the result before
        // they read through it.
        return nullptr;
    }

  private:
    // Returns the first match in reading order. The character holds just an index; the pointer
    // returned leads into the document's textAttrTable and must not outlive that document.
    const TextAttr* attrIn(const FrameNode& frame, char16_t unit) const {
        const ParagraphList* list = frame.paragraphs();
        for (const ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p))
            for (int32_t i = 0; i < p->charCount(); ++i)
                if (p->charAt(i)->unit == unit) return &document->textAttrTable.at(p->charAt(i)->attr);
        return nullptr;
    }
};

TEST_F(DocxStyledBody, RunsTakeTheirParagraphStyleAndTheirOwnProperties) {
    // w:sz counts half-points and the model twentieths of a point, so 22 becomes 220 and 40
    // becomes 400. Heading1 gives bold but no size, which leaves the 400 to come from Title
    // through basedOn, ahead of the 220 of the defaults.
    package_.styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
        "<w:basedOn w:val=\"Title\"/><w:rPr><w:b/></w:rPr></w:style>"
        // The parent comes after the style that names it.
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
        "<w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>";
    // The second run states no size, so it must still inherit 400 while its own w:b of 0 overrides
    // the bold of the same style.
    package_.body =
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>H</w:t></w:r>"
        "<w:r><w:rPr><w:b w:val=\"0\"/></w:rPr><w:t>o</w:t></w:r></w:p>" +
        Paragraph("b");
    ASSERT_TRUE(loadWhole());
    const TextAttr* heading = attrOf(u'H');
    const TextAttr* unbold = attrOf(u'o');
    const TextAttr* body = attrOf(u'b');
    ASSERT_TRUE(heading && unbold && body);
    EXPECT_EQ(heading->size, 400);
    EXPECT_TRUE(heading->style & TextStyle::kBold);
    EXPECT_EQ(unbold->size, 400);
    EXPECT_FALSE(unbold->style & TextStyle::kBold) << "an explicit off clears the style's bold";
    EXPECT_EQ(body->size, 220) << "the document defaults";
    EXPECT_FALSE(body->style & TextStyle::kBold);
}

// The file's styles join the engine's own under ids of their own: each is found by its name and by
// its id, and a name the engine holds already ("Footer") keeps the engine's style.
TEST_F(DocxStyledBody, EveryStyleHasItsOwnIdAndIsFoundByItsName) {
    // Footer asks for size 8, which would read as 80; the 200 expected below can therefore not
    // have come from the file.
    package_.styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
        "<w:rPr><w:sz w:val=\"56\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"F\"><w:name w:val=\"Footer\"/>"
        "<w:rPr><w:sz w:val=\"8\"/></w:rPr></w:style>";
    package_.body = Paragraph("b");
    ASSERT_TRUE(loadWhole());
    const StyleTable& table = *document->styleTable;
    std::set<int32_t> ids;
    for (size_t slot = 0; slot < table.count(); ++slot) {
        const StyleRecord* style = table.at(slot);
        ASSERT_TRUE(style);
        // insert reports false for an id seen before. The two lookups compare pointers, so two
        // records sharing an id or a name would fail too, as a lookup can return just one of them.
        EXPECT_TRUE(ids.insert(style->styleId).second) << "id " << style->styleId << " twice";
        EXPECT_EQ(table.findById(style->styleId), style) << style->styleId;
        EXPECT_EQ(table.findByName(style->styleName), style) << style->styleId;
    }
    const struct {
        const char* name;
        uint16_t size;
    } styles[] = {{"Normal", 220}, {"Title", 560}, {"Footer", 200}};
    for (const auto& [name, size] : styles) {
        const StyleRecord* style = table.findByName(WString::FromCStr(name));
        ASSERT_TRUE(style) << name;
        EXPECT_EQ(style->charProps.size, size) << name;
    }
    // Title states nothing but a size in the file, yet both masks must have every property marked.
    // The loop above has already asserted that the name is found, so the result is read directly.
    EXPECT_EQ(table.findByName(WString::FromCStr("Title"))->charMask, kEveryStyleProperty);
    EXPECT_EQ(table.findByName(WString::FromCStr("Title"))->paraMask, kEveryStyleProperty);
}

TEST_F(DocxStyledBody, NumberedParagraphsGetTheirLabels) {
    // Both lists share one abstract definition, and with it the "%1." pattern; they differ in the
    // start override of list 2.
    package_.numbering =
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
        "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/>"
        "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"7\"/></w:lvlOverride></w:num>";
    const std::string item = "<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"%\"/></w:numPr></w:pPr>";
    auto listItem = [&](char id, const char* text) {
        std::string p = item;
        // The template holds one % sign, in place of the list id. One character replaces it, so
        // ids here are limited to a single digit.
        p[p.find('%')] = id;
        return "<w:p>" + p + "<w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    package_.body = listItem('1', "a") + listItem('1', "b") + listItem('2', "c");
    ASSERT_TRUE(loadWhole());
    EXPECT_EQ(bodyText(), "1.\ta\n2.\tb\n7.\tc\n") << "the start override restarts the second list";
}

TEST_F(DocxStyledBody, AutomaticTextIsWhiteInADarkCell) {
    // Neither run names a colour, so the difference between the two can come only from the black
    // fill of the first cell.
    package_.body =
        "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>"
        "<w:tc><w:tcPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"000000\"/></w:tcPr>" +
        Paragraph("d") + "</w:tc><w:tc>" + Paragraph("l") + "</w:tc></w:tr></w:tbl>";
    ASSERT_TRUE(loadWhole());
    const TextAttr* dark = attrOf(u'd');
    const TextAttr* light = attrOf(u'l');
    ASSERT_TRUE(dark && light);
    EXPECT_EQ(dark->color, 0xFFFFFFu);
    EXPECT_EQ(light->color, 0u);
}

TEST_F(DocxStyledBody, SingleLinesKeepTheirFontsHeightUnlessTheGridHasAType) {
    // The pitch a section records is a line grid only when the grid names its type.
    const auto firstParagraphProps = [&](const std::string& grid) {
        // Renews the fixture so that each grid gets a package and document of its own within one
        // test. The properties are returned by value because the next call discards the document
        // they came from.
        TearDown();
        SetUp();
        package_.body = Paragraph("line") + "<w:sectPr>" + grid + "</w:sectPr>";
        // EXPECT is used since ASSERT needs a function returning void.
        EXPECT_TRUE(loadWhole()) << grid;
        const ParagraphNode* p = document->pages->at1(1)->firstParagraph();
        return p ? document->paraPropsPool.at(p->paraIndex) : ParaProps{};
    };
    const ParaProps typeless = firstParagraphProps("<w:docGrid w:linePitch=\"360\"/>");
    const ParaProps none = firstParagraphProps("");
    const ParaProps lines = firstParagraphProps("<w:docGrid w:type=\"lines\" w:linePitch=\"360\"/>");
    EXPECT_FALSE(typeless.paraFlags & ParaFlag::kSnapToGrid);
    EXPECT_DOUBLE_EQ(typeless.lineSpacing, none.lineSpacing);
    EXPECT_TRUE(lines.paraFlags & ParaFlag::kSnapToGrid);
    EXPECT_GT(lines.lineSpacing, none.lineSpacing) << "one 360-twip grid line for an 11-point font";
}

// A paragraph of East Asian text measures its single lines by its East Asian face, one of Latin text
// by its Latin face: the same run fonts give the two paragraphs different line heights.
TEST_F(DocxStyledBody, EastAsianTextMeasuresLinesByItsEastAsianFace) {
    // A line of 240 under the auto rule is single spacing, which leaves the line height to the
    // font.
    const auto paragraph = [](const char* latin, const char* eastAsian, const std::string& text) {
        return std::string(
                   "<w:p><w:pPr><w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:rPr>"
                   "<w:rFonts w:ascii=\"") +
               latin + "\" w:eastAsia=\"" + eastAsian + "\"/></w:rPr><w:t>" + text + "</w:t></w:r></w:p>";
    };
    package_.fontTable = std::string("<w:fonts") + kWordNamespaces +
                         "><w:font w:name=\"Times New Roman\"/><w:font w:name=\"SimSun\"/></w:fonts>";
    // The first two paragraphs have the same fonts and differ in script. The third swaps the
    // faces, so its Latin text is measured by SimSun and gives the value the first must match.
    package_.body = paragraph("Times New Roman", "SimSun", "\u4E2D\u6587") +
                    paragraph("Times New Roman", "SimSun", "Latin") +
                    paragraph("SimSun", "Times New Roman", "Latin");
    ASSERT_TRUE(loadWhole());
    std::vector<double> spacing;
    for (const ParagraphNode* p = document->pages->at1(1)->firstParagraph(); p; p = p->next)
        spacing.push_back(document->paraPropsPool.at(p->paraIndex).lineSpacing);
    ASSERT_GE(spacing.size(), 3u);
    EXPECT_NE(spacing[0], spacing[1]) << "the East Asian text is measured by SimSun";
    EXPECT_DOUBLE_EQ(spacing[0], spacing[2]) << "as Latin text in SimSun is";
}

// A right-to-left paragraph, marked so directly or by its style, is flagged for the page output, and
// its start, where "left" names its indent and alignment, is on the right.
// Small capitals draw a run's lower-case letters as capitals of the reduced size and keep its
// capitals, digits and spaces at the run's full size; capitals over small capitals draw every letter
// at full size.
TEST(DocxSmallCapitals, OnlyTheLowerCaseLettersBecomeSmallCapitals) {
    // In "Small Caps 12" the lower-case letters are m, a, l, l, a, p, s, hence MALLAPS at the
    // small size, while S, C, the digits and both spaces stay at full size.
    const struct {
        const char* properties;
        std::u16string full, small;
    } cases[] = {
        {"<w:smallCaps/>", u"S C 12", u"MALLAPS"},
        {"<w:smallCaps/><w:caps/>", u"SMALL CAPS 12", u""},
    };
    ScratchFolder folder;
    InstallWpWordReaders({.makeDocxLoader = &MakeDocxLoader});
    for (const auto& [properties, full, small] : cases) {
        DocxPackage package;
        package.body = "<w:p><w:r><w:rPr>" + std::string(properties) +
                       "<w:sz w:val=\"24\"/></w:rPr><w:t>Small Caps 12</w:t></w:r></w:p>";
        const std::string path = folder.Write("small.docx", package.build());
        // Both cases write to the same file name, so each one starts without the engine of the
        // case before.
        DestroyWpEngine();
        RenderedPage shown;
        ASSERT_TRUE(LoadWpPage(0, path.c_str(), 1, shown)) << properties;
        // 24 half-points are 240 in the model's unit, and small capitals are drawn at four fifths
        // of that, 192.
        EXPECT_EQ(CharsDrawnAtSize(shown, 240), full) << properties;
        EXPECT_EQ(CharsDrawnAtSize(shown, 192), small) << properties;
    }
    DestroyWpEngine();
    // The installed readers outlast this test, so they are reset to none for whatever runs next.
    InstallWpWordReaders({});
}

TEST_F(DocxStyledBody, RightToLeftParagraphsStartOnTheRight) {
    package_.styles =
        "<w:style w:type=\"paragraph\" w:styleId=\"Arabic\"><w:name w:val=\"arabic\"/>"
        "<w:pPr><w:bidi/></w:pPr></w:style>";
    // In a right-to-left paragraph "left" means the start: an indent of 720 lands in rightIndent,
    // and an alignment of "right" becomes 0, the left side. Centre is unaffected. In the last case
    // the paragraph's own w:bidi of 0 overrides its style.
    const struct {
        const char* pPr;
        bool rightToLeft;
        uint8_t alignment;  // 0 left, 1 right, 2 centre
        int32_t left, right;
    } cases[] = {
        {"<w:ind w:left=\"720\"/>", false, 0, 720, 0},
        {"<w:bidi/><w:ind w:left=\"720\"/>", true, 1, 0, 720},
        {"<w:bidi/><w:jc w:val=\"right\"/>", true, 0, 0, 0},
        {"<w:bidi/><w:jc w:val=\"center\"/>", true, 2, 0, 0},
        {"<w:pStyle w:val=\"Arabic\"/>", true, 1, 0, 0},
        {"<w:pStyle w:val=\"Arabic\"/><w:bidi w:val=\"0\"/>", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // All cases go into one body in table order, so that the nth paragraph answers the nth
        // case.
        package_.body += std::string("<w:p><w:pPr>") + c.pPr + "</w:pPr><w:r><w:t>t</w:t></w:r></w:p>";
    }
    ASSERT_TRUE(loadWhole());
    const ParagraphNode* p = document->pages->at1(1)->firstParagraph();
    for (const auto& c : cases) {
        // Stops the test if the page holds fewer paragraphs than there are cases, before p is
        // read.
        ASSERT_TRUE(p) << c.pPr;
        const ParaProps& props = document->paraPropsPool.at(p->paraIndex);
        EXPECT_EQ((props.paraFlags2 & kRightToLeftParagraph) != 0, c.rightToLeft) << c.pPr;
        // The alignment sits in the low four bits; the mask keeps other flags out of the
        // comparison.
        EXPECT_EQ(props.alignFlags & 0x0F, c.alignment) << c.pPr;
        EXPECT_EQ(props.leftIndent, c.left) << c.pPr;
        EXPECT_EQ(props.rightIndent, c.right) << c.pPr;
        p = p->next;
    }
}

}  // namespace
}  // namespace kx::test
