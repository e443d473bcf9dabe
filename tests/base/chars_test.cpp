/*
 * Pins the character and number helpers through tables of input and expected result. The parsers
 * report no errors: null, empty or digitless text gives 0, and integers out of range go to the
 * nearest limit. The cases therefore fix exact results for odd input, which callers cannot tell
 * from real values.
 */
#include "base/chars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace kx {
namespace {

// The table also holds characters that must come back unchanged: those already in lower case, the
// sign 0x00D7 that sits among the accented capitals, and letters outside the mapped set such as
// 0x0401.
TEST(Chars, LowerCasing) {
    const struct {
        char16_t in, out;
    } cases[] = {
        {u'A', u'a'},     {u'z', u'z'},     {0x00C9, 0x00E9}, {0x00DF, 0x00DF},
        {0x00D7, 0x00D7}, {0x00DE, 0x00FE}, {0x0100, 0x0101}, {0x0102, 0x0103},
        {0x0103, 0x0103}, {0x1EA0, 0x1EA1}, {0x01AF, 0x01B0}, {0x01B0, 0x01B0},
        {0x0401, 0x0401}, {0x0410, 0x0430}, {0x1EFA, 0x1EFA}, {0x4E2D, 0x4E2D},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WCharToLower(in), out) << std::hex << int{in};
    char text[] = "MiXeD 1!";
    EXPECT_STREQ(StrLowerAscii(text), "mixed 1!");
}

TEST(Chars, Classes) {
    EXPECT_TRUE(IsAsciiLetter('q' + 0x100));  // the low 8 bits decide
    EXPECT_FALSE(IsAsciiLetter('@'));
    EXPECT_TRUE(IsHexDigitChar('F'));
    EXPECT_FALSE(IsHexDigitChar('g'));
    EXPECT_TRUE(IsSpaceChar(u'\r'));
    EXPECT_FALSE(IsSpaceChar(0x00A0));
}

TEST(Chars, ParsesIntegers) {
    // Text before the number is skipped and the first non-digit after it ends it, so "abc-12x"
    // gives -12 and "12-3" gives 12. A minus still counts with a space before the digits.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"abc-12x", -12},
        {"12-3", 12},
        {"x", 0},
        {"", 0},
        {nullptr, 0},
        {"- 7", -7},
        {"2147483647", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-99999999999999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToInt(text), value) << (text ? text : "null");
    EXPECT_EQ(HexStrToInt("ff"), 255);
    EXPECT_EQ(HexStrToInt("FF"), 255);
    EXPECT_EQ(HexStrToInt("#FFFFFFFF"), -1);
    // Fifteen digits do not fit 32 bits and give -1, the same result as FFFFFFFF, so the value
    // alone does not tell the two apart.
    EXPECT_EQ(HexStrToInt("123456789abcdef"), -1);
}

TEST(Chars, ParsesDoubles) {
    // An exponent that is too large gives 0 here, not infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" -1.5e2", -150}, {".5", 0.5},   {"e5", 0},     {"+2.25E+1", 22.5},
        {"1e-3", 0.001},   {"12abc", 12}, {"1e1025", 0}, {"1e99999999999999999999", 0},
        {nullptr, 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(StrToDouble(text), value) << (text ? text : "null");
    const std::string manyDigits = "0." + std::string(300, '1');
    EXPECT_NEAR(StrToDouble(manyDigits.c_str()), 1.0 / 9, 1e-12);
}

TEST(Chars, WritesIntegers) {
    // Base 2 is the longest form: 32 digits and the terminator need 33 chars. In the cases here
    // only base 10 writes a sign; bases 16 and 2 show the two's complement bits.
    char buffer[kIntTextCapacity];
    EXPECT_STREQ(IntToStr(-5, buffer, 16), "fffffffb");
    EXPECT_STREQ(IntToStr(-5, buffer, 10), "-5");
    EXPECT_STREQ(IntToStr(std::numeric_limits<int32_t>::min(), buffer, 10), "-2147483648");
    EXPECT_STREQ(IntToStr(-1, buffer, 2), "11111111111111111111111111111111");
    EXPECT_STREQ(IntToStr(35, buffer, 36), "z");
    EXPECT_STREQ(IntToStr(0, buffer, 99), "0");
}

}  // namespace
}  // namespace kx
