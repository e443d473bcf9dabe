// The text of automatic paragraph numbers.
#include "present/model/slide_text.h"

namespace kx {
namespace {

// Roman numerals and letters are written only where they stay readable; other numbers are decimal.
constexpr int32_t kLargestRoman = 3999;
constexpr int32_t kLargestLetters = 26 * 30;
constexpr int32_t kWrap16 = 32767;

void AppendDecimal(WString& out, int32_t n) {
    out.Append(WString::FromInt(n, 10));
}

void AppendRoman(WString& out, int32_t n, bool lower) {
    struct Step {
        int32_t value;
        const char* text;
    };
    static constexpr Step kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                      {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                      {5, "V"},    {4, "IV"},   {1, "I"}};
    for (const Step& step : kSteps) {
        for (; n >= step.value; n -= step.value)
            for (const char* c = step.text; *c; ++c)
                out.AppendChar(char16_t(lower ? *c - 'A' + 'a' : *c));
    }
}

void AppendLetters(WString& out, int32_t n, bool lower) {
    const int32_t m = n - 1;
    const char16_t letter = char16_t((lower ? 'a' : 'A') + m % 26);
    for (int32_t i = 0; i <= m / 26; ++i)
        out.AppendChar(letter);
}

void AppendCircled(WString& out, int32_t n) {
    if (n > kWrap16) n -= kWrap16;
    if (n > 10 || n < 0)
        AppendDecimal(out, n);
    else
        out.AppendChar(char16_t(0x245F + n));
}

void AppendCjk(WString& out, int32_t n) {
    static constexpr char16_t kDigits[] = {0x25CB, 0x4E00, 0x4E8C, 0x4E09, 0x56DB,
                                           0x4E94, 0xF9D1, 0x4E03, 0x516B, 0x4E5D};
    if (n > kWrap16) n -= kWrap16;
    const WString digits = WString::FromInt(n, 10);
    for (size_t i = 0; i < digits.Length(); ++i) {
        const char16_t c = digits.Units()[i];
        out.AppendChar(c >= '0' && c <= '9' ? kDigits[c - '0'] : c);
    }
}

// The number's text without its punctuation.
void AppendNumber(WString& out, AutoNumberStyle style, int32_t n) {
    using S = AutoNumberStyle;
    switch (style) {
        case S::RomanUpperPeriod:
        case S::RomanLowerPeriod:
            if (n >= 1 && n <= kLargestRoman)
                AppendRoman(out, n, style == S::RomanLowerPeriod);
            else
                AppendDecimal(out, n);
            break;
        case S::AlphaUpperPeriod:
        case S::AlphaLowerParen:
        case S::AlphaLowerPeriod:
            if (n >= 1 && n <= kLargestLetters)
                AppendLetters(out, n, style != S::AlphaUpperPeriod);
            else
                AppendDecimal(out, n);
            break;
        case S::Circled:
            AppendCircled(out, n);
            break;
        case S::CjkPeriod:
        case S::CjkPeriod2:
        case S::CjkPeriod3:
            AppendCjk(out, n);
            break;
        default:
            AppendDecimal(out, n);
            break;
    }
}

// The punctuation after (or, right to left, before) the number; 0 for none.
char16_t Closing(AutoNumberStyle style, bool rightToLeft) {
    using S = AutoNumberStyle;
    switch (style) {
        case S::ArabicParen:
        case S::AlphaLowerParen:
            return rightToLeft ? u'(' : u')';
        case S::Circled:
            return 0;
        default:
            return u'.';
    }
}

bool IsNumbered(AutoNumberStyle style) {
    return int32_t(style) >= 1 && int32_t(style) <= 11;
}

}  // namespace

WString FormatAutoNumber(AutoNumberStyle style, int32_t number, bool rightToLeft) {
    WString out;
    if (IsNumbered(style)) {
        const char16_t mark = Closing(style, rightToLeft);
        if (rightToLeft && mark) out.AppendChar(mark);
        AppendNumber(out, style, number);
        if (!rightToLeft && mark) out.AppendChar(mark);
    }
    out.AppendChar(u' ');
    return out;
}

}  // namespace kx
