#include <gtest/gtest.h>

#include "present/model/date_time_field.h"
#include "present/model/ppt_text_format.h"
#include "present/model/slide_text.h"

namespace kx {
namespace {

std::u16string Text(const WString& s) {
    return {s.Units(), s.Length()};
}

TEST(FormatAutoNumber, WritesEachStyle) {
    using S = AutoNumberStyle;
    const struct {
        S style;
        int32_t n;
        bool rtl;
        std::u16string text;
    } cases[] = {
        {S::ArabicPeriod, 7, false, u"7. "},
        {S::ArabicPeriod, 7, true, u".7 "},
        {S::ArabicParen, 12, false, u"12) "},
        {S::ArabicParen, 12, true, u"(12 "},
        {S::RomanUpperPeriod, 1994, false, u"MCMXCIV. "},
        {S::RomanLowerPeriod, 49, false, u"xlix. "},
        {S::AlphaUpperPeriod, 28, false, u"BB. "},
        {S::AlphaLowerParen, 1, false, u"a) "},
        {S::Circled, 1, false, u"\u2460 "},
        {S::Circled, 0, false, u"\u245F "},
        {S::Circled, 11, false, u"11 "},
        {S::CjkPeriod, 60, false, u"\uF9D1\u25CB. "},
        {S::None, 5, false, u" "},
        // Numbers a style cannot write come out in digits, never as a wall of letters.
        {S::RomanUpperPeriod, 2000000000, false, u"2000000000. "},
        {S::AlphaUpperPeriod, -3, false, u"-3. "},
        {S::Circled, -4, false, u"-4 "},
        {S::AlphaLowerPeriod, 100000, false, u"100000. "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(FormatAutoNumber(c.style, c.n, c.rtl)), c.text) << int(c.style) << " " << c.n;
}

TEST(FormatDateTime, WritesEachPattern) {
    const LocalTime march{
        .year = 2011, .month = 2, .day = 5, .weekday = 6, .hour = 13, .minute = 5, .second = 9};
    const LocalTime noon{
        .year = 2011, .month = 2, .day = 5, .weekday = 6, .hour = 12, .minute = 7, .second = 9};
    const LocalTime midnight{.year = 2011, .month = 11, .day = 25, .weekday = 0, .hour = 0, .minute = 5};
    const struct {
        const LocalTime& time;
        uint32_t format;
        std::u16string text;
    } cases[] = {
        {march, 0, u"3/5/2011"},     {march, 1, u"Saturday, March 5, 2011"},
        {march, 2, u"5 March 2011"}, {march, 4, u"5-Mar-11"},
        {march, 6, u"Mar-11"},       {march, 9, u"13:05"},
        {march, 10, u"13:05:09"},    {noon, 12, u"12:07:09 PM"},
        {midnight, 11, u"12:05 AM"}, {march, 7, u"3/5/2011 1:05 PM"},
        {march, 200, u"1:05:09 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(FormatDateTime(c.time, c.format)), c.text) << c.format;
}

TEST(MasterStyles, DefaultsFollowTheTextType) {
    const MasterCharStyle title(0), notes(2), other(42);
    EXPECT_EQ(title.levels[4].size, 44);
    EXPECT_EQ(title.levels[0].color, SchemeColor(3));
    EXPECT_EQ(notes.levels[0].size, 12);
    EXPECT_EQ(other.levels[0].size, 10);
    const MasterParaStyle body(1), centreTitle(6);
    EXPECT_EQ(body.levels[2].hasBullet, 1);
    EXPECT_EQ(body.levels[0].spaceBefore, 20);
    EXPECT_EQ(body.levels[5].hasBullet, 0) << "levels past five stay cleared";
    EXPECT_EQ(centreTitle.levels[0].bulletColor, SchemeColor(3));
    EXPECT_EQ(FileColorWord(0x00123456), kSchemeColorMark);
}

TEST(SlideRunFormat, TakesTheResolvedCharacterFormat) {
    PptCharFormat f;
    f.bold = 1, f.italic = 1, f.size = 28, f.font = 3, f.color = 0x000080FF, f.position = 30;
    const SlideRunFormat run(f, WString::FromCStr("Arial"));
    EXPECT_EQ(run.size, 28);
    EXPECT_EQ(run.fontIndex, 3u);
    EXPECT_EQ(run.red, 0xFF);
    EXPECT_EQ(run.green, 0x80);
    EXPECT_TRUE(run.superscript);
    EXPECT_FALSE(run.subscript);
    f.position = -25;
    EXPECT_TRUE(SlideRunFormat(f, WString()).subscript);
    f.position = 0;
    EXPECT_FALSE(SlideRunFormat(f, WString()).subscript);
    SlideRunFormatTable table;
    EXPECT_EQ(table.Intern(run), 0u);
    EXPECT_EQ(table.Intern(SlideRunFormat(f, WString())), 1u);
    EXPECT_EQ(table.Intern(run), 0u);
    EXPECT_EQ(table.At(5), nullptr);
}

TEST(SlideParagraph, CopiesFormatAndRebasesLinks) {
    SlideParagraph p;
    p.alignment = kAlignRight;
    p.AddHyperlinkRange(WString::FromCStr("a"), 2, 0);
    p.AddHyperlinkRange(WString::FromCStr("b"), 9, 0);
    SlideParagraph copy;
    SlideParagraph::CopyFormat(p, copy);
    EXPECT_EQ(copy.alignment, kAlignRight);
    EXPECT_FALSE(copy.bullet);
    EXPECT_FALSE(copy.autoNumber);
    SlideParagraph::CopyHyperlinkRanges(p, copy, 1, 4);
    ASSERT_EQ(copy.links.size(), 1u);
    EXPECT_EQ(copy.HyperlinkAt(1), WString::FromCStr("a"));
    EXPECT_TRUE(copy.HyperlinkAt(2).IsEmpty()) << "found only at the run start";
}

}  // namespace
}  // namespace kx
