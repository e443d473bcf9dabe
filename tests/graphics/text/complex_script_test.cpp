/*
 * These tests cover the steps that prepare Thai, Vietnamese and Arabic text for drawing, and the
 * sharing out of slack in a justified line. Most of them are tables that call one function with
 * characters or numbers and need no font. The fixture tests at the end need open faces, because
 * mark offsets and advances depend on the font set in a TextStyleState.
 */
#include "graphics/text/complex_script.h"

#include <string>

#include "font_test_support.h"
#include "graphics/text/arabic_shaping.h"
#include "graphics/text/text_style.h"

namespace kx::test {
namespace {

TEST(ThaiShaping, WhichMarksStack) {
    // The order matters: the second character is the mark to be placed on the first. A mark can
    // also carry another mark, as U+0E34 does with U+0E4C, but U+0E35 does not take that one. A
    // Latin letter and a private-use form refuse the tone mark.
    const struct {
        char32_t first, second;
        bool stacks;
    } cases[] = {
        {0xE01, 0xE48, true}, {0xE0D, 0xE38, false}, {0xE34, 0xE4C, true}, {0xE35, 0xE4C, false},
        {0xE31, 0xE49, true}, {0xE1B, 0xE34, false}, {'a', 0xE48, false},  {0xF700, 0xE48, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThaiCanCombine(c.first, c.second), c.stacks)
            << std::hex << uint32_t(c.first) << "+" << uint32_t(c.second);
    EXPECT_EQ(ThaiCharClass(0xE0D), ThaiClass::DescenderConsonant);
    EXPECT_EQ(ThaiCharClass(0xE38), ThaiClass::BelowBase);
    EXPECT_EQ(ThaiCharClass(0x2026), ThaiClass::Control);
    EXPECT_EQ(ThaiCharClass(0x4E00), ThaiClass::Base);
}

TEST(VietnameseShaping, ComposesOnlyThePairsItKnows) {
    const struct {
        char32_t base, mark, letter;
    } cases[] = {
        {'a', 0x301, 0xE1},    {'a', 0x341, 0xE1},     {'a', 0x340, 0xE0},   {'I', 0x302, 0},
        {'O', 0x31B, 0x1A0},   {0x1B0, 0x323, 0x1EF1}, {'y', 0x303, 0x1EF9}, {'b', 0x301, 0},
        {0xC2, 0x309, 0x1EA8}, {'E', 0x306, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeVietnameseLetter(c.base, c.mark), c.letter) << std::hex << uint32_t(c.base);
}

TEST(VietnameseShaping, ComposesInPlaceWithItsAttributes) {
    std::u16string text = u"Vie\u0302\u0323t x\u0301";
    uint8_t attributes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The string keeps its size and only the returned length tells how much of it counts: nine
    // units become eight, hence the substr below.
    const size_t length = ComposeVietnameseInString(text, attributes);
    // e + circumflex composes; the dot below then follows the composed letter uncomposed.
    EXPECT_EQ(text.substr(0, length), u"Vi\u00EA\u0323t x\u0301");
    // The composed letter takes the attribute of its mark, 4, and not that of its base, 3. The
    // attributes after it move down with their characters.
    EXPECT_EQ(attributes[2], 4);
}

// A paragraph's runs shrink with their attributes; runs without a mark, or without attributes per
// character, are handled alone.
TEST(VietnameseShaping, ComposesEveryRunOfAParagraph) {
    auto units = [](std::u16string_view s) { return Vector<char16_t>(s.begin(), s.end()); };
    Vector<char16_t> marked = units(u"To\u031Bi a\u0300"), plain = units(u"plain"), bare = units(u"e\u0302");
    Vector<uint8_t> markedAttributes = {1, 2, 3, 4, 5, 6, 7}, plainAttributes = {9, 9, 9, 9, 9};
    // The runs point to the vectors, so composing shortens text and attributes in place. In the
    // first run, seven units become five and the attributes 2 and 6 of the two base letters
    // disappear. The last run has no attributes and is composed all the same.
    const ShapingRun runs[] = {{&marked, &markedAttributes}, {&plain, &plainAttributes}, {&bare, nullptr}};
    EXPECT_TRUE(ComposeCombiningMarks(runs));
    EXPECT_EQ(std::u16string_view(marked.data(), marked.size()), u"T\u01A1i \u00E0");
    EXPECT_EQ(markedAttributes, (Vector<uint8_t>{1, 3, 4, 5, 7}));
    EXPECT_EQ(plain.size(), 5u);
    EXPECT_EQ(plainAttributes.size(), 5u);
    EXPECT_EQ(std::u16string_view(bare.data(), bare.size()), u"\u00EA");
    // The result tells whether anything changed; a second pass finds no pair left.
    EXPECT_FALSE(ComposeCombiningMarks(runs));
}

TEST(ArabicShaping, ContextualForms) {
    constexpr char32_t beh = 0x628, alef = 0x627, lam = 0x644;
    // The arguments are the letter, the one before it and the one after it in reading order, with
    // 0 for none. The four calls give the isolated, medial, initial and final form.
    EXPECT_EQ(ArabicContextualForm(beh, 0, 0), 0xFE8Fu);
    EXPECT_EQ(ArabicContextualForm(beh, beh, beh), 0xFE92u);
    EXPECT_EQ(ArabicContextualForm(beh, 0, beh), 0xFE91u);
    EXPECT_EQ(ArabicContextualForm(beh, beh, 0), 0xFE90u);
    EXPECT_EQ(ArabicContextualForm(alef, alef, beh), 0xFE8Du);  // alef does not join forward
    // U+06C2 comes back unchanged even between joining letters, as does a letter of another
    // script.
    EXPECT_EQ(ArabicContextualForm(0x6C2, beh, beh), 0x6C2u);
    EXPECT_EQ(ArabicContextualForm('x', beh, beh), U'x');
    // The flag selects the final form, U+FEFC, for a lam that is joined to the letter before it. A
    // character that is no alef gives 0.
    EXPECT_EQ(LamAlefLigature(alef, false), 0xFEFBu);
    EXPECT_EQ(LamAlefLigature(alef, true), 0xFEFCu);
    EXPECT_EQ(LamAlefLigature(lam, false), 0u);
}

TEST(LineJustification, DistributesTheSlack) {
    // The inputs are the line width, the text width, the characters and the spaces. Room of 100
    // over 4 spaces gives 25 each; without spaces, 10 over 20 characters gives 0 each and a
    // remainder of 10. Text too wide by 30 shrinks by characters despite its spaces: -30 / 7 = -4,
    // remainder -2. The difference itself stays positive. A slack of 2 is reported but not shared
    // out, and a width of 0 gives all zeros.
    const struct {
        LineJustificationInput in;
        LineJustification out;
    } cases[] = {
        {{200, 100, 20, 4}, {.difference = 100, .spaces = 4, .extraPerSpace = 25}},
        {{200, 190, 20, 0}, {.difference = 10, .extraPerChar = 0, .charRemainder = 10}},
        {{100, 130, 7, 2}, {.difference = 30, .extraPerChar = -4, .charRemainder = -2}},
        {{100, 98, 7, 2}, {.difference = 2}},
        {{0, 98, 7, 2}, {}},
    };
    for (const auto& c : cases) {
        const LineJustification r = ComputeLineJustification(c.in);
        EXPECT_EQ(r.difference, c.out.difference);
        EXPECT_EQ(r.extraPerSpace, c.out.extraPerSpace);
        EXPECT_EQ(r.spaces, c.out.spaces);
        EXPECT_EQ(r.extraPerChar, c.out.extraPerChar);
        EXPECT_EQ(r.charRemainder, c.out.charRemainder);
    }
}

using ShapingWithFonts = FontEngineTest;

TEST_F(ShapingWithFonts, ThaiBelowVowelsUnderDescenders) {
    TextStyleState style;
    style.SetFont(36, false, 0, 0, false, -1, 0, 0);
    const std::u16string text = u"\u0E10\u0E38\u0E01\u0E38";
    // The vowel at index 1 follows a consonant with a descender and moves by a sixth of the line
    // height; the one at index 3 follows a consonant without one and stays. Index 9 lies past the
    // four characters and gives no offset.
    EXPECT_EQ(ThaiMarkOffset(style, text, 1).dy, style.GetLineHeight() / 6);
    EXPECT_EQ(ThaiMarkOffset(style, text, 3).dy, 0);
    EXPECT_EQ(ThaiMarkOffset(style, text, 9).dy, 0);
    // The installed Thai face has no descender-less forms, so the text stays as it is.
    std::u16string pua = u"\u0E0D\u0E38";
    EXPECT_FALSE(ThaiPuaSubstitute(pua));
    EXPECT_EQ(pua, u"\u0E0D\u0E38");
    // The table knows a variant for this pair whatever the font; only the substitution above
    // depends on the installed face.
    EXPECT_EQ(ThaiPuaVariant(0xE38, 0xE0D), 0xF70Fu);
}

TEST_F(ShapingWithFonts, MeasuringInContext) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(40, false, 0, 0, false, -1, 0, 0);
    // Starts at -1 to show that the call writes the advance even when it returns false.
    int32_t advance = -1;
    char32_t ch = 0xA0;
    EXPECT_FALSE(ShapedCharAdvance(style, advance, ch, {}));
    EXPECT_EQ(advance, 0);
    ch = 0x628;
    // The character is both input and output: it goes in as the plain letter and comes back as the
    // contextual form that was measured.
    EXPECT_TRUE(
        ShapedCharAdvance(style, advance, ch, {.previous = 0x628, .next = 0x64E, .afterNext = 0x628}));
    EXPECT_EQ(ch, 0xFE92u);  // the mark between is skipped: medial
    EXPECT_GT(advance, 0);
    ch = 0x64E;
    ShapedCharAdvance(style, advance, ch, {});
    EXPECT_EQ(advance, 0);
    const std::u16string latin = u"Hello";
    // Text that needs no shaping has to measure the same as the plain width, and a null style
    // measures as 0.
    EXPECT_EQ(MeasureShapedText(&style, latin, 2), style.TextWidth(latin));
    EXPECT_EQ(MeasureShapedText(nullptr, latin, 2), 0);
    EXPECT_GT(MeasureShapedText(&style, u"\u0E01\u0E34", 2), 0);
}

}  // namespace
}  // namespace kx::test
