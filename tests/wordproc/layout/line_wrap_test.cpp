// Lines around floating objects: the free segments of a band, text that fills both sides of a
// picture, a line that moves past an obstacle in one step, and a node that keeps asking to be laid
// out again.
#include "wordproc/layout/line_wrap.h"

#include <gtest/gtest.h>

#include "wordproc/layout/fill_lines.h"
#include "wordproc/layout/line_fixture.h"
#include "wordproc/layout/text_wrap.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_defaults.h"

namespace kx::test {
namespace {

constexpr uint8_t kWrapAround = 0x10;      // FrameNode::flags0, wrap mode 1
constexpr uint8_t kTopAndBottom = 0x20;    // FrameNode::flags0, wrap mode 2
constexpr uint8_t kInline = 0x01;          // FrameNode::flags1
constexpr uint8_t kOverflowWidens = 0x10;  // FrameNode::flags3

class LineWrapTest : public LineLayoutTest {
  protected:
    // A left-aligned paragraph of `text` in the frame, laid out beside a picture that the text wraps
    // round, 800 to 1200 twips across its first line.
    ParagraphNode& BesideAPicture(FrameNode& frame, std::u16string_view text) {
        ParaProps props;
        props.alignFlags = 0;
        ParagraphNode& node = Paragraph(frame, text, props);
        Floating(node, FrameKind::Shape, {800, 0, 1200, 250}, kWrapAround);
        LayOut(frame);
        return node;
    }

    // A floating frame of the kind that its anchor puts over rect (on the page), anchored by a cell at
    // the start of the node.
    FrameNode& Floating(ParagraphNode& node, FrameKind kind, Rect rect, uint8_t flags0, uint8_t flags1 = 0) {
        auto frame = std::make_unique<FrameNode>(kind);
        frame->setId(document->newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), kind));
        frame->rect = rect;
        // Placed from the page's corner, the frame stands where its anchor puts it.
        frame->horzOffset = rect.left;
        frame->vertOffset = rect.top;
        frame->flags0 = flags0;
        frame->flags1 = flags1;
        frame->page = &page();
        FrameNode& f = *frame;
        CharCell anchor = CharCell::make(0, 0, CellKind::Anchor, 0);
        anchor.setAnchor(document.get(), frame.release());
        node.cells().insertAt(0, anchor);
        return f;
    }

    // A floating table of one row, 1000 twips wide and no taller than a line, anchored at the start of
    // the node; its one cell's text anchors a wrapped shape over shapeRect.
    void ShortTableUnderAShape(ParagraphNode& node, Rect shapeRect) {
        static constexpr Rect kTableRect{0, 0, 1000, 150};
        FrameNode& table = Floating(node, FrameKind::Table, kTableRect, kWrapAround);
        auto* row = new TableRow(table.table(), 1);
        table.table()->appendRow(row);
        const Rect cellRect = kTableRect;
        row->firstCell->createContentFrame(document.get(), &page(), &cellRect, nullptr);
        row->firstCell->frame()->rect = cellRect;
        FrameNode& cell = *row->firstCell->frame();
        ParagraphNode& cellText = cell.firstParagraph() ? *cell.firstParagraph() : Paragraph(cell, u"x");
        Floating(cellText, FrameKind::Shape, shapeRect, kWrapAround);
    }
};

TEST_F(LineWrapTest, ObstaclesLeaveTheSegmentsBesideThemWiderThan380Twips) {
    WpDeviceMetrics& metrics = LineMetrics();
    struct Case {
        const char* name;
        std::vector<Rect> obstacles;
        std::vector<LineSegment> segments;
    };
    const Case cases[] = {
        {"a picture in the middle leaves two", {{800, 0, 1200, 100}}, {{0, 800}, {1200, 2000}}},
        {"a gap of 380 or less beside it is not used", {{380, 0, 1000, 100}}, {{1000, 2000}}},
        {"two pictures leave three",
         {{500, 0, 900, 100}, {1300, 0, 1500, 100}},
         {{0, 500}, {900, 1300}, {1500, 2000}}},
        {"an obstacle across the band leaves none", {{-10, 0, 2010, 100}}, {}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.obstacles.size(); ++i)
            metrics.segmentRects[i] = c.obstacles[i];
        const int32_t count = ComputeLineSegments(int32_t(c.obstacles.size()), 0, 2000);
        std::vector<LineSegment> got(metrics.lineSegments, metrics.lineSegments + count);
        ASSERT_EQ(got.size(), c.segments.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.segments[i].start) << c.name;
            EXPECT_EQ(got[i].end, c.segments[i].end) << c.name;
        }
    }
}

TEST_F(LineWrapTest, TextFlowsOnBothSidesOfAWrappedPicture) {
    FrameNode& frame = Frame(2000);
    ParagraphNode& node = BesideAPicture(frame, u"abcdefghijklmnopqrstuvwxyz\n");
    // The anchor, then a..h left of the picture and i..p right of it; the rest below the picture.
    ASSERT_EQ(node.charCount(), 17);
    EXPECT_EQ(node.lineArray.count(), 1);
    EXPECT_EQ(node.lineArray.at(0), 9u);
    EXPECT_EQ(node.cellX.at(9), 1200u);
    const ParagraphNode* below = frame.paragraphs()->next(&node);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(Utf8(*below), "qrstuvwxyz|");
    EXPECT_EQ(below->lineArray.count(), 0);
}

// Text that reaches the picture goes on beyond it from the start of its word, as a line breaks
// between words: the word is not cut in two by the picture.
TEST_F(LineWrapTest, AWordThatReachesAWrappedPictureGoesOnWholeBeyondIt) {
    FrameNode& frame = Frame(2000);
    ParagraphNode& node = BesideAPicture(frame, u"abc defgh ij\n");
    // The anchor and "abc " left of the picture; "defgh ij" right of it.
    EXPECT_EQ(Utf8(node).substr(1), "abc defgh ij|");
    ASSERT_EQ(node.lineArray.count(), 1);
    EXPECT_EQ(node.lineArray.at(0), 5u);
    EXPECT_EQ(node.cellX.at(5), 1200u);
}

// Vertical text runs down from the frame's top, its first line at the right edge: a picture in that
// line's band splits it above and below the picture, as a picture across a horizontal line does, the

// A field (a link's text) is never cut: one that does not fit left of the picture goes on whole to
// the right of it, on the same line.
TEST_F(LineWrapTest, AFieldThatReachesAWrappedPictureGoesOnWholeBeyondIt) {
    FrameNode& frame = Frame(2000);
    ParaProps props;
    props.alignFlags = 0;
    ParagraphNode& node = Paragraph(frame, u"abcdef{site}\n", props);
    TextAttr field;
    field.kind = CellKind::Field;
    field.cellFlags = CellFlag::kFieldStart;
    node.cells().at(6)->attr = document->textAttrTable.intern(field);
    field.cellFlags = CellFlag::kCountsAsText;
    for (int i = 7; i <= 10; ++i)
        node.cells().at(i)->attr = document->textAttrTable.intern(field);
    field.cellFlags = CellFlag::kFieldEnd;
    node.cells().at(11)->attr = document->textAttrTable.intern(field);
    node.cells().at(6)->unit = node.cells().at(11)->unit = 1;
    Floating(node, FrameKind::Shape, {800, 0, 1200, 250}, kWrapAround);
    LayOut(frame);
    // The anchor and a..f left of the picture, the whole field right of it.
    EXPECT_EQ(Utf8(node).substr(1), std::string("abcdef") + char(1) + "site" + char(1) + "|");
    ASSERT_EQ(node.lineArray.count(), 1);
    EXPECT_EQ(node.lineArray.at(0), 7u);
    EXPECT_EQ(node.cellX.at(7), 1200u);
}
// next line to the left as well while it meets the picture.
TEST_F(LineWrapTest, VerticalTextFlowsAboveAndBelowAWrappedPicture) {
    FrameNode& frame = Frame(1000, 2000);
    frame.direction = TextDirection::Vertical;
    ParaProps props;
    props.alignFlags = 0;
    ParagraphNode& node = Paragraph(frame, u"abcdefghijklmnopqrstuvwxyz\n", props);
    Floating(node, FrameKind::Shape, {600, 800, 1000, 1200}, kWrapAround);
    LayOut(frame);
    // Glyphs stand 200 twips tall: a..d above the picture, e..h below it, the rest in the next line.
    EXPECT_EQ(CellX(node), (std::vector<int32_t>{0, 0, 200, 400, 600, 1200, 1400, 1600, 1800}));
    ASSERT_EQ(node.lineArray.count(), 1);
    EXPECT_EQ(node.lineArray.at(0), 5u) << "the second segment starts at e";
    const ParagraphNode* next = frame.paragraphs()->next(&node);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Utf8(*next), "ijklmnop");
    EXPECT_EQ(CellX(*next), (std::vector<int32_t>{0, 200, 400, 600, 1200, 1400, 1600, 1800}));
}

TEST_F(LineWrapTest, ABlockedLineMovesPastTheObstacleInOneStep) {
    // A growing text box and an object that no text may stand beside, as tall as the tallest cell.
    constexpr int32_t kObstacleBottom = 168380000;
    FrameNode& box = Frame(1000, 1000, FrameKind::TextBox);
    box.flags3 |= kOverflowWidens;
    ParagraphNode& node = Paragraph(box, u"text\n");
    Floating(node, FrameKind::Shape, {0, 0, 1000, kObstacleBottom}, kTopAndBottom);
    LayOut(box);
    EXPECT_EQ(node.lineBottom - node.lineAbove, kObstacleBottom);
    EXPECT_EQ(FlowText(box).substr(1), u"text\n");
}

// A blocked line goes down to the first 100-twip step at which some segment of its band is free:
// beside the taller of two pictures once the shorter one ends, and just below a page region that
// no text may stand beside, however tall the line.
TEST_F(LineWrapTest, ABlockedLineStopsAtTheFirstStepWhereItsBandIsFree) {
    {
        SCOPED_TRACE("two pictures side by side");
        FrameNode& body = Frame(2000);
        ParagraphNode& node = Paragraph(body, u"ab\n");
        Floating(node, FrameKind::Shape, {1000, 0, 2000, 5000}, kWrapAround);
        Floating(node, FrameKind::Shape, {0, 0, 1000, 550}, kWrapAround);
        LayOut(body);
        EXPECT_EQ(node.lineBottom - node.lineAbove, 600);
        EXPECT_EQ(CellX(node)[2], 0);
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("a page region across the band");
        FrameNode& body = Frame(2000);
        ParagraphNode& node = Paragraph(body, u"ab\n");
        FrameNode region(FrameKind::Header);
        region.setId(document->newFrameId());
        region.rect = {0, 0, 2000, 150};
        region.flags0 = kTopAndBottom;
        page().movedFrameList().addOrUpdate(region);
        LayOut(body);
        EXPECT_EQ(node.lineBottom - node.lineAbove, 200);
    }
}

TEST_F(LineWrapTest, ALineWhoseRestartsAreUsedUpIsCommittedAsItStands) {
    // The line pulls the start of the next node, which brings an anchor: the node asks to be laid
    // out again so that the object is measured, unless its restarts are used up.
    for (const bool lastRound : {false, true}) {
        SetUp();
        FrameNode& body = Frame(1000);
        ParagraphNode& line = Paragraph(body, u"x");
        ParagraphNode& next = Paragraph(body, u"yz\n");
        Floating(next, FrameKind::Shape, {0, 0, 100, 100}, 0);
        LineLayoutState state(&measurer);
        ASSERT_TRUE(state.beginNode(document.get(), &page(), &body, &line));
        ASSERT_TRUE(state.prepareNode());
        ASSERT_EQ(state.placeLine(), LineStatus::Done);
        state.snapshotNode();
        state.commitAsIs = lastRound ? 1 : 0;
        EXPECT_EQ(FillParagraphLines(state, true), lastRound ? LineStatus::Done : LineStatus::Restart);
        EXPECT_EQ(FlowText(body).size(), 5u);
        if (lastRound) {
            EXPECT_EQ(state.finishLine(true), LineStatus::Done);
        }
        TearDown();
    }
}

// Word lays a square-wrapped picture that may not overlap others and reaches over an earlier one
// from its left beside that one: the picture is placed there and the text beside them starts
// further right. Pictures that may overlap, and those of other documents, stay where they are.
TEST_F(LineWrapTest, InAWordDocumentAPictureThatMayNotOverlapMovesBesideTheOneItReachesOver) {
    struct Case {
        const char* name;
        bool word;
        bool mayOverlap;
        int32_t textAfter;
        int32_t pictureLeft;
    };
    const Case cases[] = {
        {"other document", false, false, 1300, 1000},
        {"Word document, overlap allowed", true, true, 1300, 1000},
        {"Word document, no overlap", true, false, 1500, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.word) document->optionBits[2] |= WpDocument::kFromWordReader;
        FrameNode& frame = Frame(2000);
        ParaProps props;
        props.alignFlags = 0;
        ParagraphNode& node = Paragraph(frame, u"abcdefghijklmnopqrstuvwxyz\n", props);
        FrameNode& later = Floating(node, FrameKind::Shape, {1000, 0, 1300, 250}, kWrapAround);
        later.setAllowsOverlap(c.mayOverlap);
        Floating(node, FrameKind::Shape, {800, 0, 1200, 250}, kWrapAround);
        LayOut(frame);
        ASSERT_EQ(node.lineArray.count(), 1);
        const int32_t second = int32_t(node.lineArray.at(0));
        EXPECT_EQ(node.cellX.at(second), uint32_t(c.textAfter));
        EXPECT_EQ(later.rect.left, c.pictureLeft);
        EXPECT_EQ(later.rect.right - later.rect.left, 300);
        // The moved rectangle is the one cached in the frame; a frame left in place caches none.
        if (c.pictureLeft != 1000) {
            EXPECT_EQ(later.extraRect.left, later.rect.left);
            EXPECT_EQ(later.extraRect.right, later.rect.right);
        } else {
            EXPECT_TRUE(RectIsEmpty(later.extraRect));
        }
        TearDown();
    }
}

// The lines after the one that moved a picture beside another keep clear of it where it now
// stands, also below the other picture.
TEST_F(LineWrapTest, LinesBelowAMovedPictureKeepClearOfWhereItStands) {
    document->optionBits[2] |= WpDocument::kFromWordReader;
    FrameNode& frame = Frame(2000);
    ParaProps props;
    props.alignFlags = 0;
    ParagraphNode& node = Paragraph(frame, u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n", props);
    FrameNode& later = Floating(node, FrameKind::Shape, {1000, 0, 1300, 1000}, kWrapAround);
    later.setAllowsOverlap(false);
    Floating(node, FrameKind::Shape, {800, 0, 1200, 250}, kWrapAround);
    LayOut(frame);
    ASSERT_EQ(later.rect.left, 1200);
    int beside = 0;
    for (const ParagraphNode* p = frame.paragraphs()->next(&node); p; p = p->nextInFlow()) {
        if (p->lineBottom - p->lineAbove >= later.rect.bottom) break;
        ++beside;
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const int32_t x = int32_t(p->cellX.at(i));
            if (p->charAt(i)->unit == 10) continue;
            EXPECT_TRUE(x + kCharWidth <= later.rect.left || x >= later.rect.right)
                << Utf8(*p) << " cell " << i << " at " << x;
        }
    }
    EXPECT_GT(beside, 1);
}

// In a Word document the lines of a later paragraph beside a picture at the column's left edge
// record how far it reaches into them, their wrap indent; their text starts beside the picture
// once, and a picture placed from the paragraph's column starts beside it too.
TEST_F(LineWrapTest, APictureAtTheLineStartGivesTheLinesOfLaterParagraphsTheirWrapIndent) {
    constexpr uint8_t kColumnAnchor = 2;
    document->optionBits[2] |= WpDocument::kFromWordReader;
    FrameNode& frame = Frame(2000);
    ParaProps props;
    props.alignFlags = 0;
    ParagraphNode& first = Paragraph(frame, u"ab\n", props);
    Floating(first, FrameKind::Shape, {0, 0, 500, 1000}, kWrapAround);
    ParagraphNode& second = Paragraph(frame, u"cdefghijklmnopqrstuvwxyz\n", props);
    // Below the first picture, placed across from the paragraph's column.
    FrameNode& placed = Floating(second, FrameKind::Shape, {0, 1200, 300, 1400}, kWrapAround);
    placed.horzAnchor = kColumnAnchor;
    placed.horzOffset = 0;
    LayOut(frame);
    EXPECT_EQ(first.leftX, 0) << "a picture anchored in the paragraph itself gives it no indent";
    EXPECT_EQ(Utf8(first).substr(1), "ab|");
    EXPECT_EQ(CellX(first)[1], 500);
    ASSERT_TRUE(second.charAt(0)->isAnchor());
    EXPECT_EQ(second.leftX, 500);
    EXPECT_EQ(CellX(second)[1], 500) << "the text stands beside the picture once";
    EXPECT_EQ(placed.rect.left, 500);
    EXPECT_EQ(placed.rect.top, 1200);
}

// The wrap indent follows the last obstacle that starts within it: a narrower picture after a wider
// one at the line start sets it to its own right edge.
TEST_F(LineWrapTest, TheLastPictureAtTheLineStartSetsTheWrapIndent) {
    document->optionBits[2] |= WpDocument::kFromWordReader;
    FrameNode& frame = Frame(2000);
    ParagraphNode& first = Paragraph(frame, u"ab\n");
    Floating(first, FrameKind::Shape, {0, 0, 300, 1000}, kWrapAround);
    Floating(first, FrameKind::Shape, {0, 0, 500, 1000}, kWrapAround);
    first.setFlag(ParaFlagNumber::HoldsAnchors, 1);
    ParagraphNode& second = Paragraph(frame, u"cd\n");
    const int count = CollectWrapObstacles(document.get(), &frame, &second, {0, 300, 2000, 540}, 0,
                                           WrapCollectMode::Beside);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(second.leftX, 300);
}

// In a Word document a line below a floating table no taller than a line, beside the wrapped frame
// that its first cell anchors, wraps around that frame.
TEST_F(LineWrapTest, ALineBelowAShortWordTableWrapsAroundTheFrameOverIt) {
    document->optionBits[2] |= WpDocument::kFromWordReader;
    FrameNode& body = Frame(4000);
    ParaProps props;
    props.alignFlags = 0;
    ShortTableUnderAShape(Paragraph(body, u"ab\n", props), {0, 0, 2500, 2000});
    ParagraphNode& below = Paragraph(body, u"cdefgh\n", props);
    LayOut(body);
    ASSERT_GE(below.lineBottom - below.lineAbove - below.lineBelow, 150) << "the line stands below the table";
    EXPECT_GE(CellX(below)[0], 2500) << "the line keeps clear of the frame over the table";
}

// In a Word document a floating table no taller than a line keeps clear the wrapped frame that its
// first cell anchors, where that frame's anchor puts it, together with itself.
TEST_F(LineWrapTest, AWordTableNoTallerThanALineKeepsTheFrameOverItClear) {
    for (const bool word : {false, true}) {
        SCOPED_TRACE(word);
        SetUp();
        if (word) document->optionBits[2] |= WpDocument::kFromWordReader;
        FrameNode& body = Frame(4000);
        ParagraphNode& line = Paragraph(body, u"ab\n");
        ShortTableUnderAShape(line, {2000, 0, 2500, 400});
        // A band below the table, beside the frame over it.
        const int count = CollectWrapObstacles(document.get(), &body, &line, {0, 200, 4000, 440}, 0,
                                               WrapCollectMode::Beside);
        ASSERT_EQ(count, word ? 1 : 0);
        if (word) {
            EXPECT_EQ(LineMetrics().segmentRects[0], (Rect{0, 0, 2500, 400}));
        }
        TearDown();
    }
}

// In-line objects with a wrap side whose line reaches down into a later line keep that line clear
// beside them, as far as their side distances reach.
TEST_F(LineWrapTest, AnObjectOfALineAboveThatReachesDownIsKeptClear) {
    constexpr uint8_t kWrapSide = 0x40;  // FrameNode::flags0 bits 6-7
    for (const int32_t below : {0, 400}) {
        SCOPED_TRACE(below);
        SetUp();
        FrameNode& frame = Frame(2000);
        ParagraphNode& above = Paragraph(frame, u"ab\n");
        FrameNode& object = Floating(above, FrameKind::Shape, {0, 0, 600, 700}, kWrapSide, kInline);
        object.distRight = 100;
        above.setFlag(ParaFlagNumber::HoldsAnchors, 1);
        above.lineBottom = 300, above.lineAbove = 300, above.lineBelow = below;
        ParagraphNode& line = Paragraph(frame, u"cd\n");
        const int count = CollectWrapObstacles(document.get(), &frame, &line, {0, 300, 2000, 600}, 0,
                                               WrapCollectMode::Beside);
        ASSERT_EQ(count, below > 0 ? 1 : 0);
        if (count) {
            EXPECT_EQ(LineMetrics().segmentRects[0].right, 700);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// An in-line object stands on its line's base at its place in the text. In a Word document the line
// drawn round it took room on the line as well, so the object stands half that width in from the
// room's left and bottom edges.
TEST_F(LineWrapTest, AnInlineObjectStandsOnTheLineHalfItsOutlineIn) {
    constexpr uint8_t kInlineObject = 0x01;  // FrameNode::flags1
    const struct {
        const char* name;
        bool word;
        int32_t lineWidth;  // 0: no line drawn
        int32_t inset;
    } cases[] = {
        {"a picture without a line", true, 0, 0},
        {"a shape with a line in a Word document", true, 40, 20},
        {"the same shape in another document", false, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.word) document->optionBits[2] |= WpDocument::kFromWordReader;
        FrameNode& frame = Frame(3000);
        ParaProps props;
        props.alignFlags = 0;
        props.spacingRule = SpacingRule::Additive;  // no space added to the line
        props.lineSpacing = 0;
        ParagraphNode& node = Paragraph(frame, u"ab\n", props);
        FrameNode& object = Floating(node, FrameKind::Shape, {0, 0, 600, 600}, 0, kInlineObject);
        object.setShape(ShapeFactory(1, object.rect, 0, 0));
        object.shape()->line().width = c.lineWidth;
        object.shape()->line().lineState = c.lineWidth > 0 ? 0 : kLineOff;
        LayOut(frame);
        EXPECT_EQ(object.rect.left, c.inset);
        EXPECT_EQ(object.rect.bottom, node.lineBottom - c.inset);
        EXPECT_EQ(object.rect.bottom - object.rect.top, 600);
        TearDown();
    }
}

}  // namespace
}  // namespace kx::test
