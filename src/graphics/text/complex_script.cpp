/*
 * Prepares Thai, Vietnamese and Arabic text for layout and measures it one UTF-16 unit at a time.
 * The run passes rewrite text in place: composition shortens a run and its attributes, while Thai
 * substitution keeps the length. Measuring then goes through TextStyleState, with a lookup flag
 * switched on just around Thai glyph queries. ComputeLineJustification stands apart and works only
 * on the widths and counts it is given.
 */
#include "graphics/text/complex_script.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/text/arabic_shaping.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"

namespace kx {
namespace {

constexpr char32_t kThaiNoYoYing = 0x0E0D;
constexpr char32_t kThaiThoThan = 0x0E10;
constexpr char32_t kNoYoYingWithoutDescender = 0xF70F;
constexpr char32_t kThoThanWithoutDescender = 0xF700;
// Differences of one or two pixels are reported but not spread over the line.
constexpr int32_t kMinJustifyPixels = 3;

bool In(char32_t ch, char32_t from, char32_t to) {
    return ch >= from && ch <= to;
}

bool IsThaiConsonantThatStacks(char32_t ch) {
    return In(ch, 0xE01, 0xE0C) || In(ch, 0xE11, 0xE1A) || ch == 0xE1C || ch == 0xE1E || In(ch, 0xE20, 0xE2E);
}

bool IsBelowBaseVowel(char32_t ch) {
    return In(ch, 0xE38, 0xE3A);
}

bool IsCombiningMark(char32_t ch) {
    return In(ch, 0x300, 0x36F);
}

bool IsArabicMark(char32_t ch) {
    return In(ch, 0x64B, 0x655);
}

// Vietnamese composition: the 24 bases and the precomposed letter of each with the five tones.
constexpr char16_t kVietnameseBases[24] = {u'A',  0xC2, 0x102, u'E', 0xCA,  u'I', 0x4F,  0xD4,
                                           0x1A0, u'U', 0x1AF, u'Y', u'a',  0xE2, 0x103, u'e',
                                           0xEA,  u'i', u'o',  0xF4, 0x1A1, u'u', 0x1B0, u'y'};
// Grave, acute, tilde, hook above, dot below.
constexpr char16_t kVietnameseToned[24][5] = {
    {0xC0, 0xC1, 0xC3, 0x1EA2, 0x1EA0},       {0x1EA6, 0x1EA4, 0x1EAA, 0x1EA8, 0x1EAC},
    {0x1EB0, 0x1EAE, 0x1EB4, 0x1EB2, 0x1EB6}, {0xC8, 0xC9, 0x1EBC, 0x1EBA, 0x1EB8},
    {0x1EC0, 0x1EBE, 0x1EC4, 0x1EC2, 0x1EC6}, {0xCC, 0xCD, 0x128, 0x1EC8, 0x1ECA},
    {0xD2, 0xD3, 0xD5, 0x1ECE, 0x1ECC},       {0x1ED2, 0x1ED0, 0x1ED6, 0x1ED4, 0x1ED8},
    {0x1EDC, 0x1EDA, 0x1EE0, 0x1EDE, 0x1EE2}, {0xD9, 0xDA, 0x168, 0x1EE6, 0x1EE4},
    {0x1EEA, 0x1EE8, 0x1EEE, 0x1EEC, 0x1EF0}, {0x1EF2, 0xDD, 0x1EF8, 0x1EF6, 0x1EF4},
    {0xE0, 0xE1, 0xE3, 0x1EA3, 0x1EA1},       {0x1EA7, 0x1EA5, 0x1EAB, 0x1EA9, 0x1EAD},
    {0x1EB1, 0x1EAF, 0x1EB5, 0x1EB3, 0x1EB7}, {0xE8, 0xE9, 0x1EBD, 0x1EBB, 0x1EB9},
    {0x1EC1, 0x1EBF, 0x1EC5, 0x1EC3, 0x1EC7}, {0xEC, 0xED, 0x129, 0x1EC9, 0x1ECB},
    {0xF2, 0xF3, 0xF5, 0x1ECF, 0x1ECD},       {0x1ED3, 0x1ED1, 0x1ED7, 0x1ED5, 0x1ED9},
    {0x1EDD, 0x1EDB, 0x1EE1, 0x1EDF, 0x1EE3}, {0xF9, 0xFA, 0x169, 0x1EE7, 0x1EE5},
    {0x1EEB, 0x1EE9, 0x1EEF, 0x1EED, 0x1EF1}, {0x1EF3, 0xFD, 0x1EF9, 0x1EF7, 0x1EF5},
};
// The position here is the column in kVietnameseToned, so both orders must stay the same: 0x303 is
// column 2, which for 'A' holds 0xC3.
constexpr char32_t kToneMarks[5] = {0x300, 0x301, 0x303, 0x309, 0x323};

// The other marks compose only these pairs.
struct VietnamesePair {
    char16_t base, mark, letter;
};
// Each letter produced here is also a base in kVietnameseBases, so a further call can add a tone:
// 'a' with 0x302 gives 0xE2, and 0xE2 with 0x301 gives 0x1EA5.
constexpr VietnamesePair kVietnameseVowelMarks[] = {
    {u'A', 0x302, 0xC2},  {u'a', 0x302, 0xE2},  {u'A', 0x306, 0x102}, {u'a', 0x306, 0x103},
    {u'E', 0x302, 0xCA},  {u'e', 0x302, 0xEA},  {u'O', 0x302, 0xD4},  {u'o', 0x302, 0xF4},
    {u'O', 0x31B, 0x1A0}, {u'o', 0x31B, 0x1A1}, {u'U', 0x31B, 0x1AF}, {u'u', 0x31B, 0x1B0},
};

}  // namespace

// Codes that no test names, such as 0xE1B or a letter of another script, end as Base, so there is
// no error result.
ThaiClass ThaiCharClass(char32_t ch) {
    if (In(ch, 0x20, 0x7E) || ch == 0xA0 || In(ch, 0xE01, 0xE0C) || In(ch, 0xE11, 0xE1A) || ch == 0xE1C ||
        ch == 0xE1E || In(ch, 0xE20, 0xE30) || ch == 0xE32 || ch == 0xE33 || In(ch, 0xE3F, 0xE46) ||
        ch == 0xE4F || In(ch, 0xE50, 0xE5B))
        return ThaiClass::Base;
    if (ch == 0xE31 || In(ch, 0xE34, 0xE37) || ch == 0xE4E) return ThaiClass::AboveBase;
    if (IsBelowBaseVowel(ch)) return ThaiClass::BelowBase;
    if (In(ch, 0xE47, 0xE4D)) return ThaiClass::UpperMark;
    if (In(ch, 0x1, 0x1F) || ch == 0x7F || ch == 0x2026 || ch == 0x20AC) return ThaiClass::Control;
    if (In(ch, 0xE0D, 0xE10)) return ThaiClass::DescenderConsonant;
    return ThaiClass::Base;
}

bool IsThaiMark(char32_t ch) {
    return ch == 0xE31 || In(ch, 0xE34, 0xE3A) || In(ch, 0xE47, 0xE4E);
}

bool IsThaiChar(char32_t ch) {
    return In(ch, 0xE01, 0xE5B) || ch == kThoThanWithoutDescender || ch == kNoYoYingWithoutDescender;
}

// Judges one adjacent pair, so a taller stack is checked link by link: 0xE34 may follow 0xE01, and
// 0xE48 may follow 0xE34. After a vowel or mark, only the listed successors are accepted.
bool ThaiCanCombine(char32_t first, char32_t second) {
    if (!IsThaiChar(first)) return false;
    if (IsThaiConsonantThatStacks(first))
        return second == 0xE31 || In(second, 0xE34, 0xE3A) || In(second, 0xE47, 0xE4E);
    switch (first) {
        case 0xE31:
        case 0xE36:
        case 0xE39:
            return In(second, 0xE48, 0xE4B);
        case 0xE34:
        case 0xE38:
            return In(second, 0xE48, 0xE4D);
        case 0xE35:
        case 0xE37:
            return In(second, 0xE47, 0xE4B);
        default:
            return false;
    }
}

// The mark comes first in the parameters although it follows the consonant in the text. Swapped
// arguments would return 0.
char32_t ThaiPuaVariant(char32_t mark, char32_t consonant) {
    if (!IsBelowBaseVowel(mark)) return 0;
    if (consonant == kThaiNoYoYing) return kNoYoYingWithoutDescender;
    if (consonant == kThaiThoThan) return kThoThanWithoutDescender;
    return 0;
}

bool ThaiPuaSubstitute(std::span<char16_t> text) {
    bool changed = false;
    bool fontsChecked = false;
    // Writing the bound as i + 1 keeps it correct for empty text, where size() - 1 would wrap to a
    // huge value.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char32_t variant = ThaiPuaVariant(text[i + 1], text[i]);
        if (!variant) continue;
        // Fonts are queried once, at the first match, so text without such a pair costs no lookup.
        // The check comes before the first write, so returning false leaves the text untouched.
        if (!fontsChecked) {
            if (!FontHasGlyph(kThoThanWithoutDescender) || !FontHasGlyph(kNoYoYingWithoutDescender))
                return false;
            fontsChecked = true;
        }
        text[i] = static_cast<char16_t>(variant);
        changed = true;
    }
    return changed;
}

MarkOffset ThaiMarkOffset(TextStyleState& style, std::u16string_view text, size_t i) {
    if (text.data() == nullptr || i >= text.size() || i == 0 || !IsThaiChar(text[i])) return {};
    // With a line height of 60 the vowel goes down by 10. A consonant already replaced by
    // ThaiPuaSubstitute is classed as Base, so its vowel is not lowered as well.
    if (ThaiCharClass(text[i]) == ThaiClass::BelowBase &&
        ThaiCharClass(text[i - 1]) == ThaiClass::DescenderConsonant)
        return {0, style.GetLineHeight() / 6};
    return {};
}

// An advance of 1 or more is returned as given; 0 or less asks for a measurement, which is why the
// callers here pass 0.
int16_t ThaiCharAdvance(TextStyleState& style, char32_t, char32_t ch, int16_t advance) {
    if (ch == 0) return 0;
    if (advance >= 1) return advance;
    // Descender-less forms count only when the face has them among its first glyphs.
    SetFontLookupFlag(true);
    const int16_t measured = style.GlyphAdvance(ch);
    // The flag is set outside the style object, so it has to be cleared before returning or later
    // lookups would run with it too.
    SetFontLookupFlag(false);
    return measured;
}

// The given advance is used only when there is no style; with a style the width is measured again.
int16_t ShapedCharWidth(TextStyleState* style, char32_t previous, char32_t ch, int16_t advance) {
    if (!style) return advance;
    if (IsThaiChar(ch)) return ThaiCharAdvance(*style, previous, ch, 0);
    return style->CharWidth(ch);
}

bool ShapedCharAdvance(TextStyleState& style, int32_t& advance, char32_t& ch, const ShapingContext& context) {
    advance = 0;
    if (ch == '\t' || ch == '\v' || ch == '\r' || ch == 0xA0) return false;
    if (ch == ' ') {
        advance = style.GlyphAdvance(' ');
        return true;
    }
    if (!In(ch, 0x590, 0x6FF)) {
        if (IsThaiChar(ch)) {
            advance = ThaiCharAdvance(style, context.previous, ch, 0);
        } else {
            // The base is measured as the composed letter, but ch itself stays unchanged. Only the
            // Arabic branch below rewrites it.
            const char32_t composed = ComposeVietnameseLetter(ch, context.next);
            advance = style.GlyphAdvance(composed ? composed : ch);
        }
        return true;
    }
    // A vowel mark does not break the joining of letters, so one mark on either side is skipped:
    // with 0x64E before the letter and 0x628 before that, 0x628 counts as the previous letter.
    const char32_t previous = IsArabicMark(context.previous) ? context.beforePrevious : context.previous;
    const char32_t next = IsArabicMark(context.next) ? context.afterNext : context.next;
    if (char32_t form = ArabicContextualForm(ch, previous, next)) ch = form;
    // Marks sit on their letter and take no room. A letter is measured after the replacement
    // above, so the width is that of its contextual form.
    advance = IsArabicMark(ch) ? 0 : style.GlyphAdvance(ch);
    return true;
}

char32_t ComposeVietnameseLetter(char32_t base, char32_t mark) {
    // 0x340 and 0x341 are canonical equivalents of the grave and acute marks, and folding them
    // lets the tables hold one code for each.
    if (mark == 0x340)
        mark = 0x300;
    else if (mark == 0x341)
        mark = 0x301;
    for (const VietnamesePair& pair : kVietnameseVowelMarks)
        if (pair.base == base && pair.mark == mark) return pair.letter;
    for (int tone = 0; tone < 5; ++tone) {
        // 'a' with 0x301 finds tone 1 and base 12, which gives 0xE1. A known tone on a base
        // outside the table falls through to 0.
        if (kToneMarks[tone] != mark) continue;
        for (int b = 0; b < 24; ++b)
            if (kVietnameseBases[b] == base) return kVietnameseToned[b][tone];
    }
    return 0;
}

size_t ComposeVietnameseInString(std::span<char16_t> text, std::span<uint8_t> attributes,
                                 Vector<uint32_t>* sources) {
    // Attributes shorter than the text are ignored altogether rather than compacted in part.
    const bool withAttributes = attributes.size() >= text.size();
    if (sources) sources->clear();
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t composed = i + 1 < text.size() && IsCombiningMark(text[i + 1])
                                      ? ComposeVietnameseLetter(text[i], text[i + 1])
                                      : 0;
        // For a composed pair this is the mark's index, which supplies the attribute and moves the
        // loop past the mark. 'a', 0x301, 'b' becomes 0xE1, 'b' with sources 0 and 2, and returns
        // 2. Since out never passes i, no unread unit is overwritten.
        const size_t from = composed ? i + 1 : i;
        text[out] = composed ? static_cast<char16_t>(composed) : text[i];
        if (withAttributes) attributes[out] = attributes[from];
        if (sources) sources->push_back(static_cast<uint32_t>(i));
        ++out;
        i = from;
    }
    return out;
}

bool ComposeCombiningMarks(std::span<const ShapingRun> runs) {
    bool changed = false;
    for (const ShapingRun& run : runs) {
        if (!run.text) continue;
        Vector<char16_t>& text = *run.text;
        // A run without marks is skipped before anything is touched, so its sources vector keeps
        // its earlier contents.
        if (std::none_of(text.begin(), text.end(), [](char16_t ch) { return IsCombiningMark(ch); })) continue;
        const size_t before = text.size();
        std::span<uint8_t> attributes;
        if (run.attributes && run.attributes->size() >= before)
            attributes = std::span<uint8_t>(*run.attributes).first(before);
        const size_t length = ComposeVietnameseInString(text, attributes, run.sources);
        // A mark may have no base to join. The text then stays as it was, though sources has been
        // filled with 0, 1, 2 and so on.
        if (length == before) continue;
        text.resize(length);
        // Only the entries between the new and old text lengths go, so attributes beyond the text
        // survive: six for a text cut from five units to four leave five.
        if (run.attributes && !attributes.empty())
            run.attributes->erase(run.attributes->begin() + static_cast<ptrdiff_t>(length),
                                  run.attributes->begin() + static_cast<ptrdiff_t>(before));
        changed = true;
    }
    return changed;
}

bool ThaiPuaSubstitute(std::span<const ShapingRun> runs) {
    bool changed = false;
    for (const ShapingRun& run : runs)
        if (run.text && ThaiPuaSubstitute(std::span<char16_t>(*run.text))) changed = true;
    return changed;
}

int16_t MeasureThaiText(TextStyleState& style, std::u16string_view text, size_t n) {
    int16_t sum = 0;
    for (size_t i = 0; i < n && i < text.size(); ++i)
        sum = static_cast<int16_t>(sum + ThaiCharAdvance(style, i ? text[i - 1] : 0, text[i], 0));
    return sum;
}

// One Thai character among the first n units sends the measurement to MeasureThaiText, which also
// measures the neighbouring non-Thai units through ThaiCharAdvance.
int32_t MeasureShapedText(TextStyleState* style, std::u16string_view text, size_t n) {
    if (!style || text.data() == nullptr || n == 0) return 0;
    for (size_t i = 0; i < n && i < text.size(); ++i)
        if (IsThaiChar(text[i])) return MeasureThaiText(*style, text, n);
    return style->TextWidth(text);
}

LineJustification ComputeLineJustification(const LineJustificationInput& line) {
    LineJustification result;
    if (line.targetWidth <= 0) return result;
    // The difference has no sign and is filled in even when nothing is spread; the signs of the
    // per-character values tell a squeeze from a stretch.
    result.difference = std::abs(line.targetWidth - line.measuredWidth);
    if (line.characters < 2 || result.difference < kMinJustifyPixels) return result;
    const bool stretch = line.measuredWidth < line.targetWidth;
    // Stretching prefers the spaces: 10 pixels over 3 spaces give 3 each and a remainder of 1.
    // Without spaces, or when squeezing, the characters share the difference.
    if (stretch && line.spaces > 0) {
        result.spaces = line.spaces;
        result.extraPerSpace = result.difference / line.spaces;
        result.spaceRemainder = result.difference - result.extraPerSpace * line.spaces;
        return result;
    }
    result.extraPerChar = result.difference / line.characters;
    result.charRemainder = result.difference % line.characters;
    // Signs are applied after dividing the positive difference: squeezing 7 pixels over 5
    // characters gives -1 each and a remainder of -2.
    if (!stretch) {
        result.extraPerChar = -result.extraPerChar;
        result.charRemainder = -result.charRemainder;
    }
    return result;
}

}  // namespace kx
