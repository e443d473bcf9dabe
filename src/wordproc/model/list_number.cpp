/*
 * Turns a list number into label text in the style asked for. FormatListNumber picks the
 * formatter, and each one writes zero-terminated UTF-16 into the caller's buffer and returns the
 * length without the terminator. No buffer size is passed; the longest result is the Roman form of
 * 3888, 15 characters, so 16 units are enough for every style.
 */
#include "wordproc/model/list_number.h"

#include <array>
#include <cstdio>

namespace kx {
namespace {

constexpr int32_t kLargestRoman = 3999;
constexpr int32_t kLargestCircled = 15;

// The first count entries of symbols are in use. With zeroBased, a multiple of count picks the
// first symbol, otherwise the last.
struct SymbolSet {
    bool zeroBased;
    std::array<char16_t, 30> symbols;
    size_t count;
};

constexpr SymbolSet Letters(char16_t first) {
    SymbolSet set{false, {}, 26};
    for (size_t i = 0; i < 26; ++i)
        set.symbols[i] = char16_t(first + i);
    return set;
}

constexpr SymbolSet Run(char16_t first, size_t count, bool zeroBased) {
    SymbolSet set{zeroBased, {}, count};
    for (size_t i = 0; i < count; ++i)
        set.symbols[i] = char16_t(first + i);
    return set;
}

// Styles 3 to 8, in order.
constexpr SymbolSet kSymbolSets[] = {
    Letters(u'A'),
    Letters(u'a'),
    {false,
     {0xAC00, 0xB098, 0xB2E4, 0xB77C, 0xB9C8, 0xBC14, 0xC0AC, 0xC544, 0xC790, 0xCC28, 0xCE74, 0xD0C0, 0xD30C,
      0xD558},
     14},
    Run(u'0', 10, true),
    Run(0x2460, kLargestCircled, false),
    {false,
     {0x3131, 0x3134, 0x3137, 0x3139, 0x3141, 0x3142, 0x3145, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D,
      0x314E},
     14},
};
// A style minus the first bound is the index into kSymbolSets, so the table must keep the order of
// the enum values between these bounds.
constexpr int kFirstSymbolStyle = int(NumberStyle::UpperLetter);
constexpr int kLastSymbolStyle = int(NumberStyle::KoreanConsonant);

size_t FormatDecimal(int32_t number, char16_t* out) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", number);
    for (int i = 0; i < n; ++i)
        out[i] = char16_t(digits[i]);
    out[n] = 0;
    return size_t(n);
}

}  // namespace

size_t FormatRomanNumeral(int32_t number, char16_t* out) {
    struct Step {
        int32_t value;
        const char* text;
    };
    static constexpr Step kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                      {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                      {5, "V"},    {4, "IV"},   {1, "I"}};
    if (number < 0) number = 0;
    // Larger numbers all read as 3999, MMMCMXCIX.
    if (number > kLargestRoman) number = kLargestRoman;
    size_t n = 0;
    // Zero has no Roman form, so it is written as a digit; negative numbers end up here too.
    if (number == 0) out[n++] = u'0';
    // Taking the largest step first works because the subtractive pairs are steps of their own:
    // 1994 gives M, CM, XC, IV.
    for (const Step& step : kSteps)
        for (; number >= step.value; number -= step.value)
            for (const char* c = step.text; *c; ++c)
                out[n++] = char16_t(*c);
    out[n] = 0;
    return n;
}

size_t FormatSymbolNumber(int32_t number, int style, char16_t* out) {
    out[0] = 0;
    if (number < 1 || style < kFirstSymbolStyle || style > kLastSymbolStyle) return 0;
    const SymbolSet& set = kSymbolSets[style - kFirstSymbolStyle];
    const size_t r = size_t(number) % set.count;
    // Numbers past the end wrap round: among 26 letters, 26 leaves 0 and gives Z, and 27 leaves 1
    // and gives A. In the zero-based digits, 10 gives 0.
    const size_t index = set.zeroBased ? r : (r == 0 ? set.count - 1 : r - 1);
    out[0] = set.symbols[index];
    out[1] = 0;
    return 1;
}

size_t FormatListNumber(int32_t number, char16_t* out, int style) {
    switch (style) {
        case int(NumberStyle::Decimal):
            return FormatDecimal(number, out);
        case int(NumberStyle::UpperRoman):
            return FormatRomanNumeral(number, out);
        case int(NumberStyle::LowerRoman): {
            const size_t n = FormatRomanNumeral(number, out);
            // The range test leaves the digit written for zero unchanged.
            for (size_t i = 0; i < n; ++i)
                if (out[i] >= u'A' && out[i] <= u'Z') out[i] = char16_t(out[i] - u'A' + u'a');
            return n;
        }
        case int(NumberStyle::Circled):
            // Circled numbers do not wrap: 16 becomes plain decimal text, while 0 and below give
            // an empty label.
            if (number > kLargestCircled) return FormatDecimal(number, out);
            return FormatSymbolNumber(number, style, out);
        // A style outside the symbol range, such as 127 for a bullet, gets an empty string and
        // length 0.
        default:
            return FormatSymbolNumber(number, style, out);
    }
}

}  // namespace kx
