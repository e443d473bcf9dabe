/*
 * Exercises WString as a shared, copy-on-write string of UTF-16 units, from editing and substrings
 * to searching, formatting and 8-bit conversion. Copies point at the same units until one is
 * changed, so several checks compare pointers to prove that no new block was made. A string may
 * have no block at all, which is distinct from an empty string with one: both count as empty, yet
 * they are not equal. W builds the inputs and Text reads the results back.
 */
#include "base/wstring.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kx {
namespace {

WString W(const char16_t* text) {
    return WString::FromUnits(text, std::char_traits<char16_t>::length(text));
}

// A string without a block reads as empty text here, so tests that care about the difference ask
// HasBlock.
std::u16string Text(const WString& s) {
    return s.HasBlock() ? std::u16string(s.Units(), s.Length()) : u"";
}

TEST(WString, CopiesShareUntilOneChanges) {
    WString a = W(u"hello");
    WString b = a;
    EXPECT_EQ(a.Units(), b.Units());
    b.AppendChar(u'!');
    EXPECT_EQ(Text(a), u"hello");
    EXPECT_EQ(Text(b), u"hello!");
    b.Append(b);  // a string appended to itself
    EXPECT_EQ(Text(b), u"hello!hello!");
    // Mid builds its own string before b changes: units 6 to 10 of "hello!hello!" are the second
    // hello, which then goes in front.
    b.Insert(0, b.Mid(6, 5));
    EXPECT_EQ(Text(b), u"hellohello!hello!");
}

TEST(WString, Edits) {
    WString s = W(u"ab");
    s.InsertChar(5, u'x');  // past the end: the gap becomes spaces
    EXPECT_EQ(Text(s), u"ab   x");
    s.Remove(1, 2);
    EXPECT_EQ(Text(s), u"a  x");
    s.Remove(2, 100);
    EXPECT_EQ(Text(s), u"a ");
    s.Replace(0, 1, W(u"xyz"));
    EXPECT_EQ(Text(s), u"xyz ");
    s.Replace(1, 2, W(u"QQ"));
    EXPECT_EQ(Text(s), u"xQQ ");
    s.Truncate(10);
    EXPECT_EQ(s.Length(), 4u);
    s.SetLength(6);  // units gained are zero
    EXPECT_EQ(s.Units()[5], 0);
    s.AssignCStr("");
    EXPECT_FALSE(s.HasBlock());
    s.AssignByte(0xE9);
    EXPECT_EQ(Text(s), u"\x00E9");
}

TEST(WString, EmptinessAndComparison) {
    WString none;
    WString emptyWithBlock = WString::WithCapacity(4);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(emptyWithBlock.IsEmpty());
    EXPECT_FALSE(none.Equals(emptyWithBlock));
    EXPECT_EQ(WString::Compare(none, WString()), 0);
    // A string without a block sorts after one with text, whichever side it is on.
    EXPECT_EQ(WString::Compare(none, W(u"a")), 1);
    EXPECT_EQ(WString::Compare(W(u"a"), none), -1);
    EXPECT_EQ(WString::Compare(W(u"abc"), W(u"abd")), 'c' - 'd');
    // The end of the shorter string counts as 0, so the result is 0 - 'c'.
    EXPECT_EQ(WString::Compare(W(u"ab"), W(u"abc")), -'c');
    EXPECT_EQ(WString::Compare(W(u"abc"), W(u"ab")), 'c');
    EXPECT_TRUE(W(u"key").EqualsCStr("key"));
    EXPECT_FALSE(W(u"key").EqualsCStr("kez"));
    EXPECT_TRUE(none.EqualsCStr(""));
}

TEST(WString, Substrings) {
    const WString s = W(u"\t hello \r");
    EXPECT_EQ(Text(s.Trim()), u"hello");
    EXPECT_FALSE(W(u"   ").Trim().HasBlock());
    const WString word = W(u"word");
    EXPECT_EQ(word.Trim().Units(), word.Units());
    EXPECT_EQ(word.Left(10).Units(), word.Units());
    EXPECT_EQ(Text(word.Left(2)), u"wo");
    EXPECT_EQ(Text(word.Right(3)), u"ord");
    EXPECT_EQ(Text(word.Mid(1, 100)), u"ord");
    EXPECT_FALSE(word.Mid(1, 0).HasBlock());
    EXPECT_TRUE(word.Mid(4, 1).IsEmpty());
    EXPECT_EQ(Text(W(u"\x00C9T\x0410").Lower()), u"\x00E9t\x0430");
}

TEST(WString, Searches) {
    const WString text = W(u"abcabc");
    // A negative start counts from the end: 6 - 2 is 4, and the next c from there is at 5.
    EXPECT_EQ(text.Find(W(u"c"), -2), 5);
    EXPECT_EQ(text.Find(W(u"c"), 7), -1);
    // An empty pattern matches where the search starts, although counting one gives 0.
    EXPECT_EQ(text.Find(WString(), 3), 3);
    EXPECT_EQ(text.Find(W(u"BC"), 0, false), 1);
    EXPECT_EQ(text.Find(W(u"BC"), 0, true), -1);
    EXPECT_EQ(text.FindCStr("ca"), 2);
    EXPECT_EQ(W(u"abab").ReverseFind(W(u"ab"), 10), -1);
    EXPECT_EQ(W(u"abab").ReverseFind(W(u"ab"), -1), 2);
    // The start limits where a match may begin, so the one at 2 is passed over.
    EXPECT_EQ(W(u"abab").ReverseFind(W(u"ab"), 1), 0);
    EXPECT_EQ(text.FindChar(u'C', 0, false), 2);
    EXPECT_EQ(text.ReverseFindByte('a'), 3);
    EXPECT_EQ(text.ReverseFindChar(u'a', 2), 0);
    EXPECT_EQ(text.CountChar(u'A', false), 2u);
    // Overlapping matches count: they begin at 0, 1 and 2.
    EXPECT_EQ(W(u"aaaa").CountString(W(u"aa")), 3u);
    EXPECT_EQ(W(u"aaaa").CountCStr(""), 0u);
}

TEST(WString, WholeWordSearchScansPastAMatchInsideAWord) {
    EXPECT_EQ(W(u"concat cat").FindWholeWord(W(u"cat")), 7);
    EXPECT_EQ(W(u"cat,dog").FindWholeWord(W(u"cat")), 0);
    EXPECT_EQ(W(u"cat\tcats").ReverseFindWholeWord(W(u"cat")), 0);
    EXPECT_EQ(W(u"concat").FindWholeWord(W(u"cat")), -1);
    // U+3002 ends a word, as the comma does. The literal is split so that the escape does not take
    // the C and a of Cat as hex digits.
    EXPECT_EQ(W(u"a\x3002"
                u"Cat")
                  .FindWholeWord(W(u"cat"), 0, false),
              2);
}

TEST(WString, FormatsOneMarkerPerCall) {
    const WString three = W(u"3");
    EXPECT_EQ(Text(WString::Format(W(u"%2 then %1"), three, 0)), u"%2 then 3");
    EXPECT_EQ(Text(WString::Format(W(u"plain"), three, 0)), u"plain 3");
    EXPECT_EQ(Text(WString::Format(W(u"[%1]"), three, 4)), u"[   3]");
    EXPECT_EQ(Text(WString::Format(W(u"[%1]"), three, -4)), u"[3   ]");
    EXPECT_EQ(Text(WString::Format(W(u"100%"), three, 0)), u"100% 3");
    // The lowest marker left is the one filled: 3 takes %1 and leaves "3 of %2", then 12 takes %2.
    WString page = WString::FormatInt(W(u"%1 of %2"), 3, 0, 10);
    page = WString::FormatInt(page, 12, 0, 10);
    EXPECT_EQ(Text(page), u"3 of 12");
}

TEST(WString, NumbersAndConversions) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The magnitude 2147483648 has no int32_t form, so plain negation of this value would
    // overflow.
    EXPECT_EQ(Text(WString::FromInt(kMin, 10)), u"-2147483648");
    EXPECT_EQ(Text(WString::FromInt(kMin, 16)), u"-80000000");
    EXPECT_EQ(Text(WString::FromInt(0, 10)), u"0");
    EXPECT_EQ(Text(WString::FromInt(255, 16)), u"ff");

    const char16_t units[] = {u'a', 0x4E2D};
    const WString mixed = WString::FromUnits(units, 2);
    EXPECT_STREQ(mixed.ToCStr(), "a");
    EXPECT_EQ(WString().ToCStr(), nullptr);
    WString path = WString::FromCStr("dir");
    EXPECT_STREQ(path.ToCStr(), "dir");
    path.AppendChar(u'/');  // the 8-bit copy follows the change
    EXPECT_STREQ(path.ToCStr(), "dir/");
    EXPECT_EQ(WString::FromCStrN("abcdef", 3).Length(), 3u);
    // The low byte comes first, and an index past the end gives two zeros.
    EXPECT_EQ(mixed.GetCharBytes(1), (std::array<uint8_t, 2>{0x2D, 0x4E}));
    EXPECT_EQ(mixed.GetCharBytes(2), (std::array<uint8_t, 2>{0, 0}));

    char16_t buffer[3];
    EXPECT_EQ(W(u"abcdef").CopyToWideBuffer(buffer, 3), 2u);  // cut to the capacity
    EXPECT_EQ(std::u16string(buffer), u"ab");
    EXPECT_EQ(W(u"abcdef").CopyToWideBuffer(nullptr, 3), 0u);
}

}  // namespace
}  // namespace kx
