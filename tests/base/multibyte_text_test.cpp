/*
 * Checks the conversions between a multibyte code page and 16-bit text in both directions. Each
 * test runs a table of byte strings and their expected units. The way back also depends on the
 * locale set just before the call.
 */
#include "base/multibyte_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/heap.h"
#include "base/wstring.h"
#include "port/porting.h"

namespace {

// Units() may be null, so an empty literal stands in; the length comes from the string, not from a
// terminator.
std::u16string TextOf(const kx::WString& s) {
    return std::u16string(s.Units() ? s.Units() : u"", s.Length());
}

TEST(MultibyteText, DoubleBytePairsBecomeOneUnit) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xB0\xA1"
         "A",
         u"\uAC00A"},
        {"A\xB0", u"A\u00B0"},  // a lead byte at the end stands alone
        {"\xB0", u"\u00B0"},
        {"", u""},
    };
    for (const auto& [bytes, text] : cases) {
        // Starts from "old" so that a conversion which appended, or left empty input alone, would
        // show.
        kx::WString out = kx::WString::FromCStr("old");
        kx::MbcsToWide(out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(TextOf(out), text) << bytes;
    }
}

TEST(MultibyteText, UnitsBackToTheLocalesBytes) {
    const struct {
        int locale;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {1, u"\uAC00A",
         "\xB0\xA1"
         "A"},
        {5, u"\u00E9t\u00E9", "\xE9t\xE9"},  // code page 1252
    };
    for (const auto& [locale, text, bytes] : cases) {
        impNativeSetLocale(locale);
        size_t length = 0;
        char* out = kx::WideToMbcs(kx::WString::FromUnits(text.data(), text.size()), &length);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(out), bytes);
        // The reported length counts the terminating zero: three bytes give 4.
        EXPECT_EQ(length, bytes.size() + 1);
        kx::MemFree(out);
    }
    // The locale outlives the loop, so locale 1 is put back for whatever converts next.
    impNativeSetLocale(1);
}

}  // namespace
