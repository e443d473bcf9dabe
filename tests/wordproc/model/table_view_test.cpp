// The view's and the cursor's table operations: a floating frame over a one-line table, moving a
// table with its rows, and the current table following the cursor.
#include <gtest/gtest.h>

#include "tree_fixture.h"
#include "wordproc/layout/floating_table_anchor.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/tables/table_pieces.h"

namespace kx {
namespace {

class TableViewTest : public test::TreeTest {
  protected:
    // A one-row table on the page whose first cell opens with the anchor of a wrapped text box that
    // stands at (3000, 2000) on the page.
    void BuildLineTable(int32_t rowHeight) {
        auto owned = Table(1, 2, 1000, rowHeight);
        table = owned.get();
        table->page = &page();
        document->floatingFrames.insertOrdered(owned.release(), kAppendOrderKey);
        ParagraphNode* cellText = FirstCellFrame()->firstParagraph();
        if (!cellText) {
            FirstCellFrame()->paragraphs()->append(Paragraph(u"x").release());
            cellText = FirstCellFrame()->firstParagraph();
        }
        auto box = Frame(FrameKind::TextBox, {0, 0, 500, 400});
        box->flags0 |= 0x10;  // text wraps around it
        box->horzOffset = 3000;
        box->vertOffset = 2000;
        floating = &Anchor(std::move(box), *cellText, 0);
    }

    FrameNode* FirstCellFrame() const { return table->table()->firstCell()->frame(); }

    FrameNode* table = nullptr;
    FrameNode* floating = nullptr;
};

TEST_F(TableViewTest, AOneLineTableTakesInTheWrappedFrameItsFirstCellAnchors) {
    BuildLineTable(150);
    Rect bounds = table->rect;
    ASSERT_TRUE(AddFloatingTableAnchor(document.get(), *table, bounds));
    EXPECT_EQ(bounds, (Rect{0, 0, 3500, 2400}));

    // The same frame placed inline is part of the line, and one with no wrap stands aside.
    floating->flags1 |= 0x01;
    Rect inlineBounds = table->rect;
    EXPECT_FALSE(AddFloatingTableAnchor(document.get(), *table, inlineBounds));
    EXPECT_EQ(inlineBounds, table->rect);
    floating->flags1 &= static_cast<uint8_t>(~0x03);
    floating->flags0 &= static_cast<uint8_t>(~0x30);
    Rect unwrappedBounds = table->rect;
    EXPECT_FALSE(AddFloatingTableAnchor(document.get(), *table, unwrappedBounds));
    EXPECT_EQ(unwrappedBounds, table->rect);
}

TEST_F(TableViewTest, ATallerTableOrOneWithoutCellTextAddsNoFloatingFrame) {
    BuildLineTable(200);
    Rect bounds = table->rect;
    EXPECT_FALSE(AddFloatingTableAnchor(document.get(), *table, bounds));

    BuildLineTable(150);
    FirstCellFrame()->paragraphs()->clear();
    EXPECT_FALSE(AddFloatingTableAnchor(document.get(), *table, bounds));
    // A frame that is no table never has a first cell.
    EXPECT_FALSE(AddFloatingTableAnchor(document.get(), *floating, bounds));
}

TEST_F(TableViewTest, MovingATableMovesItsFrameAndEveryCell) {
    auto owned = Table(2, 2);
    FrameNode& moved = *owned;
    moved.page = &page();
    document->floatingFrames.insertOrdered(owned.release(), kAppendOrderKey);
    const TableCell* last = moved.table()->rowAt(1)->firstCell->next;

    ASSERT_TRUE(TableFrame::moveTable(document.get(), moved, 100, -50));
    EXPECT_EQ(moved.rect, (Rect{100, -50, 2100, 550}));
    EXPECT_EQ(moved.table()->firstCell()->frame()->rect, (Rect{100, -50, 1100, 250}));
    EXPECT_EQ(last->frame()->rect, (Rect{1100, 250, 2100, 550}));

    FrameNode& text = Body(page(), {u"text"});
    const Rect before = text.rect;
    EXPECT_FALSE(TableFrame::moveTable(document.get(), text, 100, 100));
    EXPECT_EQ(text.rect, before);
    FrameNode empty(FrameKind::Table);
    EXPECT_FALSE(TableFrame::moveTable(document.get(), empty, 100, 100));
}

TEST_F(TableViewTest, TheTableLayoutFollowsTheCursorIntoAndOutOfCells) {
    auto owned = Table(1, 2);
    FrameNode& tableFrame = *owned;
    tableFrame.page = &page();
    tableFrame.table()->tableKey = 7;
    document->floatingFrames.insertOrdered(owned.release(), kAppendOrderKey);
    FrameNode& cellFrame = *tableFrame.table()->firstCell()->frame();
    if (!cellFrame.firstParagraph()) cellFrame.paragraphs()->append(Paragraph(u"cell").release());
    FrameNode& text = Body(page(), {u"text"});

    WpCurrentTable* current = &document->view->currentTable;
    WpCursor& cursor = *document->cursor;
    cursor.setPosition(cellFrame.firstParagraph(), 0, WpCursor::Placed, /*syncTable=*/true);
    EXPECT_EQ(current->table, tableFrame.table());
    EXPECT_EQ(current->key, 7);

    // Moving within the same cell leaves the current table alone; a cleared one is found again.
    current->setCurrent(9, &tableFrame);
    cursor.setPosition(cellFrame.firstParagraph(), 1, WpCursor::Placed, /*syncTable=*/true);
    EXPECT_EQ(current->key, 9);
    current->clearCurrent();
    cursor.setPosition(cellFrame.firstParagraph(), 0, WpCursor::Placed, /*syncTable=*/true);
    EXPECT_EQ(current->table, tableFrame.table());

    // Without the request the current table stays what it had.
    cursor.setPosition(text.firstParagraph(), 0, WpCursor::Placed);
    EXPECT_EQ(current->table, tableFrame.table());
    cursor.syncTable();
    EXPECT_EQ(current->table, nullptr);
    EXPECT_EQ(current->key, -1);
}

}  // namespace
}  // namespace kx
