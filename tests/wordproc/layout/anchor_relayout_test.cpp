// The text around a positioned frame's anchor laid out again: a cell's row fitted to its text, and
// frames anchored in the text of other positioned frames relaid in turn.
#include <gtest/gtest.h>

#include "wordproc/layout/line_fixture.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/relayout.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/tables/table_fixture.h"

namespace kx::test {
namespace {

class AnchorRelayoutTest : public TableFixture {
  protected:
    void SetUp() override {
        TableFixture::SetUp();
        gWpDefaults = &defaults;
        gWpDeviceMetrics = &metrics;
        UseCharMeasurer(&measurer);
        MakePages(1);
    }
    void TearDown() override {
        TableFixture::TearDown();
        UseCharMeasurer(nullptr);
        gWpDefaults = nullptr;
        gWpDeviceMetrics = nullptr;
    }

    // A text box on page 1 positioned by its anchor, at the given cell of the paragraph, holding
    // one line of text; the n-th box stands beside the ones before it.
    FrameNode& Box(ParagraphNode& anchor, int32_t index = 0) {
        constexpr int32_t kBoxWidth = 1500;
        const int32_t left = kPageWidth / 2 + boxes++ * kBoxWidth;
        auto frame = std::make_unique<FrameNode>(FrameKind::TextBox);
        frame->setId(doc().newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::TextBox));
        frame->rect = {left, kBodyTop, left + kBoxWidth, kBodyTop + 2000};
        frame->page = &page();
        frame->flags1 = static_cast<uint8_t>((frame->flags1 & ~3) | 1);
        FrameNode& box = *frame;
        doc().floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
        box.paragraphs()->clear();
        AddLine(box, u"box");
        EXPECT_TRUE(box.attachToAnchor(&anchor, index));
        return box;
    }
    // The frame's first line, which holds the anchor of the frame laid out in it.
    static void MarkForLayout(FrameNode& frame) {
        frame.firstParagraph()->setFlag(ParaFlagNumber::NeedsLayout, 1);
    }
    static bool LaidOut(const FrameNode& frame) { return !frame.firstParagraph()->needsLayout(); }

    int boxes = 0;
    FixedAdvanceMeasurer measurer;
    WpDefaults defaults;
    WpDeviceMetrics metrics;
};

// Text typed into a cell that anchors a frame: the row grows to the text through the layout, and
// the row below moves down by as much.
TEST_F(AnchorRelayoutTest, ACellAnchoringAFrameGrowsItsRowWithItsText) {
    FrameNode* table = MakeTable(page(), 2, 2, kBodyTop, 300, {1, 1});
    AnchorAt(*table, AddLine(Body(1), u"", false));
    TableCell& cell = *table->table()->rowAt(0)->cellAt(0);
    TableCell& below = *table->table()->rowAt(1)->cellAt(0);
    FrameNode& box = Box(*cell.frame()->firstParagraph(), 1);
    const int32_t belowTop = below.top();
    for (int k = 0; k < 6; ++k)
        AddLine(*cell.frame(), u"typed text");
    RelayoutAtAnchor(&doc(), &box, false);

    const ParagraphNode* last = cell.frame()->lastParagraph();
    ASSERT_FALSE(last->isParked());
    const int32_t grown = cell.bottom() - (kBodyTop + 300);
    EXPECT_GT(grown, 0);
    EXPECT_GE(cell.frame()->rect.bottom - cell.frame()->rect.top, last->lineBottom);
    EXPECT_EQ(table->table()->rowAt(0)->cellAt(1)->bottom(), cell.bottom()) << "the whole row";
    EXPECT_EQ(below.top(), belowTop + grown);
    EXPECT_EQ(table->rect.bottom, below.bottom());
}

// A box anchored in another box's text: laying out around it lays out the outer box's text, and
// then the body text around the outer box's own anchor.
TEST_F(AnchorRelayoutTest, AFrameAnchoredInAPositionedFrameRelaysBoth) {
    ParagraphNode& line = AddLine(Body(1), u"body text");
    FrameNode& outer = Box(line);
    FrameNode& inner = Box(*outer.firstParagraph());
    MarkForLayout(Body(1));
    MarkForLayout(outer);
    RelayoutAtAnchor(&doc(), &inner, false);
    EXPECT_TRUE(LaidOut(outer));
    EXPECT_TRUE(LaidOut(Body(1)));
}

// Frames anchored in each other's text, as a damaged file may have them, relay each other until
// the nesting limit ends the chain.
TEST_F(AnchorRelayoutTest, AChainOfAnchorsEndsAtTheNestingLimit) {
    ParagraphNode& line = AddLine(Body(1), u"body text");
    FrameNode& first = Box(line);
    FrameNode& second = Box(*first.firstParagraph());
    // The first box now hangs on the second's text, which hangs on the first's.
    ASSERT_TRUE(first.attachToAnchor(second.firstParagraph(), 0));
    MarkForLayout(first);
    MarkForLayout(second);
    RelayoutAtAnchor(&doc(), &first, false);
    EXPECT_TRUE(LaidOut(first));
    EXPECT_TRUE(LaidOut(second));
}

}  // namespace
}  // namespace kx::test
