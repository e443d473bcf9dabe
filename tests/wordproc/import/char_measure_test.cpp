/*
 * Checks character measuring from the cases that need no font up to real widths. The first two
 * tests run without a fixture: breaks, estimates and zero sizes have fixed answers, and the choice
 * of the East Asian face depends on the character alone. The last test uses the font engine
 * fixture and a document, whose font table supplies the face index stored in the attributes.
 */
#include "wordproc/import/char_measure.h"

#include <gtest/gtest.h>

#include "graphics/text/font_test_support.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

TEST(CharMeasure, BreaksAndEstimatesNeedNoFont) {
    TextAttr attr;
    // The odd size shows the rounding: the estimate below is half of it, 201 / 2 = 100.5, cut to
    // 100.
    attr.size = 201;
    for (char16_t c : {u'\n', u'\v', u'\r'})
        EXPECT_EQ(MeasureCharWidth(c, attr, false), 0) << int(c);
    EXPECT_EQ(MeasureCharWidth(u'A', attr, true), 100);
    attr.size = 0;
    EXPECT_EQ(MeasureCharWidth(u'A', attr, false), 0);
    EXPECT_EQ(CharFontHeight(0, attr), 0);     // the stored size
    EXPECT_EQ(CharFontHeight(u'A', attr), 1);  // a font is never smaller than 1
}

TEST(CharMeasure, EastAsianFaceRanges) {
    // Most cases sit at the edge of a range, such as 0xD7A3 inside and 0xD7A4 just outside.
    const struct {
        char16_t c;
        bool eastAsian;
    } cases[] = {{0x3130, true},  {0x318F, true}, {0x3190, false}, {0xAC00, true}, {0xD7A3, true},
                 {0xD7A4, false}, {0x3400, true}, {0x4DBF, true},  {0x4E00, true}, {0x9FAF, true},
                 {0x9FB0, false}, {0xF900, true}, {0xFAFF, true},  {u'A', false},  {0x3042, false}};
    for (const auto& [c, eastAsian] : cases)
        EXPECT_EQ(UsesEastAsianFace(c), eastAsian) << std::hex << int(c);
}

// Widths come from the font engine at the document's face, in twips, and follow the size.
class MeasureWithFonts : public test::FontEngineTest {};

TEST_F(MeasureWithFonts, WidthsFollowFaceAndSize) {
    WpDocument document;
    TextAttr attr;
    attr.latinFace = document.fontTable->addByName(u"Courier New");
    attr.size = 240;  // 12 points
    const int32_t narrow = MeasureCharWidth(u'i', attr, false);
    const int32_t wide = MeasureCharWidth(u'W', attr, false);
    EXPECT_GT(narrow, 0);
    EXPECT_NEAR(narrow, wide, 1);  // a fixed-pitch face: 0.6 em, 144 twips at 12 points
    EXPECT_NEAR(wide, 144, 3);
    attr.size = 480;
    // Doubling a width that is off by one doubles the error, hence the tolerance of 2.
    EXPECT_NEAR(MeasureCharWidth(u'W', attr, false), 2 * wide, 2);
    EXPECT_EQ(CharFontHeight(u'W', attr), 480);
}

}  // namespace
}  // namespace kx
