/*
 * Checks font lookup by face name in two places: a table that gives each face an index, and a
 * catalog that hands out whole font records. The table is built over a catalog and starts with one
 * default face at index 0. Both fall back to a default when a name is unknown.
 */
#include "wordproc/model/font_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

std::u16string Face(const char16_t* name) {
    return name ? std::u16string(name) : u"(null)";
}

FontRecord Font(const char16_t* name, uint8_t charSet = 0) {
    FontRecord record;
    record.setFaceName(name);
    record.charSet = charSet;
    return record;
}

TEST(FontTable, StartsWithTheDefaultFaceAndAddsEachFaceOnce) {
    WpFontCatalog catalog;
    FontTable table(&catalog);
    ASSERT_EQ(table.count(), 1u);
    EXPECT_EQ(Face(table.faceName(0)), u"Times New Roman");
    EXPECT_EQ(table.faceName(1), nullptr);

    const FontRecord times = Font(u"Times New Roman");
    EXPECT_EQ(table.add(&times), 0);
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.addByName(u"Arial"), 1);
    EXPECT_EQ(table.addByName(u"Batang"), 2);
    EXPECT_EQ(table.addByName(u"Arial"), 1);
    EXPECT_EQ(table.add(nullptr), 0);

    // Appended records keep their place; a later add finds the first of equal names.
    table.append(Font(u"Batang", 129));
    EXPECT_EQ(table.count(), 4u);
    EXPECT_EQ(table.addByName(u"Batang"), 2);
    EXPECT_EQ(table.indexOf(u"Batang"), 2);
    // An unknown name gives 0, the index of the default face, so the result alone cannot tell a
    // miss from a hit on that face.
    EXPECT_EQ(table.indexOf(u"Nowhere"), 0);

    table.clear();
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.addByName(u"Arial"), 1);
}

TEST(FontTable, CutsLongFaceNames) {
    WpFontCatalog catalog;
    FontTable table(&catalog);
    const std::u16string longName(80, u'x');
    const uint16_t i = table.addByName(longName.c_str());
    EXPECT_EQ(Face(table.faceName(i)), std::u16string(kFontTableFaceUnits, u'x'));
    // This name has another length than the 80 units added above but is cut to the same text. The
    // cut must come before the search, or the face would get a second entry.
    EXPECT_EQ(table.addByName(std::u16string(kFontTableFaceUnits + 5, u'x').c_str()), i);
}

TEST(WpFontCatalog, SearchesPlainNamesBeforeVerticalOnes) {
    // The charSet values only tag the records, so that the checks below can tell which one was
    // returned.
    const FontRecord records[] = {Font(u"@Gulim", 1), Font(u"Gulim", 2), Font(u"Arial", 3), Font(u"", 4),
                                  Font(u"Times New Roman", 5)};
    WpFontCatalog catalog(records);
    EXPECT_EQ(catalog.find(u"Gulim")->charSet, 2);
    EXPECT_EQ(catalog.find(u"@Gulim")->charSet, 1);
    EXPECT_EQ(catalog.find(u"Arial")->charSet, 3);
    EXPECT_EQ(catalog.find(u""), nullptr);
    EXPECT_EQ(catalog.find(nullptr), nullptr);
    EXPECT_EQ(catalog.lookup(u"Missing")->charSet, 5);
    EXPECT_EQ(catalog.defaultRecord().charSet, 5);

    WpFontCatalog empty;
    EXPECT_EQ(Face(empty.lookup(u"Arial")->faceName), u"Times New Roman");
}

TEST(ScaleByPercent, ScalesAndSaturates) {
    EXPECT_EQ(ScaleByPercent(200, 50), 100);
    EXPECT_EQ(ScaleByPercent(200, 0), 200);
    EXPECT_EQ(ScaleByPercent(200, 100), 200);
    // 333 * 33 / 100 is 109.89 and the fraction is dropped. In the next check 60000 * 200 / 100 is
    // 120000, which does not fit 16 bits and stops at 0xFFFF.
    EXPECT_EQ(ScaleByPercent(333, 33), 109);
    EXPECT_EQ(ScaleByPercent(60000, 200), 0xFFFF);
    EXPECT_EQ(ScaleByPercent(200, -50), 0);
}

}  // namespace
}  // namespace kx
