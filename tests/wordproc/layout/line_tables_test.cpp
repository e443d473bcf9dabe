// Lines that anchor tables: a table taller than the room left is cut at the page end, and its rest
// goes on in the next line, on the next page.
#include <gtest/gtest.h>

#include "wordproc/layout/line_fixture.h"
#include "wordproc/model/cursor.h"
#include "wordproc/tables/table_fixture.h"

namespace kx::test {
namespace {

class LineTableTest : public TableFixture {
  protected:
    // Lays the flow out from the page's first node, node after node.
    void LayOutFrom(ParagraphNode* node) {
        FixedAdvanceMeasurer measurer;
        for (int steps = 0; node && steps < 100; ++steps) {
            LineLayoutState state(&measurer);
            if (LayoutParagraph(state, &doc(), node, {}) == LineStatus::Failed) break;
            node = node->nextInFlow();
        }
    }
    // A second body frame beside the page's first, with an empty list.
    FrameNode& Column(WpPage& on) {
        auto column = std::make_unique<FrameNode>(FrameKind::Body);
        column->setId(doc().newFrameId());
        column->setContent(FrameNode::createContent(column.get(), FrameKind::Body));
        column->rect = {kPageWidth, kBodyTop, 2 * kPageWidth, kPageEnd};
        column->page = &on;
        FrameNode& made = *column;
        on.bodyFrames.insertOrdered(column.release(), kAppendOrderKey);
        return made;
    }
};

TEST_F(LineTableTest, AnInlineTableTallerThanTheRoomIsCutAtThePageEndAndGoesOnOnTheNextPage) {
    constexpr int kRows = 40;
    FrameNode* table = TableOnPages(2, kRows, 480);
    ASSERT_GT(table->rect.bottom, kPageEnd);
    LayOutFrom(Body(1).firstParagraph());

    EXPECT_LE(table->rect.bottom, kPageEnd);
    FrameNode* rest = nullptr;
    for (const ParagraphNode* p = Body(2).firstParagraph(); p && !rest; p = p->next)
        for (int32_t i = 0; i < p->charCount() && !rest; ++i)
            if (FrameNode* f = p->charAt(i)->isAnchor() ? p->charAt(i)->frameById(&doc()) : nullptr)
                if (f->isTable() && f->table()->tableKey == table->table()->tableKey) rest = f;
    ASSERT_NE(rest, nullptr);
    EXPECT_FALSE(RowsOf(*rest->table()).empty());
    EXPECT_EQ(RowsOf(*table->table()).size() + RowsOf(*rest->table()).size(), size_t(kRows));
    EXPECT_EQ(RowsOf(*table->table()).size(), size_t((kPageEnd - kBodyTop) / 480));
}

// The insertion point after the table's anchor goes with the rows that moved on: find and selection
// go on from the continuation's anchor on the next page, not from a place the rows have left.
TEST_F(LineTableTest, TheCursorAfterACutTableFollowsItsRestToTheNextPage) {
    FrameNode* table = TableOnPages(2, 40, 480);
    ParagraphNode* line = table->anchorParagraph;
    WpCursor& cursor = *doc().cursor;
    cursor.setPosition(line, 1, WpCursor::Placed);
    ASSERT_EQ(cursor.paragraph, line);
    ASSERT_EQ(cursor.index, 1);
    LayOutFrom(Body(1).firstParagraph());

    ASSERT_LE(table->rect.bottom, kPageEnd);
    ASSERT_NE(cursor.paragraph, line) << "the cursor stayed where the rows were";
    ASSERT_NE(cursor.paragraph, nullptr);
    EXPECT_EQ(cursor.paragraph->page(), &page(2));
    const CharCell* before = cursor.paragraph->charAt(cursor.index - 1);
    ASSERT_NE(before, nullptr);
    const FrameNode* rest = before->isAnchor() ? before->frameById(&doc()) : nullptr;
    ASSERT_NE(rest, nullptr) << "the cursor stands just after the continuation's anchor";
    EXPECT_EQ(rest->table()->tableKey, table->table()->tableKey);
}

// A table given below its line is moved up to it, frame and rows together: cutting measures the
// frame, and rows left behind would be drawn where the frame is not.
TEST_F(LineTableTest, AnInlineTableMovesToItsLineWithItsRows) {
    FrameNode* table = TableOnPages(2, 40, 480);
    TableFrame::moveBy(&doc(), *table, 0, 1000);
    table->rect.top += 1000;
    table->rect.bottom += 1000;
    LayOutFrom(Body(1).firstParagraph());

    const Rect& first = table->table()->firstCell()->frame()->rect;
    EXPECT_EQ(first.top, table->rect.top);
    EXPECT_GE(table->rect.top, kBodyTop);
    EXPECT_LT(table->rect.top, kBodyTop + 480);
    EXPECT_LE(table->rect.bottom, kPageEnd);
    EXPECT_EQ(RowsOf(*table->table()).back()->firstCell->frame()->rect.bottom, table->rect.bottom);
}

// A piece left with no rows taller than the room gives up its anchor, the piece above taking its
// place; its line keeps its text, and a line that held nothing else stays, empty.
TEST_F(LineTableTest, AnInlinePieceWithoutRowsLosesItsAnchorAndItsLineStays) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text);
        SetUp();
        FrameNode* table = TableOnPages(2, 40, 480);
        ParagraphNode* line = table->anchorParagraph;
        if (text) {
            line->cells().append({0, u'a'});
            line->cells().append({0, kParagraphMarkUnit});
        }
        while (TableRow* row = table->table()->firstRow) {
            table->table()->removeRow(row);
            delete row;
        }
        ASSERT_GT(table->rect.bottom, kPageEnd);
        LayOutFrom(Body(1).firstParagraph());

        EXPECT_EQ(TableFrameCount(), 0);
        EXPECT_EQ(Body(1).firstParagraph(), line);
        EXPECT_EQ(line->charCount(), text ? 2 : 0) << "only the anchor went";
        EXPECT_EQ(TextOf(*line), text ? u"a" : u"");
        TearDown();
    }
}

TEST_F(LineTableTest, ThePiecesJoinAgainWhenTheLineHasRoomForThemAll) {
    constexpr int kRows = 40;
    FrameNode* table = TableOnPages(2, kRows, 480);
    LayOutFrom(Body(1).firstParagraph());
    ASSERT_LT(RowsOf(*table->table()).size(), size_t(kRows));

    Body(1).rect.bottom = kBodyTop + 2 * kBodyHeight;
    LayOutFrom(Body(1).firstParagraph());
    EXPECT_EQ(RowsOf(*table->table()).size(), size_t(kRows));
    EXPECT_EQ(TableFrameCount(), 1);
}

// A kept piece whose rest stays on the next page, after a column that has room: the text of that
// page's first column moves up into it, and the column it left keeps no list rather than an empty one.
TEST_F(LineTableTest, TheTextAfterAKeptPieceMovesIntoTheNextColumnAndItsFrameKeepsNoList) {
    FrameNode* table = TableOnPages(2, 40, 480);
    // More lines than a column holds: the page keeps some of them after the others move up.
    FrameNode& lastColumn = Column(page(2));
    for (int n = 0; n < 2 * kBodyHeight / kLine; ++n)
        AddLine(lastColumn, u"b");
    LayOutFrom(Body(1).firstParagraph());
    ASSERT_LT(RowsOf(*table->table()).size(), size_t(40));
    ParagraphNode* rest = Body(2).firstParagraph();
    ASSERT_NE(rest, nullptr);

    FrameNode& left = Body(2);
    FrameNode& next = Column(page(1));
    FixedAdvanceMeasurer measurer;
    LineLayoutState state(&measurer);
    ASSERT_NE(LayoutParagraph(state, &doc(), Body(1).firstParagraph(), {}), LineStatus::Failed);

    EXPECT_EQ(next.firstParagraph(), rest);
    EXPECT_EQ(left.paragraphs(), nullptr) << "the emptied list stays with the column it left";
    EXPECT_NE(lastColumn.firstParagraph(), nullptr);
}

TEST_F(LineTableTest, ACellKeepsHalfOfItsBordersClearAndNothingForASideThatDrawsNothing) {
    MakePages(1);
    FrameNode* table = MakeTable(page(1), 1, 1, kBodyTop, 480);
    TableCell& cell = *table->table()->firstRow->firstCell;
    FrameNode& frame = *cell.frame();
    const struct {
        uint32_t left, right;
        int32_t clearLeft, clearRight;
    } cases[] = {
        {0, 0, 0, 0},
        {40, 60, 20, 30},
        {0xFFFFFFFF, 0xFFFFFFFF, 0, 0},
        {0xFFFFFFFF, 60, 0, 30},
    };
    for (const auto& [left, right, clearLeft, clearRight] : cases) {
        cell.borders.sides[0].width = left;
        cell.borders.sides[2].width = right;
        LineLayoutState state;
        ASSERT_TRUE(state.beginNode(&doc(), &page(1), &frame, frame.firstParagraph()));
        ASSERT_TRUE(state.computeTextBox());
        const int32_t inner = frame.rect.right - frame.rect.left - frame.textRect.left - frame.textRect.right;
        EXPECT_EQ(state.textLeft, frame.textRect.left + clearLeft) << left;
        EXPECT_EQ(state.textWidth, std::max(1, inner - clearLeft - clearRight)) << left;
    }
}

}  // namespace
}  // namespace kx::test
