/*
 * Converts short texts between code pages and UTF-16 in both directions, then tries short, missing
 * and empty destinations. The fixture loads the converter library before each test, and the
 * default code page follows the locale, which is shared state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/porting.h"

namespace {

class PortConverter : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(loadUCNVlib(), 1); }
};

struct Sample {
    int codePage;
    std::string bytes;
    std::u16string text;
};

// Each pair must convert exactly both ways, so the bytes have to be the ones the converter itself
// writes for the text.
const Sample kSamples[] = {
    {949, "\xB0\xA1\xC7\xD1 A", u"\uAC00\uD55C A"},
    {932, "\x82\xA0\x93\xFA\x96\x7B", u"\u3042\u65E5\u672C"},
    {936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
    {1252, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
    {65001, "\xE2\x82\xAC", u"\u20AC"},
};

// Only changes the pointer type for the port functions; the result is valid while the string lives
// unchanged.
const uint16_t* Units(const std::u16string& text) {
    return reinterpret_cast<const uint16_t*>(text.data());
}

TEST_F(PortConverter, ConvertsBothWays) {
    for (const Sample& s : kSamples) {
        // Filled with a value other than zero, so that the terminator found below must have been
        // written by the call.
        std::vector<uint16_t> wide(32, 0xFFFF);
        const int units = BMultiByteToWideChar(s.codePage, s.bytes.data(), static_cast<int>(s.bytes.size()),
                                               wide.data(), 32);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.data()), units), s.text)
            << s.codePage;
        // The returned count leaves out the terminator, which stands right after the text.
        EXPECT_EQ(wide[static_cast<size_t>(units)], 0) << "terminated";

        std::vector<char> narrow(32, '\x7F');
        const int bytes = BWideCharToMultiByte(s.codePage, Units(s.text), static_cast<int>(s.text.size()),
                                               narrow.data(), 32);
        EXPECT_EQ(std::string(narrow.data(), static_cast<size_t>(bytes)), s.bytes) << s.codePage;
        EXPECT_EQ(narrow[static_cast<size_t>(bytes)], '\0');
    }
}

TEST_F(PortConverter, ShortDestinationGivesWhatFits) {
    const std::string korean = "\xB0\xA1\xB0\xA1\xB0\xA1";
    uint16_t wide[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // Three characters into room for two: both places go to text, and no terminator is written
    // beyond them.
    EXPECT_EQ(BMultiByteToWideChar(949, korean.data(), 6, wide, 2), 2);
    EXPECT_EQ(wide[0], 0xAC00);
    EXPECT_EQ(wide[2], 0xFFFF) << "nothing past the capacity";

    const std::u16string text = u"\uAC00\uAC00\uAC00";
    char narrow[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // Each syllable takes two bytes in code page 949, so four bytes hold two whole ones.
    EXPECT_EQ(BWideCharToMultiByte(949, Units(text), 3, narrow, 4), 4);
    EXPECT_EQ(narrow[4], 'x');
}

TEST_F(PortConverter, CodePageZeroFollowsTheLocale) {
    const std::string bytes = "\xD6\xD0";
    uint16_t wide[4] = {};
    // Locale 28 selects code page 936, in which D6 D0 is the single character U+4E2D.
    impNativeSetLocale(28);
    EXPECT_EQ(BMultiByteToWideChar(0, bytes.data(), 2, wide, 4), 1);
    EXPECT_EQ(wide[0], 0x4E2D);
    // The locale outlives the test, so it is set back for those that follow.
    impNativeSetLocale(1);
}

TEST_F(PortConverter, NothingToConvertInto) {
    uint16_t wide[2] = {7, 7};
    // A null destination, no capacity and a null source each give 0, and the buffer keeps its
    // value when its capacity is 0.
    EXPECT_EQ(BMultiByteToWideChar(949, "A", 1, nullptr, 2), 0);
    EXPECT_EQ(BMultiByteToWideChar(949, "A", 1, wide, 0), 0);
    EXPECT_EQ(wide[0], 7);
    EXPECT_EQ(BMultiByteToWideChar(949, nullptr, 1, wide, 2), 0);
}

}  // namespace
