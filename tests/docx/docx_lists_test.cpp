#include <gtest/gtest.h>

#include <string>

#include "docx/docx_props_fixture.h"
#include "docx/parts/docx_numbering.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "ooxml/drawingml/text_body.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {
namespace {

// Two levels, "1." and "1.a", shared by two instances; the second restarts the count at 1.
constexpr const char* kTwoLevels = R"xml(
    <w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="multilevel"/>
      <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/>
        <w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>
      <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1.%2"/>
        <w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>
    <w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/>
      <w:lvlText w:val="&#xF0B7;"/></w:lvl></w:abstractNum>
    <w:abstractNum w:abstractNumId="2"><w:lvl w:ilvl="0"><w:start w:val="0"/><w:numFmt w:val="decimal"/>
      <w:lvlText w:val="%1)"/></w:lvl></w:abstractNum>
    <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
    <w:num w:numId="2"><w:abstractNumId w:val="0"/>
      <w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>
    <w:num w:numId="3"><w:abstractNumId w:val="1"/></w:num>
    <w:num w:numId="4"><w:abstractNumId w:val="2"/></w:num>
    <w:num w:numId="5"><w:abstractNumId w:val="99"/></w:num>
    <w:num w:numId="5"><w:abstractNumId w:val="2"/></w:num>)xml";

class DocxListsTest : public test::DocxPropsTest {
  protected:
    // The label a paragraph of that numbering gets, up to its tab; "-" when none is attached.
    std::u16string Label(int numId, int ilvl, ParagraphNode* out = nullptr) {
        DocxParagraphProperties pPr(store.get(), true, true);
        Parse(pPr,
              "<w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(ilvl) + "\"/><w:numId w:val=\"" +
                  std::to_string(numId) + "\"/></w:numPr></w:pPr>",
              kDocxParagraphPropsState);
        ParagraphNode local;
        ParagraphNode& paragraph = out ? *out : local;
        DocxParagraphState state;
        if (!builder->buildParagraphList(paragraph, pPr, state)) return u"-";
        std::u16string text;
        for (int32_t i = 0; i < paragraph.charCount() && paragraph.charAt(i)->unit != 9; ++i)
            text += paragraph.charAt(i)->unit;
        return text;
    }
};

TEST_F(DocxListsTest, RestartedListsFormatEachLevelByItsOwnFormat) {
    ParseNumbering(kTwoLevels);
    // Each paragraph keeps the number it shows at its own level; a bullet keeps none.
    const struct {
        int numId, ilvl;
        const char16_t* label;
        int32_t number;
    } paragraphs[] = {
        {1, 0, u"1.", 1},
        {1, 1, u"1.a", 1},
        {1, 1, u"1.b", 2},
        {1, 0, u"2.", 2},
        {1, 1, u"2.a", 1},
        {2, 0, u"1.", 1},  // the second instance starts again
        {2, 1, u"1.a", 1},
        {2, 0, u"2.", 2},
        {4, 0, u"0)", 0},
        {4, 0, u"1)", 1},  // a start of 0 counts
                           // on
        {5, 0, u"2)", 2},  // the first instance of an id that names no definition is passed over
        {3, 0, u"\u00B7", 0},
    };
    for (const auto& [numId, ilvl, label, number] : paragraphs) {
        ParagraphNode paragraph;
        EXPECT_EQ(Label(numId, ilvl, &paragraph), label) << numId << "/" << ilvl;
        EXPECT_EQ(paragraph.listNumber, number) << numId << "/" << ilvl;
    }
    EXPECT_EQ(Label(9, 0), u"-");
}

TEST_F(DocxListsTest, ParagraphsOfOneListShareADefinition) {
    ParseNumbering(kTwoLevels);
    ParagraphNode first, second, bullet;
    Label(1, 0, &first);
    Label(1, 0, &second);
    EXPECT_EQ(Label(3, 0, &bullet), u"\u00B7");
    ASSERT_EQ(first.listRef, second.listRef);
    EXPECT_NE(bullet.listRef, first.listRef);
    EXPECT_EQ(document->listTable->size(), 2u);
    EXPECT_TRUE(first.startsParagraph());

    const ListDefinition& definition = *document->listTable->at(first.listRef - 1);
    EXPECT_EQ(definition.levelCount, 2);
    EXPECT_EQ(definition.header2, 11);
    ASSERT_TRUE(definition.level(1));
    EXPECT_EQ(definition.level(1)->indent0, -360);
    EXPECT_EQ(definition.level(1)->indent1, 1080);
    EXPECT_EQ(definition.level(1)->numberStyle, 4);
    EXPECT_TRUE(definition.level(1)->levelText2.EqualsCStr("."));
    EXPECT_EQ(document->listTable->at(bullet.listRef - 1)->level(0)->bulletChar, 0xB7);
}

// A nested bullet is found at its own level of its list's definition, where the page output looks
// for it, whether the list defines that level or, being single-level, uses its first for every one.
TEST_F(DocxListsTest, NestedBulletsAreFoundAtTheirOwnLevel) {
    ParseNumbering(R"xml(
        <w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/>
          <w:lvlText w:val="&#xF0B7;"/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/>
          <w:lvlText w:val="o"/></w:lvl></w:abstractNum>
        <w:abstractNum w:abstractNumId="1"><w:multiLevelType w:val="singleLevel"/><w:lvl w:ilvl="0">
          <w:numFmt w:val="bullet"/><w:lvlText w:val="&#xF0A7;"/></w:lvl></w:abstractNum>
        <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
        <w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)xml");
    const struct {
        int numId, ilvl;
        const char16_t* label;
        uint16_t symbol;  // the bullet's symbol-font character, 0 for a plain one
    } paragraphs[] = {{1, 0, u"\u00B7", 0xB7}, {1, 1, u"o", 0}, {2, 2, u"\u00A7", 0xA7}};
    for (const auto& [numId, ilvl, label, symbol] : paragraphs) {
        ParagraphNode paragraph;
        EXPECT_EQ(Label(numId, ilvl, &paragraph), label);
        ASSERT_GT(paragraph.listRef, 0) << numId << "/" << ilvl;
        const ListLevel* level = document->listTable->at(paragraph.listRef - 1)->level(paragraph.listLevel());
        ASSERT_TRUE(level) << numId << "/" << ilvl;
        EXPECT_EQ(level->numberStyle, 127);
        EXPECT_EQ(level->bulletChar, symbol) << numId << "/" << ilvl;
    }
}

TEST_F(DocxListsTest, HostileNumberingEndsCleanly) {
    std::string longText(300, 'x');
    std::string twelveLevels = R"(<w:abstractNum w:abstractNumId="2">)";
    for (int i = 0; i < 12; ++i)
        twelveLevels += "<w:lvl w:ilvl=\"" + std::to_string(i) + "\"><w:lvlText w:val=\"%1\"/></w:lvl>";
    twelveLevels += R"(</w:abstractNum><w:num w:numId="3"><w:abstractNumId w:val="2"/></w:num>)";
    ParseNumbering(twelveLevels + R"(
        <w:abstractNum w:abstractNumId="0"><w:numStyleLink w:val="Loop"/></w:abstractNum>
        <w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>
          <w:lvlText w:val=")" +
                   longText + R"(%1"/></w:lvl></w:abstractNum>
        <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
        <w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)");
    ParseStyles(R"(<w:style w:type="numbering" w:styleId="Loop"><w:pPr><w:numPr><w:numId w:val="1"/>
        </w:numPr></w:pPr></w:style>)");
    // A numbering style that links back to its own definition names no list.
    EXPECT_EQ(Label(1, 0), u"-");
    // A negative level is the first; a label is cut to its capacity.
    EXPECT_EQ(Label(2, -5).size(), DocxFormatBuilder::kLabelCapacity);
    // Levels past the ninth are never used.
    ParagraphNode nine;
    EXPECT_EQ(Label(3, 12, &nine), u"0");  // level 8, counting level 0 from its start of 0
    EXPECT_EQ(document->listTable->at(nine.listRef - 1)->levelCount, kMaxListLevels);
}

TEST_F(DocxListsTest, BulletsOfTextInShapes) {
    ParagraphProperties pPr(nullptr);
    pPr.align = TextAlign::Center;
    pPr.marginLeft = 360;
    pPr.indent = -360;
    pPr.bullet = std::make_unique<BulletProps>();
    pPr.bullet->character = u'\u2022';
    pPr.bullet->typeface = "Arial";
    RunProperties run(nullptr);
    run.size = 14;
    ParagraphNode paragraph;
    DocxParagraphState state;
    ASSERT_TRUE(builder->buildDrawingBullet(paragraph, pPr, &run, nullptr, state));
    ASSERT_EQ(paragraph.charCount(), 1);
    EXPECT_EQ(paragraph.charAt(0)->unit, u'\u2022');
    EXPECT_EQ(document->paraPropsPool.at(paragraph.paraIndex).alignFlags & 0x0F, 2);
    EXPECT_EQ(document->paraPropsPool.at(paragraph.paraIndex).leftIndent, 360);
    const ListDefinition& definition = *document->listTable->at(paragraph.listRef - 1);
    EXPECT_EQ(definition.levelCount, 1);
    EXPECT_EQ(definition.level(0)->bulletChar, 0x2022);
    EXPECT_TRUE(definition.bulletFontLatin.EqualsCStr("Arial"));
}

}  // namespace
}  // namespace kx
