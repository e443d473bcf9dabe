/*
 * These tests feed text in logical order to the bidirectional layout and check the display order
 * that comes out, from left to right. Paragraph layout takes runs of text with attributes,
 * language ranges and a direction flag, and hands finished runs to a sink; CollectRuns is that
 * sink and keeps them for comparison. The plain-string function and the character classes are
 * tested directly with tables.
 */
#include "graphics/text/bidi_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::test {
namespace {

// Copies the text and the attributes, because the arguments are views that need not stay valid
// after AddRun returns. The runs keep the order of their arrival, which Joined relies on to give
// the displayed line.
struct CollectRuns : BidiRunSink {
    void AddRun(size_t source, std::u16string_view text, std::span<const uint8_t> attributes) override {
        runs.push_back(
            {source, std::u16string(text), std::vector<uint8_t>(attributes.begin(), attributes.end())});
    }
    std::u16string Joined() const {
        std::u16string all;
        for (const auto& r : runs)
            all += r.text;
        return all;
    }
    struct Run {
        size_t source;
        std::u16string text;
        std::vector<uint8_t> attributes;
    };
    std::vector<Run> runs;
};

constexpr uint16_t kEnglish = 0x0409, kHebrew = 0x040D;

TEST(BidiLayout, HebrewInsideLeftToRightIsReversedInPlace) {
    const std::u16string text = u"ab \u05D0\u05D1\u05D2 cd";
    const uint8_t attributes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const BidiSourceRun run{text, attributes};
    // Both ends of a range are inclusive: the Hebrew letters are characters 3 to 5, and the spaces
    // around them belong to the English ranges.
    const LanguageRange languages[] = {{kEnglish, 0, 0, 2}, {kHebrew, 0, 3, 5}, {kEnglish, 0, 6, 8}};
    CollectRuns out;
    ASSERT_TRUE(BidiLayoutParagraph({{&run, 1}, languages, false}, out));
    EXPECT_EQ(out.Joined(), u"ab \u05D2\u05D1\u05D0 cd");
    ASSERT_EQ(out.runs.size(), 3u);
    // Attributes travel with their characters, so the reversed run carries 5, 4, 3.
    EXPECT_EQ(out.runs[1].attributes, (std::vector<uint8_t>{5, 4, 3}));
}

TEST(BidiLayout, NumbersKeepTheirOrderAndBracketsMirror) {
    const std::u16string text = u"\u05D0(123)\u05D1";
    const BidiSourceRun run{text, {}};
    const LanguageRange languages[] = {{kHebrew, 0, 0, 6}};
    CollectRuns out;
    ASSERT_TRUE(BidiLayoutParagraph({{&run, 1}, languages, true}, out));
    // The letters change sides while the digits keep their order. The brackets look untouched
    // because two changes cancel: each moves to the other side and is mirrored.
    EXPECT_EQ(out.Joined(), u"\u05D1(123)\u05D0");
}

TEST(BidiLayout, ArabicIsShapedAndControlsDropped) {
    // lam alef, beh beh beh, a right-to-left mark
    const std::u16string text = u"\u0644\u0627 \u0628\u0628\u0628\u200F";
    const BidiSourceRun run{text, {}};
    const LanguageRange languages[] = {{0x0401, 0, 0, 6}};
    CollectRuns out;
    ASSERT_TRUE(BidiLayoutParagraph({{&run, 1}, languages, true}, out));
    // Seven units become five: lam and alef join into one ligature, and the mark is dropped. Read
    // from the left, the three beh stand in final, medial and initial form.
    EXPECT_EQ(out.Joined(), u"\uFE90\uFE92\uFE91 \uFEFB");
}

TEST(BidiLayout, LeftToRightOnlyTextIsLeftAlone) {
    const std::u16string text = u"plain";
    const BidiSourceRun run{text, {}};
    const LanguageRange languages[] = {{kEnglish, 0, 0, 4}};
    CollectRuns out;
    // False means that nothing was laid out and the sink got no run. This holds for text without
    // right-to-left characters and for a paragraph without runs, even when its direction flag is
    // set.
    EXPECT_FALSE(BidiLayoutParagraph({{&run, 1}, languages, false}, out));
    EXPECT_FALSE(BidiLayoutParagraph({{}, languages, true}, out));
    EXPECT_TRUE(out.runs.empty());
}

TEST(BidiLayout, ReordersPlainStrings) {
    // A hyphen or slash directly between digits keeps them one number, so "09-7425733" stays
    // whole. With spaces around the hyphen, "1 - 2" is two numbers, which change places and read
    // "2 - 1".
    const struct {
        std::u16string source;
        bool rightToLeft;
        std::u16string display;
    } cases[] = {
        {u"abc", false, u"abc"},
        {u"ab \u05D0\u05D1 cd", false, u"ab \u05D1\u05D0 cd"},
        {u"\u05D0\u05D1 12", true, u"12 \u05D1\u05D0"},
        {u"\u0628\u0628", false, u"\uFE90\uFE91"},
        {u"\u05D0 09-7425733", true, u"09-7425733 \u05D0"},
        {u"\u05D0 9/4/2014 \u05D1", true, u"\u05D1 9/4/2014 \u05D0"},
        {u"\u05D0 1 - 2", true, u"2 - 1 \u05D0"},
    };
    for (const auto& c : cases) {
        std::u16string out(c.source.size(), u'?');
        // The buffer starts at the size of the source, and the returned length sets its final
        // size.
        out.resize(BidiReorderString(c.source, c.rightToLeft, out));
        EXPECT_EQ(out, c.display);
    }
}

TEST(BidiClasses, OfCharactersInContext) {
    // The second and third arguments are the neighbours before and after, with 0 for none. A comma
    // counts as part of a number only with digits on both sides.
    EXPECT_EQ(BidiCharClass('5', 0, 0), BidiClass::Number);
    EXPECT_EQ(BidiCharClass(',', '1', '2'), BidiClass::Number);
    EXPECT_EQ(BidiCharClass(',', '1', 'x'), BidiClass::RightToLeft);
    EXPECT_EQ(BidiCharClass('-', '1', '2'), BidiClass::Number);
    EXPECT_EQ(BidiCharClass('/', 0x661, 0x662), BidiClass::Number);
    // A hyphen joins ASCII digits but not Arabic-Indic ones (U+0661, U+0662), nor a mix of both,
    // whereas the slash above joins Arabic-Indic digits too.
    EXPECT_EQ(BidiCharClass('-', '1', 0x662), BidiClass::RightToLeft);
    EXPECT_EQ(BidiCharClass('-', 0x661, 0x662), BidiClass::RightToLeft);
    EXPECT_EQ(BidiCharClass('/', ' ', '2'), BidiClass::RightToLeft);
    EXPECT_EQ(BidiCharClass('%', '1', 0), BidiClass::Number);
    EXPECT_EQ(BidiCharClass('q', 0, 0), BidiClass::Latin);
    EXPECT_EQ(BidiCharClass(0x4E00, 0, 0), BidiClass::LeftToRightInRtl);
    // Only the primary language decides: the low ten bits of 0x3C01 are 0x01, Arabic, whatever the
    // region bits say.
    EXPECT_TRUE(IsRightToLeftLanguage(0x3C01));
    EXPECT_FALSE(IsRightToLeftLanguage(0x0409));
    EXPECT_TRUE(IsBidiControl(0x200F));
    // U+2039 is a single angle quotation mark, yet its mirror is the plain ASCII '>' and not
    // U+203A.
    EXPECT_EQ(MirrorBracket(0x2039), U'>');
}

}  // namespace
}  // namespace kx::test
