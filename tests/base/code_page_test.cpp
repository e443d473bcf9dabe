/*
 * Pins the conversions between UTF-16, UTF-8 and the locale's double-byte code page. The
 * converters differ in what they do with bad input, a full buffer and the terminator: the strict
 * decoder stops and keeps what it has, while the lenient one carries on, and returns 0 when its
 * buffer is too small. The code page tests rely on a locale that decodes Korean, so a test that
 * switches the locale must set it back.
 */
#include "base/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fault_injection.h"
#include "port/porting.h"

namespace {

using kx::kWhiteSquare;

// Builds the result from the returned count, not from a terminator, because the decoder is shown
// to write one only when room remains.
std::u16string Decoded(const std::string& bytes, int capacity = 16) {
    std::vector<char16_t> out(static_cast<size_t>(capacity) + 1, u'#');
    const int n = kx::Utf8DecodeStrict(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       static_cast<int>(bytes.size()), out.data(), capacity);
    return std::u16string(out.data(), static_cast<size_t>(n));
}

TEST(Utf8DecodeStrict, StopsAtTheFirstBadSequence) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"A\xE2\x82\xAC", u"A\u20AC"},
        {"A\xC0\x80Z", u"A"},                 // over-long NUL
        {"A\xE0\x80\xAFZ", u"A"},             // over-long 3-byte
        {"A\xED\xA0\x80Z", u"A"},             // surrogate
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // pair
        {"A\xF4\x90\x80\x80", u"A"},          // above U+10FFFF
        {"A\xF8\x88\x80\x80\x80", u"A"},      // 5-byte form
        {"A\x80", u"A"},                      // stray continuation
        {"A\xE2\x82", u"A"},                  // cut by the end
        {"A\xE2\x41\x41", u"A"},              // missing continuation
        {"\xFF", u""},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Decoded(bytes), text) << bytes;
}

TEST(Utf8DecodeStrict, RespectsTheCapacity) {
    EXPECT_EQ(Decoded("abc", 2), u"ab");
    // U+1F600 takes two units and only one is left after the a, so neither half is written.
    EXPECT_EQ(Decoded("a\xF0\x9F\x98\x80", 2), u"a") << "a pair that does not fit";
    char16_t out[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(kx::Utf8DecodeStrict(reinterpret_cast<const uint8_t*>("ab"), 2, out, 3), 2);
    EXPECT_EQ(out[2], 0) << "terminated when room remains";
}

TEST(Utf8EncodeBounded, WritesOnlyWhatFitsWithTheTerminator) {
    // The euro sign takes three bytes and the terminator one, so a capacity of 4 is the least that
    // holds it; with 3 nothing but the terminator is written.
    const char16_t euro[] = {0x20AC};
    const struct {
        int capacity;
        int written;
        std::string bytes;
    } cases[] = {{4, 3, "\xE2\x82\xAC"}, {3, 0, ""}, {1, 0, ""}};
    for (const auto& [capacity, written, bytes] : cases) {
        // The fill shows whether a terminator was written, even when no character fits.
        char out[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
        EXPECT_EQ(kx::Utf8EncodeBounded(euro, 1, out, capacity), written) << capacity;
        EXPECT_EQ(std::string(out), bytes) << capacity;
    }
}

TEST(Utf8EncodeBounded, SurrogatesGiveUtf8) {
    // A surrogate without its partner becomes EF BF BD, the replacement character, also when the
    // two halves stand in the wrong order. Literals are split before the b because a hex escape
    // would take it as one more digit.
    const struct {
        std::u16string text;
        int capacity;
        std::string bytes;
    } cases[] = {
        {u"a\u00E9\U0001F600b", 16,
         "a\xC3\xA9\xF0\x9F\x98\x80"
         "b"},
        {u"\U0001F600", 5, "\xF0\x9F\x98\x80"},
        {u"x\U0001F600", 5, "x"},  // the pair does not fit whole
        {std::u16string{u'a', char16_t(0xD83D), u'b'}, 16,
         "a\xEF\xBF\xBD"
         "b"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, 16, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [text, capacity, bytes] : cases) {
        char out[16];
        EXPECT_EQ(kx::Utf8EncodeBounded(text.data(), int(text.size()), out, capacity), int(bytes.size()));
        EXPECT_EQ(std::string(out), bytes);
    }
    const char16_t pair[] = {0xD83D, 0xDE00, 0xD800};
    char out[16];
    // The pair takes four bytes and the lone half three, which makes 7 without the terminator.
    ASSERT_EQ(kx::WideToUtf8(pair, 3, out, sizeof out), 7);
    EXPECT_EQ(std::string(out), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(WideToUtf8, NeedsThreeBytesAUnitAndTheTerminator) {
    const char16_t text[] = {0xFFFD, u'x'};
    char out[8] = {};
    // The room asked for depends on the number of units, not on the bytes they turn into: one unit
    // needs 3 + 1 = 4 and two need 7, though here each yields a single byte.
    EXPECT_EQ(kx::WideToUtf8(text, 1, out, 3), 0);
    EXPECT_EQ(kx::WideToUtf8(text, 1, out, 4), 1);
    EXPECT_STREQ(out, " ") << "the replacement character becomes a space";
    EXPECT_EQ(kx::WideToUtf8(text, 2, out, 7), 2);
    EXPECT_EQ(kx::WideToUtf8(text, 0, out, 7), 0);
}

TEST(Utf8ToWide, LenientDecoding) {
    const struct {
        std::string bytes;
        int length;  // -1: up to and including the NUL
        std::u16string text;
    } cases[] = {
        {"A\xF9"
         "B",
         3, u"A?B"},
        {"\xC3\xA9", 2, u"\u00E9"},
        {"\x85\x41", 2, u"\u0141"},  // 0x80..0xBF lead a 2-byte form, unchecked
        {"\xF0\x9F\x98\x80", 4, u"\U0001F600"},
        {"A\xE2\x82", 3, std::u16string(u"A\0", 2)},  // cut: a 0 unit ends it
        {"ab", -1, std::u16string(u"ab\0", 3)},
        {std::string("A\xE2\0B", 4), -1, std::u16string(u"A\0", 2)},
    };
    for (const auto& [bytes, length, text] : cases) {
        char16_t out[16];
        const int n = kx::Utf8ToWide(bytes.c_str(), length, out, 16);
        EXPECT_EQ(std::u16string(out, static_cast<size_t>(n)), text) << bytes;
        // A null output with capacity 0 only counts, and must agree with the real conversion so
        // that a caller can size its buffer from it.
        EXPECT_EQ(kx::Utf8ToWide(bytes.c_str(), length, nullptr, 0), n) << "counting: " << bytes;
    }
    char16_t two[2];
    // A buffer that is too small gives 0, not a partial count, while an exact fit succeeds without
    // room for a terminator.
    EXPECT_EQ(kx::Utf8ToWide("abc", 3, two, 2), 0) << "full before the end";
    EXPECT_EQ(kx::Utf8ToWide("ab", 2, two, 2), 2);
    EXPECT_EQ(kx::Utf8ToWide("ab", 0, two, 2), 0);
    // Of the negative lengths only -1 has a meaning; -2 converts nothing.
    EXPECT_EQ(kx::Utf8ToWide("ab", -2, two, 2), 0);
}

TEST(SkipNamespacePrefix, LocalPartOfAName) {
    EXPECT_STREQ(kx::SkipNamespacePrefix("w:p"), "p");
    // The cut is made after the last colon, but a colon that opens the name has no prefix before
    // it and stays.
    EXPECT_STREQ(kx::SkipNamespacePrefix("a:b:c"), "c");
    EXPECT_STREQ(kx::SkipNamespacePrefix(":p"), ":p");
    EXPECT_STREQ(kx::SkipNamespacePrefix("p"), "p");
}

TEST(CodePageText, MeasuresAndConvertsThroughTheLocale) {
    const std::string korean = "\xB0\xA1\xC7\xD1";
    EXPECT_EQ(kx::MultiByteToWide(949, korean.data(), 4, nullptr, 0), 2);
    // With -1 the text runs to its NUL, which is not counted here: the euro sign and the
    // exclamation mark make 2. Utf8ToWide does count it, giving 3 for "ab".
    EXPECT_EQ(kx::MultiByteToWide(65001, "\xE2\x82\xAC!", -1, nullptr, 0), 2);
    char16_t out[4] = {};
    // Code page 0 stands for the locale's own, which has to be the Korean one for this result.
    EXPECT_EQ(kx::MultiByteToWide(0, korean.data(), 4, out, 4), 2);
    EXPECT_EQ(out[0], 0xAC00);

    const char16_t text[] = {0xAC00, 0xD55C, 0};
    EXPECT_EQ(kx::WideToMultiByte(949, text, 2, nullptr, 0), 4);
    EXPECT_EQ(kx::WideToMultiByte(65001, text, -1, nullptr, 0), 6);
    char bytes[3] = {'#', '#', '#'};
    // The two characters need four bytes, so a count of 3 ends inside the second one; a caller
    // that wants whole characters has to measure first.
    EXPECT_EQ(kx::WideToMultiByte(949, text, 2, bytes, 3), 3) << "no more than the capacity";
    EXPECT_EQ(kx::MultiByteToWide(949, korean.data(), -7, out, 4), 0);
}

TEST(CodePageText, MeasuringWithoutMemoryGivesZero) {
    kx::FailAllocationAt(1);
    EXPECT_EQ(kx::MultiByteToWide(949, "abc", 3, nullptr, 0), 0);
    // The fault is armed again so that the second measurement meets a failing allocation of its
    // own.
    kx::FailAllocationAt(1);
    const char16_t text[] = {u'a', u'b'};
    EXPECT_EQ(kx::WideToMultiByte(65001, text, 2, nullptr, 0), 0);
    // Faults are cleared so that the same call can be seen to succeed, and so that none carries
    // over into later tests.
    kx::ClearFaults();
    EXPECT_EQ(kx::WideToMultiByte(65001, text, 2, nullptr, 0), 2);
}

TEST(CodePageText, DoubleByteCharacters) {
    EXPECT_TRUE(kx::IsDbcsLeadPair(0xB0, 0xA1));
    EXPECT_FALSE(kx::IsDbcsLeadPair(0x80, 0xA1));
    EXPECT_FALSE(kx::IsDbcsLeadPair(0xB0, 0));
    EXPECT_EQ(kx::DbcsCharToWide(0xB0A1), 0xAC00);
    EXPECT_EQ(kx::DbcsCharToWide(0x41), 0x41);
    EXPECT_EQ(kx::WideCharToDbcs(0xAC00), 0xB0A1);
    EXPECT_EQ(kx::WideCharToDbcs(u'A'), u'A');
    impNativeSetLocale(5);
    EXPECT_EQ(kx::WideCharToDbcs(0xE9), 0xE9) << "one byte under code page 1252";
    // The setting outlasts the call, and the next test decodes B0 A1 as U+AC00, which needs the
    // Korean code page back.
    impNativeSetLocale(1);
}

TEST(CodePageText, FallsBackToTheOtherCodePage) {
    char16_t out[4] = {};
    // B0 cannot start a UTF-8 sequence, so the first attempt fails and the pair is read through
    // the locale as one character.
    EXPECT_EQ(kx::MbcsToWideUtf8First("\xB0\xA1", out, 4), 1);
    EXPECT_EQ(out[0], 0xAC00) << "not UTF-8, so the locale's";
    EXPECT_EQ(kx::MbcsToWideAcpFirst("abc", out, 4), 3);
    EXPECT_EQ(kx::MbcsToWideAcpFirst("", out, 4), 0);
}

}  // namespace
