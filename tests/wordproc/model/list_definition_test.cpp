/*
 * Checks how list definitions hold, copy and compare their levels, and how they turn a label's
 * attributes into faces of the document's font table. The level count and the level slots are set
 * separately, so the tests let them disagree and look at what can still be read. The last test
 * covers the table that holds the definitions.
 */
#include "wordproc/model/list_definition.h"

#include <gtest/gtest.h>

#include "wordproc/model/font_table.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

std::unique_ptr<ListLevel> Level(const char* text, uint16_t style) {
    auto level = std::make_unique<ListLevel>();
    level->levelText.AssignCStr(text);
    level->numberStyle = style;
    return level;
}

TEST(ListDefinition, ReadsNoLevelBeyondTheCountOrTheNinth) {
    ListDefinition list;
    list.levelCount = 200;  // as a hostile file may say
    for (int i = 0; i < kMaxListLevels; ++i)
        list.setLevel(i, Level("%1.", 0));
    // Slots run from 0 to 8, so neither of these two levels can be read back, and the count of 200
    // is held to the number of slots.
    list.setLevel(9, Level("x", 0));
    list.setLevel(-1, Level("x", 0));
    EXPECT_EQ(list.usedLevels(), kMaxListLevels);
    EXPECT_NE(list.level(8), nullptr);
    EXPECT_EQ(list.level(9), nullptr);
    EXPECT_EQ(list.level(-1), nullptr);

    ListDefinition copy;
    copy.assign(list);
    EXPECT_TRUE(copy.equals(list));
    // Equal content behind different pointers: assign() copies the levels, so each definition owns
    // its own.
    EXPECT_NE(copy.level(3), list.level(3));
    // The level at index 2 was set above and is not removed here; the lower count alone hides it.
    list.levelCount = 2;
    EXPECT_EQ(list.level(2), nullptr);
}

TEST(ListDefinition, AssignStopsAtTheFirstMissingLevel) {
    ListDefinition list;
    list.levelCount = 3;
    list.setLevel(0, Level("%1.", 0));
    list.setLevel(2, Level("%3.", 2));
    list.bulletFontLatin.AssignCStr("Symbol");
    ListDefinition copy;
    copy.assign(list);
    EXPECT_NE(copy.level(0), nullptr);
    // The source does have a level 2, but copying ended at the gap in slot 1. The bullet font is
    // copied all the same.
    EXPECT_EQ(copy.level(2), nullptr);
    EXPECT_TRUE(copy.bulletFontLatin.EqualsCStr("Symbol"));
    EXPECT_FALSE(copy.equals(list));  // level 1 is missing on both sides
}

TEST(ListLevel, ComparesTextsByLengthAndUnits) {
    ListLevel a, b;
    a.levelText.AssignCStr("%1.");
    // The first text is a prefix of this one, so comparing only the first three units would
    // wrongly find them equal.
    b.levelText.AssignCStr("%1.)");
    EXPECT_FALSE(a.equals(b));
    b.levelText.AssignCStr("%1.");
    EXPECT_TRUE(a.equals(b));
    b.levelText2 = WString::FromUnits(u"", 0);  // an empty block is the same text as none
    EXPECT_TRUE(a.equals(b));
    b.bulletChar = 0xF0B7;
    EXPECT_FALSE(a.equals(b));
}

TEST(ListDefinition, LabelAttributesDropUnderlineShadowAndBackground) {
    ListDefinition list;
    TextAttr attr;
    attr.style = TextStyle::kUnderline | TextStyle::kShadow | TextStyle::kBold;
    attr.hasBackground = 1;
    // The attributes are changed in place; of the three style bits set above only bold is left.
    list.resolveFonts(attr, true);
    EXPECT_EQ(attr.style, TextStyle::kBold);
    EXPECT_EQ(attr.hasBackground, 0);
}

TEST(ListDefinition, LabelFacesGoIntoTheDocumentsFontTable) {
    WpDocument document;
    FontTable& fonts = *document.fontTable;
    const uint16_t batang = fonts.addByName(u"Batang");
    ListDefinition list;
    list.attrMask = TextAttrMask::kEastAsianFace | TextAttrMask::kLatinFace | TextAttrMask::kPositionOnly;
    list.bulletFontLatin = WString::FromUnits(std::u16string(60, u'S').c_str(), 60);  // over-long
    list.labelAttr.color = 0x0000FF;

    TextAttr word;
    word.eastAsianFace = batang;
    list.resolveFonts(word, true);  // the Word 97-2003 way: the label keeps the paragraph's face names
    EXPECT_EQ(word.eastAsianFace, batang);
    EXPECT_EQ(std::u16string(fonts.faceName(word.latinFace)), u"Times New Roman");

    TextAttr docx;
    // With false the list's own faces are applied. The 60-unit name is not taken and Wingdings
    // stands in for it, and the East Asian face gets the same table index.
    list.resolveFonts(docx, false);
    EXPECT_EQ(std::u16string(fonts.faceName(docx.latinFace)), u"Wingdings");
    EXPECT_EQ(docx.eastAsianFace, docx.latinFace);
}

TEST(ListTable, AnswersNullOutOfRange) {
    ListTable table;
    table.append(std::make_unique<ListDefinition>());
    // The null keeps its slot: index 1 answers null and the next definition is found at 2.
    table.append(nullptr);
    table.append(std::make_unique<ListDefinition>());
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.at(-1), nullptr);
    EXPECT_EQ(table.at(1), nullptr);
    EXPECT_EQ(table.at(3), nullptr);
    EXPECT_NE(table.at(2), nullptr);
}

}  // namespace
}  // namespace kx
