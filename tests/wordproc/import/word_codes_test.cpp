/*
 * Checks the lookups and conversions that need no document: character codes, colour indices, line
 * spacing and line height classes by face name. Each test runs a table of inputs through one
 * function, with entries at the limits to pin down what happens to values outside the known ones.
 * The class number found for a face name is the kind of value that the percentage lookup in the
 * last test takes.
 */
#include <gtest/gtest.h>

#include "wordproc/import/font_line_height.h"
#include "wordproc/import/line_spacing.h"
#include "wordproc/import/word_chars.h"
#include "wordproc/import/word_colors.h"
#include "wordproc/model/para_props.h"

namespace kx {
namespace {

TEST(WordChars, Normalized) {
    // Neighbouring codes differ: 146 becomes an apostrophe while 145 stays as it is, and 0xF030
    // becomes a space while 0xF041 is kept for SymbolCharCode to reduce.
    const struct {
        uint32_t in, out;
    } cases[] = {
        {30, '-'},     {133, 0x2026}, {145, 145}, {146, '\''},      {147, '"'},    {148, '"'},
        {149, 149},    {150, '-'},    {151, '-'}, {160, ' '},       {0xF030, ' '}, {0xF06C, ' '},
        {0xD920, ' '}, {0xFFA0, ' '}, {'A', 'A'}, {0xF041, 0xF041},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeWordChar(in), out) << in;
    EXPECT_EQ(SymbolCharCode(0xF041), 0x041u);
    EXPECT_EQ(SymbolCharCode(0x41), 0x41u);
}

TEST(WordColors, IndicesAndValuesPastThem) {
    // Index 16 is the last one mapped here; 17 comes back as its own value, and -1 as the same
    // bits unsigned.
    const struct {
        int32_t index;
        uint32_t color;
    } cases[] = {
        {0, 0x000000},  {1, 0x000000},  {2, 0xFF0000}, {6, 0x0000FF},    {8, 0xFFFFFF},
        {13, 0x000080}, {16, 0xC0C0C0}, {17, 17},      {-1, 0xFFFFFFFF},
    };
    for (const auto& [index, color] : cases)
        EXPECT_EQ(WordColorIndexToColor(index), color) << index;
}

TEST(LineSpacing, Extra) {
    // Additive counts only what the value has beyond the size: 300 - 200 gives 100, but 150 gives
    // 0. Exact may go negative, 150 - 200 = -50. AtLeast and an unknown rule add nothing.
    const struct {
        SpacingRule rule;
        double value;
        int32_t size;
        double extra;
    } cases[] = {
        {SpacingRule::Proportional, 150.0, 200, 100.0},
        {SpacingRule::Proportional, 115.0, 240, 36.0},  // 276.5 - 240 keeps its integer part
        {SpacingRule::Proportional, 100.0, 200, 0.0},
        {SpacingRule::Additive, 150.0, 200, 0.0},
        {SpacingRule::Additive, 300.0, 200, 100.0},
        {SpacingRule::Exact, 150.0, 200, -50.0},
        {SpacingRule::AtLeast, 500.0, 200, 0.0},
        {SpacingRule(200), 500.0, 200, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineSpacingExtra(int32_t(c.rule), c.value, c.size), c.extra)
            << int(c.rule) << " " << c.value;
}

TEST(FontLineHeight, ClassesByExactName) {
    // The default comes back when no name matches, so it varies between cases. Class 0 is a real
    // result: Arial Unicode MS yields it although its default is 91.
    const struct {
        const char16_t* face;
        int32_t byDefault, lineHeightClass;
    } cases[] = {
        {u"Times New Roman", 91, 49},
        {u"times new roman", 91, 91},  // case counts
        {u"Times New Roman ", 91, 91},
        {u"Microsoft YaHei", 5, 90},
        {u"Wingdings 2", 0, 76},
        {u"Arial Unicode MS", 91, 0},
        {u"휴먼엑스포", 91, 94},
        {u"宋体", 91, 18},
        // The key of 영문꾸미기(가) ends inside 가 (U+AC00), so every face that starts so matches it.
        {u"영문꾸미기(가)", 91, 88},
        {u"영문꾸미기(가나다", 91, 88},
        {u"", 91, 91},
        {nullptr, 7, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontLineHeightClass(c.face, c.byDefault), c.lineHeightClass);
}

TEST(FontLineHeight, PercentOfClass) {
    EXPECT_EQ(LineHeightPercent(49), 114.7);
    EXPECT_EQ(LineHeightPercent(91), 131.0);
    EXPECT_EQ(LineHeightPercent(94), 145.5);
    // Class 94 still has its own percentage; 95 and the largest unsigned value both fall back to
    // 115.
    EXPECT_EQ(LineHeightPercent(95), 115.0);
    EXPECT_EQ(LineHeightPercent(uint32_t(-1)), 115.0);
}

}  // namespace
}  // namespace kx
