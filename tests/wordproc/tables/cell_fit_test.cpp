#include <gtest/gtest.h>

#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "support/engine_job.h"
#include "table_fixture.h"
#include "wordproc/layout/text_frame_fit.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/relayout_after_change.h"
#include "wordproc/tables/cell_height.h"
#include "wordproc/tables/table_layout_context.h"
#include "wordproc/tables/table_layout_queue.h"

namespace kx {
namespace {

using test::kBodyTop;
using test::kLine;

class CellFitTest : public test::TableFixture {
  protected:
    void SetUp() override {
        TableFixture::SetUp();
        MakePages(1);
    }
    TableCell* CellAt(FrameNode* table, int r, int c) { return table->table()->rowAt(r)->cellAt(c); }
    void Pass() { LayoutPendingTables(TableLayoutQueue::of(doc()), doc()); }
};

TEST_F(CellFitTest, NeededHeightCountsTextInsetsAndMinimum) {
    const struct {
        int lines;
        int32_t inset;
        int32_t minHeight;
        MergeState merge;
        int32_t needed;
    } cases[] = {
        {0, 0, 0, MergeState::None, 20},                  // an empty cell still takes the smallest height
        {1, 80, 600, MergeState::None, 600},              // text of 400 with insets: the minimum wins
        {3, 80, 600, MergeState::None, 3 * kLine + 160},  // 880: the text wins
        {1, 80, 600, MergeState::First, kLine + 160},     // a merged cell's minimum holds for the merge
    };
    for (const auto& [lines, inset, minHeight, merge, needed] : cases) {
        FrameNode* table = MakeTable(page(), 1, 1, kBodyTop, 300, {lines});
        TableCell* cell = CellAt(table, 0, 0);
        cell->frame()->textRect = {0, inset, 0, inset};
        cell->minHeight = minHeight;
        cell->mergeState = merge;
        const int32_t before = cell->bottom();
        EXPECT_EQ(tables::neededHeight(&doc(), &page(), table, cell->frame(), true), needed)
            << lines << " " << minHeight;
        EXPECT_EQ(cell->bottom(), before);  // the measuring height is taken back
    }
}

TEST_F(CellFitTest, ACellBeyondTheMeasuringHeightCannotBeMeasuredAndKeepsItsHeight) {
    FrameNode* table = MakeTable(page(), 2, 2, kBodyTop, 300, {5, 1});
    table->flags1 &= ~3;  // not positioned in the text: its frame's bottom counts
    table->rect.bottom = kMeasuringCellHeight;
    TableCell* cell = CellAt(table, 0, 0);
    EXPECT_EQ(tables::neededHeight(&doc(), &page(), table, cell->frame(), true), kCellNotMeasurable);
    Pass();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(CellAt(table, r, c)->height(), 300) << r << c;
}

TEST_F(CellFitTest, RowsGrowToTheirTallestCellAndShrinkToIt) {
    // Row 0: one cell needs 4 lines; row 1: every cell needs one line under a 100 minimum; row 2
    // keeps its 300.
    FrameNode* table = MakeTable(page(), 3, 3, kBodyTop, 300, {1, 1, 1}, {0, 100, 300});
    TableCell* tall = CellAt(table, 0, 1);
    for (int k = 0; k < 3; ++k)
        AddLine(*tall->frame(), u"more");
    Pass();
    const int32_t rowTops[] = {kBodyTop, kBodyTop + 4 * kLine, kBodyTop + 5 * kLine};
    const int32_t rowBottoms[] = {kBodyTop + 4 * kLine, kBodyTop + 5 * kLine, kBodyTop + 5 * kLine + 300};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(CellAt(table, r, c)->top(), rowTops[r]) << r << c;
            EXPECT_EQ(CellAt(table, r, c)->bottom(), rowBottoms[r]) << r << c;
        }
    EXPECT_EQ(table->rect.bottom, rowBottoms[2]);
}

TEST_F(CellFitTest, AFiveHundredRowTableFitsRowByRowWithTheRowsBelowMovedOnce) {
    constexpr int kRows = 500;
    std::vector<int> lines(kRows);
    for (int r = 0; r < kRows; ++r)
        lines[r] = 1 + r % 3;
    FrameNode* table = MakeTable(page(), kRows, 2, 0, 100, lines, std::vector<int32_t>(kRows, 0));
    Pass();
    int32_t y = 0;
    int r = 0;
    for (TableRow* row = table->table()->firstRow; row; row = row->next, ++r)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            ASSERT_EQ(cell->top(), y) << r;
            ASSERT_EQ(cell->height(), lines[r] * kLine) << r;
            if (!cell->next) y = cell->bottom();
        }
    EXPECT_EQ(table->rect.bottom, y);
}

// A cell stretched over two rows (a vertical merge as the readers make it) follows both of the
// lines it spans as the rows beside it grow.
TEST_F(CellFitTest, ACellOverTwoRowsFollowsTheRowsBesideIt) {
    FrameNode* table = MakeTable(page(), 4, 2, kBodyTop, 300, {1, 1, 1, 1});
    CellAt(table, 0, 0)->setBottom(kBodyTop + 600);
    TableRow* second = table->table()->rowAt(1);
    TableCell* covered = second->firstCell;
    second->removeCell(covered);
    delete covered;
    AddLine(*CellAt(table, 0, 1)->frame(), u"two");
    for (int k = 0; k < 2; ++k)
        AddLine(*CellAt(table, 1, 0)->frame(), u"three");
    Pass();
    EXPECT_EQ(CellAt(table, 0, 1)->bottom(), kBodyTop + 2 * kLine);
    EXPECT_EQ(CellAt(table, 1, 0)->top(), kBodyTop + 2 * kLine);
    EXPECT_EQ(CellAt(table, 1, 0)->bottom(), kBodyTop + 5 * kLine);
    EXPECT_EQ(CellAt(table, 0, 0)->bottom(), kBodyTop + 5 * kLine);
    EXPECT_EQ(CellAt(table, 2, 0)->top(), kBodyTop + 5 * kLine);
    EXPECT_EQ(CellAt(table, 3, 1)->bottom(), kBodyTop + 5 * kLine + 600);
    EXPECT_EQ(table->rect.bottom, kBodyTop + 5 * kLine + 600);
}

// A cancel at any step of the pass leaves every row where the rows above it end (the offset the
// rows below were owed is paid on the way out), and the next pass finishes the fitting.
TEST_F(CellFitTest, ACancelAtAnyStepLeavesTheRowsWhole) {
    constexpr int kRows = 60;
    std::vector<int> lines(kRows);
    for (int r = 0; r < kRows; ++r)
        lines[r] = 1 + r % 4;
    int cancelled = 0;
    for (uint32_t n = 1; n < 3 * kRows; n += 5) {
        TearDown();
        SetUp();
        FrameNode* table = MakeTable(page(), kRows, 2, 0, 100, lines, std::vector<int32_t>(kRows, 0));
        int code = 0;
        test::RunAsJob([&] {
            CancelAtYield(n);
            zem_try([&] { Pass(); }, [&](int c) { code = c; });
        });
        cancelled += code != 0;
        int32_t y = 0;
        for (TableRow* row = table->table()->firstRow; row; row = row->next) {
            for (TableCell* cell = row->firstCell; cell; cell = cell->next)
                ASSERT_EQ(cell->top(), y) << "cancelled at step " << n;
            y = row->firstCell->bottom();
        }
        EXPECT_EQ(table->rect.bottom, y) << n;
        table->flags3 &= ~0x40;  // handled again by the next pass
        Pass();
        int r = 0;
        for (TableRow* row = table->table()->firstRow; row; row = row->next, ++r)
            ASSERT_EQ(row->firstCell->height(), lines[r] * kLine) << n;
    }
    EXPECT_GT(cancelled, 10);
}

// A table nested in a cell makes that cell taller when it grows, and the walk out through nested
// tables stops at the model's nesting limit, even when a document nests a table in itself.
TEST_F(CellFitTest, NestedTablesGrowTheirCellsOutToTheLimit) {
    FrameNode* outer = MakeTable(page(), 2, 1, kBodyTop, 300, {1, 1}, {0, 0});
    FrameNode* inner = MakeTable(page(), 1, 1, kBodyTop, 300, {6}, {0});
    FrameNode& holder = *CellAt(outer, 0, 0)->frame();
    AnchorAt(*inner, *holder.firstParagraph());
    Pass();
    EXPECT_EQ(inner->extentY(false, false), 6 * kLine);
    EXPECT_EQ(CellAt(outer, 0, 0)->height(), 6 * kLine);
    EXPECT_EQ(CellAt(outer, 1, 0)->top(), CellAt(outer, 0, 0)->bottom());

    FrameNode* looped = MakeTable(page(), 1, 1, kBodyTop, 300, {1}, {0});
    AnchorAt(*looped, *CellAt(looped, 0, 0)->frame()->firstParagraph());
    const int before = layout.passes;
    Pass();
    TableLayoutQueue::of(doc()).fitAnchorChain(doc(), looped);
    EXPECT_LT(layout.passes - before, 4 * kMaxNestingDepth);
}

TEST_F(CellFitTest, ATableInATextBoxLaysTheBoxOutAgain) {
    auto box = std::make_unique<FrameNode>(FrameKind::TextBox);
    box->setId(doc().newFrameId());
    box->setContent(FrameNode::createContent(box.get(), FrameKind::TextBox));
    box->page = &page();
    box->rect = {0, 0, 4000, 4000};
    ParagraphNode& line = AddLine(*box, u"box");
    FrameNode& boxFrame = *box;
    doc().pageFrames.insertOrdered(box.release(), kAppendOrderKey);
    FrameNode* table = MakeTable(page(), 1, 1, 0, 300, {4}, {0});
    AnchorAt(*table, line);
    Pass();
    EXPECT_EQ(table->extentY(false, false), 4 * kLine);
    EXPECT_EQ(boxFrame.firstParagraph()->lineAbove, 4 * kLine);  // the box's line followed its table
}

TEST_F(CellFitTest, ARowLineInsideATallCellKeepsItsGap) {
    // Column 0 holds one cell over both rows; shrinking row 0's line may not bring it nearer than
    // kMinRowLineGap to the tall cell's bottom.
    FrameNode* table = MakeTable(page(), 2, 2, 0, 1000, {1, 1}, {0, 0});
    TableCell* tall = CellAt(table, 0, 0);
    tall->setBottom(2000);
    TableRow* second = table->table()->rowAt(1);
    TableCell* gone = second->firstCell;
    second->removeCell(gone);
    delete gone;
    TableLayoutContext context;
    ASSERT_TRUE(context.prepare(&doc(), tall->frame()));
    EXPECT_EQ(context.rowSlack(false, nullptr), 1000 - kMinRowLineGap);
}

// Typing into a cell whose row has no room: the overflow grows the row and moves the rows below.
TEST_F(CellFitTest, AnOverflowingCellGrowsItsRowAndMovesTheRowsBelow) {
    FrameNode* table = MakeTable(page(), 3, 2, kBodyTop, 300, {1, 1, 1}, {0, 0, 0});
    TableCell* cell = CellAt(table, 0, 1);
    for (int k = 0; k < 2; ++k)
        AddLine(*cell->frame(), u"typed");
    TableLayoutContext context;
    ASSERT_TRUE(context.prepare(&doc(), cell->frame()));
    ASSERT_TRUE(context.findCellPosition());
    EXPECT_EQ(context.rowIndex, 0);
    EXPECT_EQ(context.columnIndex, 1);
    const int32_t overflow = context.cellOverflow();
    EXPECT_EQ(overflow, 3 * kLine - 300);
    context.applyHeightChange(cell->bottom(), overflow, 0, 0, 0);
    EXPECT_EQ(CellAt(table, 0, 0)->height(), 3 * kLine);
    EXPECT_EQ(CellAt(table, 1, 0)->top(), kBodyTop + 3 * kLine);
    EXPECT_EQ(CellAt(table, 2, 1)->bottom(), kBodyTop + 3 * kLine + 600);
    EXPECT_EQ(table->rect.bottom, kBodyTop + 3 * kLine + 600);
    EXPECT_EQ(context.cellOverflow(), -1);
}

// Deleting text: the row's line rises by the slack its cells leave, the cells ending on it shrink
// and those starting on it reach up to it.
TEST_F(CellFitTest, ACellWithRoomToSpareRaisesItsRowLine) {
    FrameNode* table = MakeTable(page(), 2, 2, kBodyTop, 1000, {1, 1}, {0, 0});
    TableCell* cell = CellAt(table, 0, 1);
    TableLayoutContext context;
    ASSERT_TRUE(context.prepare(&doc(), cell->frame()));
    const int32_t shrink = -context.cellSlack(nullptr);
    ASSERT_GT(shrink, 0);
    const int32_t line = cell->bottom();
    context.applyHeightChange(line, 0, 0, 0, shrink);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(CellAt(table, 0, c)->bottom(), line - shrink) << c;
        EXPECT_EQ(CellAt(table, 1, c)->top(), line - shrink) << c;
        EXPECT_EQ(CellAt(table, 1, c)->bottom(), line + 1000) << c;
    }
}

// A row of a table positioned by its anchor changes height: its anchor's text moves, and the next body
// pass without a page limit runs only to the page after the one being laid out, within the pages
// there are.
TEST_F(CellFitTest, ARowChangeInAPositionedTableBoundsTheNextBodyPass) {
    MakePages(3);
    for (const auto& [on, target] : {std::pair{1, 2}, std::pair{3, 3}}) {
        // A row with room to spare: relaying out its cell shrinks it.
        FrameNode* table = MakeTable(page(on), 1, 2, kBodyTop, 1000, {1}, {0});
        AnchorAt(*table, AddLine(Body(on), u"", false));
        FrameNode& cellFrame = *CellAt(table, 0, 1)->frame();
        const int32_t height = CellAt(table, 0, 1)->height();
        doc().layoutTargetPage = 0;
        doc().pendingLayoutPage = 0;
        doc().currentLayoutPage = on;
        RelayoutTableCell(&doc(), &cellFrame, cellFrame.firstParagraph(), cellFrame.lastParagraph(), 0, 0);
        ASSERT_LT(CellAt(table, 0, 1)->height(), height) << on;
        // The page is left for the next pass, or taken by the anchor's own relayout, which then owes
        // layout from it.
        EXPECT_EQ(doc().layoutTargetPage ? doc().layoutTargetPage : doc().pendingLayoutPage, target) << on;
    }
}

// A Word table cell aligned to its bottom holds a picture in line with its text that hangs below its
// line: the picture counts as the cell's content, so that it ends at the cell's bottom; one taller
// than the cell leaves the text at the top.
TEST_F(CellFitTest, ABottomAlignedWordCellAlignsAPictureHangingBelowItsLine) {
    doc().optionBits[2] |= WpDocument::kFromWordReader;
    constexpr int32_t kRowHeight = 3000;
    for (const int32_t reach : {2 * kLine, 2 * kRowHeight}) {
        FrameNode* table = MakeTable(page(), 1, 1, kBodyTop, kRowHeight, {1});
        FrameNode& cell = *CellAt(table, 0, 0)->frame();
        cell.setVerticalAlign(2);
        ParagraphNode& line = *cell.firstParagraph();
        auto* picture = new FrameNode(FrameKind::Shape);
        picture->setId(doc().newFrameId());
        picture->page = &page();
        picture->flags1 |= 1;  // in line with the text
        doc().floatingFrames.insertOrdered(picture, kAppendOrderKey);
        ASSERT_TRUE(picture->attachToAnchor(&line, 0));
        line.setFlag(ParaFlagNumber::NeedsLayout, 0);  // laid out with the picture in it
        line.setFlag(ParaFlagNumber::CellXValid, 1);
        const int32_t top = cell.rect.top + line.lineBottom - line.lineAbove;
        picture->rect = {cell.rect.left, top, cell.rect.left + 500, top + reach};
        AlignFrameTextVertically(&doc(), &cell, true);
        const int32_t textTop = cell.rect.top + line.lineBottom - line.lineAbove;
        if (reach < kRowHeight) {
            EXPECT_EQ(picture->rect.bottom, cell.rect.bottom - cell.textRect.bottom);
            EXPECT_EQ(textTop, picture->rect.top);
        } else {
            EXPECT_EQ(textTop, cell.rect.top + cell.textRect.top);
        }
    }
}

}  // namespace
}  // namespace kx
