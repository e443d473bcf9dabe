/*
 * Checks the bounded UTF-16 copies, the comparisons and the conversions to and from double-byte
 * text. The capacities count the terminator, so a copy into four units holds three characters.
 * Text that does not fit is cut at a whole character.
 */
#include "base/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(WideText, CopiesStayWithinTheirCapacity) {
    char16_t dest[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    WideStrCopy(dest, 4, u"abcdef");
    EXPECT_EQ(std::u16string(dest), u"abc");
    EXPECT_EQ(dest[4], u'x');
    WideStrCat(dest, 6, u"defgh");
    EXPECT_EQ(std::u16string(dest), u"abcde");
    WideStrCopyNonEmpty(dest, 6, u"");
    EXPECT_EQ(std::u16string(dest), u"abcde");
    // The count, not the nul, ends this copy: the embedded nul is carried over, b lands at index 2
    // and the terminator at 3.
    const char16_t withNul[] = {u'a', 0, u'b'};
    WideStrCopyN(dest, 6, withNul, 3);
    EXPECT_EQ(dest[2], u'b');
    EXPECT_EQ(dest[3], 0);
    EXPECT_EQ(WideStrCopyNull(dest, 6, nullptr), nullptr);
    EXPECT_EQ(WideStrLen(nullptr), 0u);
    // A destination already full is left as it is.
    char16_t full[3] = {u'a', u'b', u'c'};
    WideStrCat(full, 3, u"z");
    EXPECT_EQ(full[2], u'c');
}

TEST(WideText, Comparisons) {
    EXPECT_EQ(WideStrCmp(u"abc", u"abd"), -1);
    EXPECT_EQ(WideStrCmp(u"\xFFFF", u"a"), 1);
    EXPECT_EQ(WideStrCmp(u"ab", u"ab"), 0);
    EXPECT_EQ(WideStrCmpAsciiNoCase(u"Hello", "hELLO"), 0);
    EXPECT_EQ(WideStrCmpAsciiNoCase(u"ab", "abc"), -1);
    EXPECT_EQ(WideStrCmpAsciiNoCase(u"\x00E9", "\xE9"), -1);  // the byte widens as 0xFFE9
    EXPECT_EQ(StrCmpNoCase("ABC", "abd"), 'c' - 'd');
    EXPECT_EQ(StrCmpNoCase("Name", "nAME"), 0);
}

TEST(WideText, DoubleByteConversions) {
    char16_t units[8];
    // 0x81 and 0x40 join into one unit, high byte first, the CR before the LF is dropped, and the
    // terminator is not counted, which leaves 3.
    EXPECT_EQ(DbcsToWide(units, 8, "\x81\x40\r\nA"), 3u);
    EXPECT_EQ(std::u16string(units), (std::u16string{0x8140, 0x000A, 0x0041}));
    EXPECT_EQ(DbcsToWide(units, 3, "ABCD"), 2u);  // cut, still terminated
    EXPECT_EQ(std::u16string(units), u"AB");

    char bytes[8];
    // The LF grows to CR LF, and 0x00E9 comes out as a space.
    WideToDbcsCrLf(u"\n\x00E9", bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes), "\r\n ");
    WideToDbcsCrLf(u"a\x4E2D", bytes, 3);  // the double-byte unit does not fit whole
    EXPECT_EQ(std::string(bytes), "a");
    WideToDbcsCrLf(u"a\x4E2D", bytes, 4);
    EXPECT_EQ(std::string(bytes), "a\x4E\x2D");

    uint8_t le[6] = {9, 9, 9, 9, 9, 9};
    // The literal is split because a hex escape takes in all hex digits that follow it, and A is
    // one.
    EXPECT_EQ(WideToLeBytes(u"\x1234"
                            u"A",
                            le, 6),
              2u);
    EXPECT_EQ(std::basic_string<uint8_t>(le, 6), (std::basic_string<uint8_t>{0x34, 0x12, 0x41, 0, 0, 0}));
    // Two of the five bytes go to the terminator, and the three left hold one whole unit.
    EXPECT_EQ(WideToLeBytes(u"ABC", le, 5), 1u);

    char mixed[] = "AB\x81Zc";
    DbcsStrLower(mixed);
    EXPECT_EQ(std::string(mixed), "ab\x81Zc");  // the trail byte of a pair is not a letter
}

}  // namespace
}  // namespace kx
