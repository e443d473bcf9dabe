// The value tables that turn attribute texts into the model's codes, and the line height on a
// document grid.
#include <gtest/gtest.h>

#include "docx/parts/docx_value_codes.h"

namespace kx::test {
namespace {

// Calls the readers of DocxValueCodes directly with literal texts and numbers and compares the
// codes they give back, so no document is loaded. The number format and border tables also get
// null and unknown names, which must end in a fixed code rather than fail. The grid tests expect a
// plain line of 288 wherever the grid does not apply: the font's 240 x 1.0 x 120 percent.
TEST(DocxValueCodes, NumberFormats) {
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {
        {nullptr, 0},       {"decimal", 0},     {"ordinalText", 0},
        {"upperRoman", 1},  {"lowerRoman", 2},  {"upperLetter", 3},
        {"lowerLetter", 4}, {"koreanLegal", 5}, {"decimalEnclosedCircle", 7},
        {"chosung", 8},     {"bullet", 127},    {"hex", 0},
        {"Bullet", 0},
    };
    // Names match by case: "bullet" is 127, while "Bullet" counts as unknown and gives 0, as null
    // does.
    for (const auto& [text, code] : cases)
        EXPECT_EQ(DocxValueCodes::numberFormatCode(text), code) << (text ? text : "null");
}

TEST(DocxValueCodes, BorderValuesSetOnlyTheirOwnCode) {
    const struct {
        const char* val;
        int32_t dash, lineStyle;
    } cases[] = {
        {nullptr, 1, 1},
        {"nil", 0, 0},
        {"none", 0, 0},
        {"single", 1, 1},
        {"dotted", 2, 1},
        {"dashSmallGap", 4, 1},
        {"dashDotStroked", 5, 1},
        {"dotDotDash", 9, 1},
        {"double", 1, 2},
        {"thinThickLargeGap", 1, 3},
        {"thickThinSmallGap", 1, 4},
        {"thinThickThinMediumGap", 1, 5},
        {"apples", 1, 1},
    };
    for (const auto& [val, dash, lineStyle] : cases) {
        // Both codes start at 1, so a name that sets one must leave the other there: "dotted" ends
        // as 2 and 1, "double" as 1 and 2. Only "nil" and "none" clear both.
        int32_t gotDash = 1, gotLine = 1;
        DocxValueCodes::borderStyleCodes(val, gotDash, gotLine);
        EXPECT_EQ(gotDash, dash) << (val ? val : "null");
        EXPECT_EQ(gotLine, lineStyle) << (val ? val : "null");
    }
}

TEST(DocxValueCodes, ThemeFontNames) {
    EXPECT_TRUE(DocxValueCodes::isThemeFontName("minorHAnsi"));
    EXPECT_TRUE(DocxValueCodes::isThemeFontName("majorEastAsia"));
    EXPECT_FALSE(DocxValueCodes::isThemeFontName("Calibri"));
    EXPECT_FALSE(DocxValueCodes::isThemeFontName("minor"));
}

TEST(DocxValueCodes, GridLineHeight) {
    const DocxDocumentGrid letter{.linePitch = 360};
    DocxGridLine line = DocxValueCodes::gridLineHeight(letter, 240, 1.0, 120, false);
    EXPECT_DOUBLE_EQ(line.height, 360);
    EXPECT_FALSE(line.snapped || line.tall);

    const DocxDocumentGrid tight{.linePitch = 300};
    line = DocxValueCodes::gridLineHeight(tight, 240, 1.0, 120, false);
    // The plain 288 is below one pitch of 300, yet the line takes two, 2 x 300 = 600, and reports
    // the snap. On the pitch of 360 it took one.
    EXPECT_NEAR(line.height, 600, 0.01);
    EXPECT_TRUE(line.snapped);

    line = DocxValueCodes::gridLineHeight(tight, 240, 1.0, 120, /*inCell=*/true);
    // In a table cell the same grid is left aside and the plain height returns.
    EXPECT_DOUBLE_EQ(line.height, 288);
    EXPECT_FALSE(line.snapped);
}

TEST(DocxValueCodes, AGridWithoutPitchOrRoomGivesTheFontsLine) {
    // The third grid has a pitch but no room for text: 2000 - 1440 - 1440 is -880.
    const DocxDocumentGrid grids[] = {
        {.linePitch = 0},
        {.linePitch = -20},
        {.pageHeight = 2000, .marginTop = 1440, .marginBottom = 1440, .linePitch = 360},
    };
    for (const DocxDocumentGrid& grid : grids) {
        const DocxGridLine line = DocxValueCodes::gridLineHeight(grid, 240, 1.0, 120, false);
        EXPECT_DOUBLE_EQ(line.height, 288) << grid.linePitch << " " << grid.pageHeight;
        EXPECT_FALSE(line.snapped || line.tall);
    }
    // A huge font on a one-twip grid ends, a bounded number of lines high.
    const DocxGridLine huge = DocxValueCodes::gridLineHeight({.linePitch = 1}, 1e9, 1.0, 100, false);
    EXPECT_TRUE(huge.snapped);
    EXPECT_GT(huge.height, 1);
}

}  // namespace
}  // namespace kx::test
