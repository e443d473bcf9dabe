/*
 * Checks the text written for a number in each list style, including numbers a style cannot show.
 * Format() supplies the buffer and checks the terminator.
 */
#include "wordproc/model/list_number.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

std::u16string Format(int32_t number, int style) {
    char16_t out[kListNumberCapacity];
    const size_t n = FormatListNumber(number, out, style);
    EXPECT_EQ(out[n], 0);
    return std::u16string(out, n);
}

TEST(FormatListNumber, WritesEachStyle) {
    // Letters start again after 26, so 27 gives A, and the syllables of style 5 after 14. Style 7
    // has circled forms up to 15 and writes 16 in digits. Roman numerals are held to 3999.
    const struct {
        int32_t number;
        int style;
        std::u16string text;
    } cases[] = {
        {1994, 1, u"MCMXCIV"},
        {4, 2, u"iv"},
        {0, 1, u"0"},
        {5000, 1, u"MMMCMXCIX"},
        {-3, 1, u"0"},
        {1, 3, u"A"},
        {26, 3, u"Z"},
        {27, 3, u"A"},
        {28, 4, u"b"},
        {15, 7, u"\u246E"},
        {16, 7, u"16"},
        {1, 7, u"\u2460"},
        {0, 3, u""},
        {-1, 8, u""},
        {0, 7, u""},
        {127, 127, u""},
        {123, 6, u"3"},
        {10, 6, u"0"},
        {-7, 0, u"-7"},
        {1, 5, u"\uAC00"},
        {14, 5, u"\uD558"},
        {15, 5, u"\uAC00"},
        {2, 8, u"\u3134"},
        {5, 9, u""},
        {INT32_MIN, 0, u"-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.number, c.style), c.text) << c.number << " in style " << c.style;
}

}  // namespace
}  // namespace kx
