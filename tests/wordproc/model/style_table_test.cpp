/*
 * Checks how a StyleTable is filled, searched and extended, and how style records are copied. A
 * new table already holds the default style and the builtin ones; tests that need a known state
 * call removeAll first and then build their own with append or add. Ids start at 1 while positions
 * start at 0. FindOrAddNamedStyle is tried on a whole document, since it also files the style's
 * properties in the document's pools.
 */
#include "wordproc/model/style_table.h"

#include <gtest/gtest.h>

#include <string>

#include "wordproc/model/builtin_styles.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// ToCStr may give null, and building a std::string from null is undefined, so null becomes an
// empty string.
std::string Name(const StyleRecord& style) {
    const char* bytes = style.styleName.ToCStr();
    return bytes ? bytes : "";
}

// Sets the name and nothing else; the id is left for StyleTable::add to assign.
std::unique_ptr<StyleRecord> Named(const char* name) {
    auto style = std::make_unique<StyleRecord>();
    style->styleName.AssignCStr(name);
    return style;
}

TEST(StyleTable, HoldsTheDefaultAndTheBuiltinStyles) {
    const struct {
        const char* name;
        uint16_t size;
        uint16_t style;
        bool tabs;
    } expected[] = {
        {"Standard", 200, 0, false},
        {"Heading1", 480, TextStyle::kBold, false},
        {"Heading2", 360, TextStyle::kBold, false},
        {"Heading3", 280, TextStyle::kBold, false},
        {"Heading4", 240, TextStyle::kBold, false},
        {"Heading5", 200, TextStyle::kBold, false},
        {"Heading6", 160, TextStyle::kBold, false},
        {"Bullet", 200, 0, false},
        {"Numbering", 200, 0, false},
        {"Header", 200, 0, true},
        {"Footer", 200, 0, true},
        {"Footnote", 200, 0, false},
        {"Endnote", 200, 0, false},
        {"HTML Address", 200, TextStyle::kItalic, false},
    };
    StyleTable table;
    // Asserted so that the loop never asks for a position past the end of the table.
    ASSERT_EQ(table.count(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const StyleRecord& style = *table.at(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(Name(style), expected[i].name);
        EXPECT_EQ(style.styleId, int32_t(i + 1));
        EXPECT_EQ(style.charProps.size, expected[i].size);
        EXPECT_EQ(style.charProps.smallCapsSize, expected[i].size);
        EXPECT_EQ(style.charProps.style, expected[i].style);
        EXPECT_EQ(style.paraProps.firstIndent, 0);
        // The default style has every mask bit set, whereas the builtin styles carry just the
        // known property bits. The alignment and tab checks below do not apply to it.
        if (i == 0) {
            EXPECT_EQ(style.charMask, 0xFFFFFFFFu);
            EXPECT_EQ(style.paraMask, 0xFFFFFFFFu);
            continue;
        }
        // The low four bits hold the alignment; the high four must keep the value of a fresh
        // ParaProps, so setting the alignment may not overwrite the whole byte.
        EXPECT_EQ(style.paraProps.alignFlags & 0x0F, 3);
        EXPECT_EQ(style.paraProps.alignFlags & 0xF0, ParaProps().alignFlags & 0xF0);
        EXPECT_EQ(style.charMask, kAllCharProps);
        EXPECT_EQ(style.paraMask, kAllParaProps);
        EXPECT_EQ(style.paraProps.tabPos[0], expected[i].tabs ? 30 : 0);
        EXPECT_EQ(style.paraProps.tabPos[1], expected[i].tabs ? 60 : 0);
        if (expected[i].tabs) {
            EXPECT_EQ(style.paraProps.tabKind[0], TabKind::Centre);
            EXPECT_EQ(style.paraProps.tabKind[1], TabKind::Right);
        }
    }
    EXPECT_EQ(table.findByName(WString::FromCStr("Footer")), table.at(10));
    EXPECT_EQ(table.findById(14), table.at(13));
    // Name lookup is case-sensitive.
    EXPECT_EQ(table.findByName(WString::FromCStr("footer")), nullptr);
}

TEST(StyleTable, AddsUnderTheLowestFreeIdAndRefusesTakenNames) {
    StyleTable table;
    table.removeAll();
    // Ids 1, 2 and 4 leave a gap at 3 for add to fill; append keeps the id a record already has.
    for (int32_t id : {1, 2, 4}) {
        auto style = std::make_unique<StyleRecord>();
        style->styleId = id;
        style->styleName = WString::FromInt(id, 10);
        table.append(std::move(style));
    }
    // The name "2" is taken by the record with id 2, and add reports a refusal as 0, which is not
    // a valid id.
    EXPECT_EQ(table.add(*Named("2")), 0);
    auto third = Named("third");
    // The id is known only once add has chosen it, so the check for a style based on itself has to
    // come after that choice; the parent is then reset to 0.
    third->basedOn = 3;  // would be its own parent
    EXPECT_EQ(table.add(*third), 3);
    // The new record goes in before id 4, not at the end, so the table stays in id order.
    EXPECT_EQ(table.at(2)->styleId, 3);
    EXPECT_EQ(table.at(2)->basedOn, 0);
    EXPECT_EQ(table.at(3)->styleId, 4);
    EXPECT_EQ(table.add(*Named("fifth")), 5);
    EXPECT_EQ(Name(*table.findByName(WString::FromCStr("third"))), "third");

    table.reset();
    EXPECT_EQ(table.count(), 14u);
    EXPECT_EQ(table.findByName(WString::FromCStr("third")), nullptr);
}

TEST(CreateBuiltinStyles, KeepsAStyleOfTheSameName) {
    StyleTable table;
    table.removeAll();
    // An unnamed record stands in for the default style: with Heading1 and the 12 builtin names
    // still absent, the count comes to 14.
    table.append(std::make_unique<StyleRecord>());
    auto mine = Named("Heading1");
    mine->charProps.size = 999;
    table.add(*mine);
    CreateBuiltinStyles(table);
    EXPECT_EQ(table.count(), 14u);
    EXPECT_EQ(table.findByName(WString::FromCStr("Heading1"))->charProps.size, 999);
    EXPECT_EQ(table.findByName(WString::FromCStr("Heading2"))->styleId, 3);
}

TEST(StyleRecord, AssignCopiesOrDropsTheListDefinition) {
    auto withList = Named("list");
    withList->listDef = std::make_unique<ListDefinition>();
    withList->listDef->levelCount = 1;
    withList->listDef->setLevel(0, std::make_unique<ListLevel>());
    StyleRecord copy;
    copy.assign(*withList);
    ASSERT_NE(copy.listDef, nullptr);
    EXPECT_NE(copy.listDef.get(), withList->listDef.get());
    EXPECT_TRUE(copy.listDef->equals(*withList->listDef));
    // Assigning from a style without a list must clear the old definition, or the copy would keep
    // a list its source lacks.
    copy.assign(*Named("plain"));
    EXPECT_EQ(copy.listDef, nullptr);
}

TEST(FindOrAddNamedStyle, AddsTheFootnoteStyleOnce) {
    WpDocument document;
    const size_t before = document.styleTable->count();
    // Both are outputs, pool indexes for the style's properties; 99 is a starting value to be
    // overwritten.
    uint16_t para = 99, attr = 99;
    const int32_t id = FindOrAddNamedStyle(document, FootnoteStyleName(), para, attr);
    EXPECT_EQ(id, int32_t(before + 1));
    EXPECT_EQ(document.styleTable->count(), before + 1);
    const StyleRecord& style = *document.styleTable->findById(id);
    EXPECT_EQ(style.styleName.Length(), 4u);
    EXPECT_EQ(style.styleName.Units()[0], 0xB0);
    EXPECT_EQ(style.charMask, TextAttrMask::kSize | TextAttrMask::kSmallCapsSize);
    EXPECT_EQ(style.paraMask, 8480u);
    EXPECT_EQ(document.paraPropsPool.at(para), style.paraProps);
    EXPECT_EQ(document.textAttrTable.at(attr), style.charProps);
    EXPECT_EQ(FindOrAddNamedStyle(document, FootnoteStyleName(), para, attr), id);
    EXPECT_EQ(document.styleTable->count(), before + 1);
    // A builtin style is found, not added: Header sits at position 9, so its id is 10.
    EXPECT_EQ(FindOrAddNamedStyle(document, WString::FromCStr("Header"), para, attr), 10);
}

}  // namespace
}  // namespace kx
