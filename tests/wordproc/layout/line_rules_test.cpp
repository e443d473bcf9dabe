// The break rules on their own, and the alignment of finished lines.
#include <gtest/gtest.h>

#include "wordproc/layout/line_break_rules.h"
#include "wordproc/layout/line_fixture.h"

namespace kx::test {
namespace {

// Both indices count cells from 0, and the break falls before the cell they name. For "ab.cd" a
// candidate of 2 would start the next line with the full stop; the expected 1 keeps "a" and sends
// "b." on.
struct RuleCase {
    const char* name;
    std::u16string_view text;
    int32_t candidate;
    int32_t expected;
};

// Runs a single rule without laying out a line. The rule comes in as a function pointer, so the
// list rules and the word rule share the same setup, and the candidate is given by hand instead of
// coming from an overflow.
class BreakRulesTest : public LineLayoutTest {
  protected:
    // The state of a line over the text, begun but not filled.
    int32_t Apply(int32_t (*rule)(const LineLayoutState&, int32_t), std::u16string_view text,
                  int32_t candidate, uint8_t alignFlags = 0x40) {
        FrameNode& frame = Frame(1000);
        ParaProps props;
        props.alignFlags = alignFlags;
        ParagraphNode& node = Paragraph(frame, text, props);
        LineLayoutState state(&measurer);
        // A fatal assertion needs a function that returns void, so a failed start is only recorded
        // here and the rule still runs.
        EXPECT_TRUE(state.beginNode(document.get(), &page(), &frame, &node));
        return rule(state, candidate);
    }
};

TEST_F(BreakRulesTest, NotAtLineStartAndEndListsMoveTheBreakButLeaveACellOnTheLine) {
    const RuleCase cases[] = {
        {"a full stop takes the letter before it along", u"ab.cd", 2, 1},
        {"an opening bracket goes to the next line", u"a(bc", 2, 1},
        {"one letter and a line of dots keeps the break", u"a......", 4, 4},
        {"a line of dots from its start keeps the break", u".......", 3, 3},
        {"opening brackets from the line start keep the break", u"((((", 2, 2},
        {"a break before an ordinary letter stays", u"abc de", 4, 4},
    };
    for (const RuleCase& c : cases) {
        // Apply adds a frame to the page on each call, so every case begins with a new document.
        // The test's own TearDown then finds the pointer already empty, which does no harm.
        SetUp();
        const int32_t b = Apply(ApplyLineBreakRules, c.text, c.candidate);
        EXPECT_EQ(b, c.expected) << c.name;
        // A break at 0 would leave the line without a cell. "((((" shows the limit: no earlier
        // place is allowed, so the candidate 2 stands.
        EXPECT_GE(b, 1) << c.name;
        TearDown();
    }
}

// The rule looks back from the candidate for a place to break and returns the candidate itself
// when the word fills the line from its start. In "well-known" candidate 8 goes back to 5, just
// after the hyphen; in "กกิก" candidate 2 is the mark, so the break moves to 1 and the base goes
// with it.
TEST_F(BreakRulesTest, WordBreaksFollowTheScript) {
    const RuleCase cases[] = {
        {"after a hyphen", u"well-known", 8, 5},
        {"after the space before the word", u"ab cdefg", 6, 3},
        {"a break on a tab stays at the tab", u"ab\tcd", 2, 2},
        {"a Cyrillic word goes whole after its space", u"15 април", 6, 3},
        {"a Greek word after a Latin one", u"ab γδεζ", 5, 3},
        {"a Cyrillic word longer than the line breaks where it overflowed", u"септември", 5, 5},
        {"before an Arabic number with its comma", u"ابت ١,٢٣", 7, 4},
        {"a Thai break never separates a mark from its base", u"กกิก", 2, 1},
    };
    for (const RuleCase& c : cases) {
        SetUp();
        EXPECT_EQ(Apply(FindWordBreak, c.text, c.candidate), c.expected) << c.name;
        TearDown();
    }
}

TEST_F(BreakRulesTest, SpacesAndTheLineEndHangPastAFullLine) {
    FrameNode& frame = Frame(1000);
    ParagraphNode& node = Paragraph(frame, u"a  \nb c");
    // Cells 1 to 3 are two spaces and the paragraph mark, and the count stops after the mark
    // although text follows.
    EXPECT_EQ(CountHangingCells(*node.chars, 1, true), 3);
    EXPECT_EQ(CountHangingCells(*node.chars, 0, true), 0);
    EXPECT_EQ(CountHangingCells(*node.chars, 5, true), 1);
    // Index 7 is one past the last cell, and must count nothing instead of reading beyond the
    // text.
    EXPECT_EQ(CountHangingCells(*node.chars, 7, true), 0);
}

// The expected x values cover every cell that stays in the first node, including a hanging space
// or a paragraph mark, whose advance is 0.
struct AlignCase {
    const char* name;
    uint8_t alignment;
    int32_t width;
    std::u16string_view text;
    std::vector<int32_t> firstLineX;
};

// The room to share out is the width less the text without its hanging space. In the justify case
// "a b c d" takes 700 of 710 twips, so the cells after the three spaces move by 4, 7 and 10, and
// the hanging space lands at 710.
TEST_F(LineLayoutTest, AlignsTheCellsOfALineInItsSegment) {
    const AlignCase cases[] = {
        {"right: the last character ends at the segment end", 1, 1000, u"abc\n", {700, 800, 900, 1000}},
        {"centre: an odd room of 7 shifts by 3", 2, 307, u"abc\n", {3, 103, 203, 303}},
        {"justify: 10 twips over 3 spaces give 4, 3 and 3",
         3,
         710,
         u"a b c d eeeeeee\n",
         {0, 100, 204, 304, 407, 507, 610, 710}},
        {"justify leaves the last line of a paragraph alone",
         3,
         1000,
         u"a b c\n",
         {0, 100, 200, 300, 400, 500}},
        {"distribute: 5 twips over 4 cells move them by 2, 4 and 5", 6, 405, u"abcd", {0, 102, 204, 305}},
        {"distribute with no gap leaves a single cell", 6, 500, u"a", {0}},
    };
    for (const AlignCase& c : cases) {
        SetUp();
        FrameNode& frame = Frame(c.width);
        ParaProps props;
        // The alignment number shares its byte with the 0x40 flag that keeps words whole, so the
        // two are combined.
        props.alignFlags = static_cast<uint8_t>(0x40 | c.alignment);
        ParagraphNode& node = Paragraph(frame, c.text, props);
        LayOut(frame);
        EXPECT_EQ(CellX(node), c.firstLineX) << c.name;
        TearDown();
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// The top of a node's line.
int32_t LineTop(const ParagraphNode& node) {
    // The heights above and below hold no paragraph spacing, so the distance from one line's
    // bottom to the next line's top shows the whole gap.
    return node.lineBottom - node.lineAbove - node.lineBelow;
}

TEST_F(LineLayoutTest, SpaceBetweenParagraphsAndIndentsOfContinuationLines) {
    struct Case {
        const char* name;
        bool wordReader;
        int32_t spaceAfter;
        int32_t spaceBefore;
        int32_t gap;  // between the first paragraph's line and the second's, beyond the line spacing
    };
    // Without the Word flag the gap is the sum, 360 + 240 = 600. With it the gap is the larger of
    // the two: 360 over 240 gives 360, and 120 under 240 gives 120 + 120 = 240.
    const Case cases[] = {
        {"space before and after add up", false, 360, 240, 600},
        {"Word: space before within space after adds nothing", true, 360, 240, 360},
        {"Word: space before beyond space after adds the excess", true, 120, 240, 240},
    };
    for (const Case& c : cases) {
        SetUp();
        // The flag belongs to the document, so it is set after SetUp has made a new one and before
        // layout reads it.
        document->optionBits[2] = c.wordReader ? WpDocument::kFromWordReader : 0;
        FrameNode& frame = Frame(1000);
        ParaProps first;
        first.spaceAfter = c.spaceAfter;
        ParaProps second;
        second.spaceBefore = c.spaceBefore;
        ParagraphNode& a = Paragraph(frame, u"a\n", first);
        ParagraphNode& b = Paragraph(frame, u"b\n", second);
        LayOut(frame);
        // The line spacing of 150 percent adds half of the 200-twip line below it.
        EXPECT_EQ(LineTop(b) - a.lineBottom, 100 + c.gap) << c.name;
        TearDown();
    }

    // The last pass of the loop released the document, and Frame needs one.
    SetUp();
    FrameNode& frame = Frame(1000);
    ParaProps hanging;
    // With a negative first indent the left indent places the first line, at 300, and later lines
    // start 200 further in, at 500. The second word would end far past 1000, so it gives the
    // continuation line that is checked.
    hanging.leftIndent = 300;
    hanging.firstIndent = -200;
    ParagraphNode& first = Paragraph(frame, u"aaaaaaa bbbbbbb\n", hanging);
    LayOut(frame);
    const ParagraphNode* second = frame.paragraphs()->next(&first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first.cellX.at(0), 300u);
    EXPECT_EQ(second->cellX.at(0), 500u);
    // The node that layout makes for the rest of the paragraph must keep the same properties, or
    // its indent would be lost.
    EXPECT_EQ(second->paraIndex, first.paraIndex);
}

TEST_F(LineLayoutTest, SpaceAfterAsLargeAsAnIntHoldsLaysOut) {
    // A damaged file's spacing may reach the int range: the line's band saturates, it does not
    // overflow (the sanitizer build stops on an overflow).
    FrameNode& frame = Frame(1000);
    ParaProps wide;
    wide.spaceAfter = INT32_MAX;
    ParagraphNode& a = Paragraph(frame, u"a\n", wide);
    // The fixture sets no paragraph flags, so this single line is marked here as both the start
    // and the end of its paragraph.
    a.flags40 |= ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
    LayOut(frame);
    // A sum that wrapped round would most likely come out negative; a saturated one stays
    // positive.
    EXPECT_GT(a.lineBottom, 0);
}

// The first pass splits the text into two nodes, and each is then laid out again with a fresh
// state. The first answers Unchanged, while the last node of the flow answers PageFull even though
// its frame is 100000 twips tall, so that status does not by itself mean that room ran out.
TEST_F(LineLayoutTest, ALineLaidOutAgainUnchangedLetsTheDriverSkipAhead) {
    FrameNode& frame = Frame(1000);
    ParagraphNode& first = Paragraph(frame, u"aaaa bbbb cccc dddd\n");
    LayOut(frame);
    ASSERT_NE(frame.paragraphs()->next(&first), nullptr);
    LineLayoutState state(&measurer);
    EXPECT_EQ(LayoutParagraph(state, document.get(), &first, {}), LineStatus::Unchanged);
    ParagraphNode* last = frame.paragraphs()->last();
    LineLayoutState again(&measurer);
    EXPECT_EQ(LayoutParagraph(again, document.get(), last, {}), LineStatus::PageFull);
}

}  // namespace
}  // namespace kx::test
