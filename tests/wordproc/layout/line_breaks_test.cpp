// Where lines break, measured with fixed advances: a table of texts and the lines they give, the
// positions that tabs of each kind give, breaks across columns, and the invariants of layout: every
// character once and in order, and a second pass that changes nothing.
#include <gtest/gtest.h>

#include "wordproc/layout/line_fixture.h"

namespace kx::test {
namespace {

constexpr int32_t kLineWidth = 1000;  // ten characters
constexpr uint8_t kBreakAnywhere = 0x00;
constexpr uint8_t kKeepWords = 0x40;
constexpr uint8_t kKeepEastAsianRuns = 0xC0;

// A laid-out line as the second pass must find it again.
struct Line {
    std::string text;
    int32_t bottom;
    std::vector<int32_t> x;
    friend bool operator==(const Line&, const Line&) = default;
};

struct BreakCase {
    const char* name;
    std::u16string_view text;
    uint8_t alignFlags;
    bool lineBreakLists;
    std::vector<std::string> lines;
};

TEST_F(LineLayoutTest, BreaksLinesWhereTheRulesSay) {
    const BreakCase cases[] = {
        {"words wrap at the space before the word",
         u"aaa bbb ccc ddd\n",
         kKeepWords,
         false,
         {"aaa bbb ", "ccc ddd|"}},
        {"Latin text without word wrap breaks at the overflow",
         u"aaaa bbbbbbb\n",
         kBreakAnywhere,
         false,
         {"aaaa bbbbb", "bb|"}},
        {"a word longer than the line breaks where it overflows",
         u"abcdefghijklmnop\n",
         kKeepWords,
         false,
         {"abcdefghij", "klmnop|"}},
        {"spaces at the end of a full line hang",
         u"aaaaaaaaaa   bb\n",
         kKeepWords,
         false,
         {"aaaaaaaaaa   ", "bb|"}},
        {"the second of two spaces at the break hangs too",
         u"aaaa bbbb  cc\n",
         kKeepWords,
         false,
         {"aaaa bbbb  ", "cc|"}},
        {"East Asian text breaks between any two characters",
         u"中文字符测试中文\n",
         kKeepWords,
         false,
         {"中文字符测", "试中文|"}},
        {"Korean kept whole breaks at the space",
         u"가나 다라마바\n",
         kKeepEastAsianRuns,
         false,
         {"가나 ", "다라마바|"}},
        {"Chinese text kept in runs still breaks between its characters",
         u"中文 字符测试中文\n",
         kKeepEastAsianRuns,
         false,
         {"中文 字符", "测试中文|"}},
        {"a Thai mark stays with its base", u"กิกิกิกิกิกิกิกิ\n", kKeepWords, false, {"กิกิกิกิกิกิ", "กิกิ|"}},
        {"a full stop takes the letter before it to the next line",
         u"aaaa bbbbb.\n",
         kBreakAnywhere,
         true,
         {"aaaa bbbb", "b.|"}},
        {"typed leaders after one letter break where they overflow",
         u"a...............\n",
         kKeepWords,
         true,
         {"a.........", "......|"}},
    };
    for (const BreakCase& c : cases) {
        SetUp();
        document->optionBits[0] = c.lineBreakLists ? WpDocument::kApplyLineBreakLists : 0;
        FrameNode& frame = Frame(kLineWidth);
        ParaProps props;
        props.alignFlags = c.alignFlags;
        Paragraph(frame, c.text, props);
        LayOut(frame);
        EXPECT_EQ(Lines(frame), c.lines) << c.name;
        EXPECT_EQ(FlowText(frame), c.text) << c.name;
        TearDown();
    }
}

// A reader may hand a paragraph over in several nodes. Chinese text in them breaks between its
// characters, so a line that ends early in one node takes characters from the next.
TEST_F(LineLayoutTest, ChineseTextReadInPiecesFillsEveryLine) {
    for (const uint8_t align : {kKeepWords, kKeepEastAsianRuns}) {
        SetUp();
        FrameNode& frame = Frame(kLineWidth);
        ParaProps props;
        props.alignFlags = align;
        Paragraph(frame, u"中文字符测试中文", props);
        Paragraph(frame, u"字符测试中文字符测试中", props);
        Paragraph(frame, u"文字\n", props);
        LayOut(frame);
        EXPECT_EQ(Lines(frame),
                  (std::vector<std::string>{"中文字符测", "试中文字符", "测试中文字", "符测试中文", "字|"}))
            << int(align);
        EXPECT_EQ(FlowText(frame), u"中文字符测试中文字符测试中文字符测试中文字\n");
        TearDown();
    }
}

// A piece that fills its line to the end takes the paragraph mark that the next piece holds alone,
// so that the paragraph gains no empty line.
TEST_F(LineLayoutTest, AFullLineTakesTheParagraphMarkAfterIt) {
    for (const uint8_t align : {kBreakAnywhere, kKeepWords}) {
        SetUp();
        FrameNode& frame = Frame(kLineWidth);
        ParaProps props;
        props.alignFlags = align;
        Paragraph(frame, u"aaaa bbbbb", props);
        Paragraph(frame, u"\n", props);
        Paragraph(frame, u"cc\n", props);
        LayOut(frame);
        EXPECT_EQ(Lines(frame), (std::vector<std::string>{"aaaa bbbbb|", "cc|"})) << int(align);
        TearDown();
    }
}

struct TabCase {
    const char* name;
    std::u16string_view text;
    TabKind kind;
    int32_t stop;
    int32_t cell;  // the cell whose x is checked
    int32_t x;
};

TEST_F(LineLayoutTest, TabsOfEachKindSetTheTextAfterThem) {
    const TabCase cases[] = {
        {"a left tab starts the text at its stop", u"a\tb\n", TabKind::Left, 500, 2, 500},
        {"a right tab ends the text at its stop", u"a\tbc\n", TabKind::Right, 900, 2, 700},
        {"a centre tab centres the text on its stop", u"\tabcd\n", TabKind::Centre, 500, 1, 300},
        {"a decimal tab puts the full stop at its stop", u"\t12.5\n", TabKind::Decimal, 800, 3, 800},
        {"a bar tab goes on as a left tab", u"a\tb\n", TabKind::Bar, 500, 2, 500},
        {"a leader tab to a right stop ends the number there", u"Ch\t12\n", TabKind::Right, 1000, 3, 800},
        {"without a stop the default stops apply", u"a\tb\n", TabKind::Left, 0, 2, 800},
    };
    for (const TabCase& c : cases) {
        SetUp();
        FrameNode& frame = Frame(kLineWidth);
        ParaProps props;
        props.tabPos[0] = c.stop;
        props.tabKind[0] = c.kind;
        props.tabLeader[0] = u'.';
        ParagraphNode& node = Paragraph(frame, c.text, props);
        LayOut(frame);
        ASSERT_EQ(Lines(frame).size(), 1u) << c.name;
        EXPECT_EQ(CellX(node)[size_t(c.cell)], c.x) << c.name;
        TearDown();
    }
}

TEST_F(LineLayoutTest, ARightTabPastTheRightIndentKeepsItsTextOnTheLine) {
    // The right indent ends the lines at 700, 300 twips before the frame's edge. The text after the
    // tab stands in the paragraph's own node, or in the node after it that the line pulls in.
    const struct {
        const char* name;
        std::vector<std::u16string> nodes;
        int32_t stop;
        std::vector<std::string> lines;
    } cases[] = {
        {"a stop inside the text area ends the text there", {u"a\tbc\vd\n"}, 900, {"a>bc\v", "d|"}},
        {"a stop at the frame's edge", {u"a\tbc\vd\n"}, kLineWidth, {"a>bc\v", "d|"}},
        {"text running past the indent", {u"aaaaaa\tbcd\n"}, kLineWidth, {"aaaaaa>bcd|"}},
        {"text pulled from the next node", {u"aaaaaa", u"\tbcd\n"}, kLineWidth, {"aaaaaa>bcd|"}},
        {"a stop past the frame's edge sends the text on",
         {u"a\tbc\vd\n"},
         kLineWidth + 200,
         {"a", ">bc\v", "d|"}},
    };
    for (const auto& c : cases) {
        SetUp();
        FrameNode& frame = Frame(kLineWidth);
        ParaProps props;
        props.rightIndent = 300;
        props.tabPos[0] = c.stop;
        props.tabKind[0] = TabKind::Right;
        for (const std::u16string& text : c.nodes)
            Paragraph(frame, text, props);
        LayOut(frame);
        EXPECT_EQ(Lines(frame), c.lines) << c.name;
        // When the first line holds the text after the tab, that text ends at the stop.
        const ParagraphNode& first = *frame.paragraphs()->first();
        const std::string text = Utf8(first);
        if (text.find('b') != std::string::npos) {
            const size_t last = text.find_last_not_of("|\v");
            EXPECT_EQ(CellX(first)[last] + kCharWidth, c.stop) << c.name;
        }
        TearDown();
    }
}

TEST_F(LineLayoutTest, ATabRunThatWouldStartLeftOfThePenIsSetAsAfterALeftTab) {
    // A centre stop near the line end whose run does not fit centred there.
    FrameNode& frame = Frame(kLineWidth);
    ParaProps props;
    props.tabPos[0] = 950;
    props.tabKind[0] = TabKind::Centre;
    Paragraph(frame, u"abcdefgh\tij\n", props);
    LayOut(frame);
    EXPECT_EQ(FlowText(frame), u"abcdefgh\tij\n");
    for (const ParagraphNode* node = frame.paragraphs()->first(); node; node = node->nextInFlow()) {
        const std::vector<int32_t> x = CellX(*node);
        for (size_t i = 1; i < x.size(); ++i)
            EXPECT_GE(x[i], x[i - 1]) << Utf8(*node) << " cell " << i;
    }
}

TEST_F(LineLayoutTest, TextFlowsOnIntoTheNextColumnAndAfterAColumnBreak) {
    // Lines are 200 twips with 100 of spacing: two fit in a column 600 twips tall.
    FrameNode& first = Frame(kLineWidth, 600);
    FrameNode& second = Frame(kLineWidth, 600, FrameKind::Body, 1200);
    Paragraph(first, u"aaaa bbbb cccc dddd eeee ffff\n");
    LayOut(first);
    EXPECT_EQ(Lines(first), (std::vector<std::string>{"aaaa bbbb ", "cccc dddd ", "eeee ffff|"}));
    EXPECT_EQ(first.paragraphs()->count(), 2);
    ASSERT_EQ(second.paragraphs()->count(), 1);
    EXPECT_EQ(Utf8(*second.paragraphs()->first()), "eeee ffff|");

    SetUp();
    FrameNode& left = Frame(kLineWidth, 600);
    FrameNode& right = Frame(kLineWidth, 600, FrameKind::Body, 1200);
    ParagraphNode& broken = Paragraph(left, u"ab\n");
    broken.cells().at(2)->withAttrKind(CellKind::Text, CellFlag::kColumnBreak);
    Paragraph(left, u"next\n");
    LayOut(left);
    EXPECT_EQ(left.paragraphs()->count(), 1);
    ASSERT_EQ(right.paragraphs()->count(), 1);
    EXPECT_EQ(Utf8(*right.paragraphs()->first()), "next|");
}

TEST_F(LineLayoutTest, EveryCharacterStaysOnceInOrderAndASecondPassChangesNothing) {
    const std::u16string paragraphs[] = {
        u"The quick brown fox jumps over the lazy dog again and again.\n",
        u"\tTabbed\tcolumns\tof\twords\tthat\trun\tpast\tthe\tline.\n",
        u"中文字符测试中文字符测试 mixed with Latin words and spaces   \n",
        u"Averyveryverylongwordthatcannotfitononeline and then more.\n",
    };
    FrameNode& frame = Frame(kLineWidth);
    std::u16string all;
    for (const std::u16string& text : paragraphs) {
        Paragraph(frame, text);
        all += text;
    }
    LayOut(frame);
    EXPECT_EQ(FlowText(frame), all);

    auto snapshot = [&] {
        std::vector<Line> lines;
        for (const ParagraphNode* node = frame.paragraphs()->first(); node; node = node->nextInFlow())
            lines.push_back({Utf8(*node), node->lineBottom, CellX(*node)});
        return lines;
    };
    const std::vector<Line> first = snapshot();
    EXPECT_GT(first.size(), 8u);
    for (const Line& line : first)
        EXPECT_LE(line.x.back(), kLineWidth + 3 * kCharWidth) << line.text;
    LayOut(frame);
    const std::vector<Line> second = snapshot();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(second[i] == first[i]) << first[i].text << " / " << second[i].text;
}

// A text shape lets its last three cells run up to 25 twips past its width, where a page body breaks.
TEST_F(LineLayoutTest, AShapeLetsItsLastCellsOverflowALittle) {
    const struct {
        FrameKind kind;
        int32_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {FrameKind::TextBox, 975, {"abcdefghij|"}},
        {FrameKind::TextBox, 974, {"abcdefghi", "j|"}},
        {FrameKind::Body, 975, {"abcdefghi", "j|"}},
    };
    for (const auto& c : cases) {
        SetUp();
        FrameNode& frame = Frame(c.width, 5000, c.kind);
        ParaProps props;
        props.alignFlags = kBreakAnywhere;
        Paragraph(frame, u"abcdefghij\n", props);
        LayOut(frame);
        EXPECT_EQ(Lines(frame), c.lines) << int(c.kind) << " " << c.width;
        TearDown();
    }
}

// A paragraph with a hanging indent: its first line's tab stops at the hanging position, and a full
// line that starts with a form feed puts every later cell at the line's end.
TEST_F(LineLayoutTest, AFirstLineTabStopsAtTheHangingIndentAndAFormFeedFillsItsLine) {
    FrameNode& frame = Frame(kLineWidth);
    ParaProps hanging;
    hanging.leftIndent = 200;
    hanging.firstIndent = -300;
    ParagraphNode& item = Paragraph(frame, u"a\tb\n", hanging);
    ParaProps plain;
    plain.alignFlags = kBreakAnywhere;
    ParagraphNode& feed = Paragraph(frame, u"\fcccccccccccc\n", plain);
    LayOut(frame);
    EXPECT_EQ(CellX(item), (std::vector<int32_t>{200, 300, 500, 600}));
    std::vector<int32_t> atTheEnd(10, kLineWidth);
    atTheEnd[0] = 0;
    EXPECT_EQ(CellX(feed), atTheEnd);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// Text in a shape that does not wrap runs on in one line past the shape's width; the same text in a
// shape that wraps breaks at its width.
TEST_F(LineLayoutTest, TextThatDoesNotWrapRunsPastItsShape) {
    for (const bool wraps : {true, false}) {
        FrameNode& box = Frame(1000, 5000, FrameKind::TextBox);
        box.setTextWraps(wraps);
        Paragraph(box, u"aaaa bbbb cccc\n");
        LayOut(box);
        const std::vector<std::string> lines = Lines(box);
        if (wraps)
            EXPECT_EQ(lines, (std::vector<std::string>{"aaaa bbbb ", "cccc|"}));
        else
            EXPECT_EQ(lines, (std::vector<std::string>{"aaaa bbbb cccc|"}));
    }
}

}  // namespace
}  // namespace kx::test
