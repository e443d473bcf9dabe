#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "table_fixture.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/tables/table_cutting.h"
#include "wordproc/tables/table_joining.h"
#include "wordproc/tables/table_layout_queue.h"
#include "wordproc/tables/table_pieces.h"

namespace kx {
namespace {

using test::kBodyHeight;
using test::kBodyTop;
using test::kLine;
using test::kPageEnd;

using TableCutTest = test::TableFixture;

TEST_F(TableCutTest, AFiveHundredRowTableIsCutIntoWholeRowsAndJoinsAgain) {
    constexpr int kRows = 500;
    FrameNode* table = TableOnPages(12, kRows, 300);
    const int32_t key = table->table()->tableKey;
    std::vector<FrameNode*> pieces = CutAcrossPages(table);
    ASSERT_EQ(pieces.size(), 10u);  // 50 rows of 300 on a page of 15000
    int r = 0;
    for (size_t n = 0; n < pieces.size(); ++n) {
        const FrameNode& piece = *pieces[n];
        EXPECT_EQ(piece.table()->tableKey, key);
        EXPECT_GE(piece.rect.top, kBodyTop) << n;
        EXPECT_LE(piece.rect.bottom, kPageEnd) << n;
        int32_t y = piece.rect.top;
        for (const TableRow* row : RowsOf(*piece.table())) {
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next) {
                ASSERT_EQ(cell->mergeState, MergeState::None) << "row " << r << " was split";
                ASSERT_EQ(cell->top(), y) << r;
                ASSERT_EQ(cell->frame()->page, &page(int32_t(n) + 1)) << r;
                ASSERT_EQ(LinesOf(*cell), std::vector<std::u16string>{Label(r, cell->left() / 2000, 0)});
            }
            y += 300;
            ++r;
        }
    }
    EXPECT_EQ(r, kRows);
    EXPECT_EQ(tables::firstPiece(&doc(), pieces.back()), table);
    EXPECT_EQ(tables::lastPiece(&doc(), table), pieces.back());

    // Laid out anew in one long frame, the pieces join into the table again.
    GatherOnFirstPage(pieces, kBodyTop + kRows * 300);
    FrameNode& body = Body(1);
    EXPECT_TRUE(tables::joinPiecesFrom(&doc(), body.firstParagraph(), body.lastParagraph()));
    EXPECT_EQ(TableFrameCount(), 1);
    ASSERT_EQ(table->table()->rowCount(), kRows);
    EXPECT_EQ(table->rect.bottom, kBodyTop + kRows * 300);
    r = 0;
    for (const TableRow* row : RowsOf(*table->table())) {
        ASSERT_EQ(row->firstCell->top(), kBodyTop + 300 * r) << r;
        ASSERT_EQ(row->firstCell->frame()->page, &page(1)) << r;
        ASSERT_EQ(LinesOf(*row->firstCell), std::vector<std::u16string>{Label(r, 0, 0)});
        ++r;
    }
}

TEST_F(TableCutTest, ARowTallerThanAPageIsCutBetweenLinesAndMergesAgain) {
    constexpr int kLines = 100;  // 24,000 twips of text in one cell
    FrameNode* table = TableOnPages(3, 1, 300, {kLines}, {0});
    LayoutPendingTables(TableLayoutQueue::of(doc()), doc());
    ASSERT_EQ(table->rect.bottom, kBodyTop + kLines * kLine);
    std::vector<FrameNode*> pieces = CutAcrossPages(table);
    ASSERT_EQ(pieces.size(), 2u);
    const TableCell* upper = pieces[0]->table()->firstCell();
    const TableCell* lower = pieces[1]->table()->firstCell();
    EXPECT_EQ(upper->mergeState, MergeState::First);
    EXPECT_EQ(lower->mergeState, MergeState::Last);
    EXPECT_EQ(tables::findContinuation(&doc(), upper), lower);
    EXPECT_EQ(tables::findMergeAbove(&doc(), lower), upper);
    EXPECT_LE(pieces[0]->rect.bottom, kPageEnd);
    std::vector<std::u16string> lines = LinesOf(*upper);
    EXPECT_EQ(int(lines.size()), kBodyHeight / kLine);
    for (const std::u16string& line : LinesOf(*lower))
        lines.push_back(line);
    ASSERT_EQ(int(lines.size()), kLines);
    for (int k = 0; k < kLines; ++k)
        ASSERT_EQ(lines[k], Label(0, 0, k));

    EXPECT_GT(tables::joinNextPiece(&doc(), pieces[0], pieces[1]), 0);
    ASSERT_EQ(pieces[0]->table()->rowCount(), 1);
    const TableCell* whole = pieces[0]->table()->firstCell();
    EXPECT_EQ(whole->mergeState, MergeState::None);
    EXPECT_EQ(int(LinesOf(*whole).size()), kLines);
}

TEST_F(TableCutTest, TablesThatMayNotBeCutRunPastThePageEnd) {
    const struct {
        const char* what;
        uint8_t tableFlags;
        int32_t top;
        int32_t rowHeight;
    } cases[] = {
        {"a table that forbids cutting", kUncuttableTable, 0, 300},
        {"a first row whose height does not fit the rest of the page", 0, 10000, 8000},
    };
    for (const auto& [what, tableFlags, top, rowHeight] : cases) {
        SetUp();
        FrameNode* table = TableOnPages(2, 3, rowHeight);
        table->table()->tableFlags = tableFlags;
        tables::moveBy(&doc(), *table->table(), 0, top);
        table->rect.top += top;
        table->rect.bottom += top;
        EXPECT_EQ(CutAcrossPages(table).size(), 1u) << what;
        EXPECT_EQ(table->table()->rowCount(), 3) << what;
        TearDown();
    }
}

// A table nested in a cell and taller than a page is cut first, then the cell around it.
TEST_F(TableCutTest, ANestedTableTallerThanAPageIsCutWithItsCell) {
    constexpr int kNestedRows = 100;
    FrameNode* outer = TableOnPages(4, 2, 300, {1, 1}, {0, 0});
    FrameNode* inner = MakeTable(page(1), kNestedRows, 1, kBodyTop, 300);
    FrameNode& holder = *outer->table()->firstCell()->frame();
    holder.paragraphs()->clear();
    AnchorAt(*inner, AddLine(holder, u""));
    LayoutPendingTables(TableLayoutQueue::of(doc()), doc());
    ASSERT_EQ(outer->table()->firstCell()->height(), kNestedRows * 300);

    std::vector<FrameNode*> pieces = CutAcrossPages(outer, true);
    EXPECT_EQ(pieces.size(), 3u);
    for (const FrameNode* piece : pieces)
        EXPECT_LE(piece->rect.bottom, kPageEnd);
    // Every row of the nested table is in one of its pieces, once and in order.
    std::vector<std::u16string> rows;
    for (FrameNode* piece = inner; piece; piece = tables::adjacentPiece(&doc(), piece, false))
        for (const TableRow* row : RowsOf(*piece->table()))
            rows.push_back(LinesOf(*row->firstCell).front());
    ASSERT_EQ(int(rows.size()), kNestedRows);
    for (int r = 0; r < kNestedRows; ++r)
        ASSERT_EQ(rows[r], Label(r, 0, 0));
}

// An empty table laid out in a cell's line, not cut in pieces, keeps its anchor when the cut
// looks for the nested tables that cross the page end, and the search goes on past it.
TEST_F(TableCutTest, AnEmptyTableInACellLineIsPassedOverByTheCut) {
    MakePages(1);
    FrameNode* outer = MakeTable(page(), 1, 1, kBodyTop, 3000, {1}, {0});
    TableCell& cell = *outer->table()->firstCell();
    cell.flags |= TableCell::kIgnoreMinHeight;
    FrameNode& holder = *cell.frame();
    holder.paragraphs()->clear();
    FrameNode* inlineTable = MakeTable(page(), 1, 1, kBodyTop, 300);
    inlineTable->flags1 = static_cast<uint8_t>(inlineTable->flags1 & ~3);  // laid out with its line
    inlineTable->table()->firstCell()->frame()->paragraphs()->clear();
    ParagraphNode& line = AddLine(holder, u"x");
    AnchorAt(*inlineTable, line);
    layout.layoutContent(&doc(), holder);
    AnchorAt(*MakeTable(page(), 2, 1, kBodyTop, 300), AddLine(holder, u""));

    Vector<Vector<FrameNode*>> groups;
    tables::collectCrossing(&doc(), groups, outer, kBodyTop + 100);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(line.charCount(), 3);
    EXPECT_EQ(TableFrameCount(), 3);
}

// Splitting the cells at a line needs the room of the pieces; when the table's anchor lies in no
// page that room is unknown, and the split must leave every row where it was.
TEST_F(TableCutTest, ASplitWithoutRoomKeepsEveryRow) {
    FrameNode* table = TableOnPages(2, 10, 300, std::vector<int>(10, 1), std::vector<int32_t>(10, 0));
    table->anchorParagraph->ownerFrame()->page = nullptr;
    Vector<TableCell*> crossing;
    const int32_t y = kBodyTop + 4 * 300 + 100;
    tables::cellsCrossing(*table->table(), y, crossing);
    ASSERT_FALSE(crossing.empty());
    bool emptied = false;
    EXPECT_EQ(tables::splitCellsAt(&doc(), *table->table(), nullptr, crossing, y, true, emptied), nullptr);
    EXPECT_EQ(table->table()->rowCount(), 10);
    EXPECT_EQ(table->table()->lastRow()->firstCell->bottom(), kBodyTop + 3000);
}

TEST_F(TableCutTest, PiecesInOneFrameJoinOnlyWhenTheyFit) {
    for (const int32_t frameBottom : {kBodyTop + 6000, kBodyTop + 1000}) {
        SetUp();
        MakePages(1);
        FrameNode* upper = MakeTable(page(), 2, 1, kBodyTop, 300);
        FrameNode* lower = MakeTable(page(), 3, 1, kBodyTop + 600, 300);
        lower->table()->tableKey = upper->table()->tableKey;
        ParagraphNode& line = AddLine(Body(1), u"");
        AnchorAt(*lower, line);
        AnchorAt(*upper, line);
        Body(1).rect.bottom = frameBottom;
        const bool fits = frameBottom >= kBodyTop + 1500;
        EXPECT_EQ(tables::joinPiecesFrom(&doc(), &line, &line), fits);
        EXPECT_EQ(upper->table()->rowCount(), fits ? 5 : 2);
        EXPECT_EQ(TableFrameCount(), fits ? 1 : 2);
        TearDown();
    }
}

TEST_F(TableCutTest, ANewTableFillsItsGridWithWholeCells) {
    MakePages(1);
    const struct {
        Rect rect;
        int32_t rows, columns;
        bool allowEmpty;
        TableCreateStatus status;
        Rect made;
    } cases[] = {
        {{0, 0, 1000, 1000}, 3, 3, false, TableCreateStatus::Made, {0, 0, 999, 999}},
        {{-500, 100, 500, 700}, 2, 1, false, TableCreateStatus::Made, {0, 100, 1000, 700}},
        {{0, 0, 2, 1000}, 1, 3, false, TableCreateStatus::EmptyCells, {}},
        {{0, 0, 2, 1000}, 1, 3, true, TableCreateStatus::Made, {0, 0, 0, 1000}},
        {{0, 0, 1000, 1000}, 0, 0, false, TableCreateStatus::Made, {0, 0, 1000, 1000}},  // a piece
    };
    for (const auto& [rect, rows, columns, allowEmpty, status, made] : cases) {
        TableCreateStatus got = TableCreateStatus::Failed;
        FrameNode* frame = TableFrame::create(
            doc(), &page(), {.rect = rect, .rows = rows, .columns = columns, .allowEmpty = allowEmpty}, &got);
        EXPECT_EQ(got, status) << rows << "x" << columns;
        if (status != TableCreateStatus::Made) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->rect, made);
        EXPECT_EQ(frame->table()->rowCount(), rows);
        if (rows) {
            EXPECT_EQ(frame->table()->lastRow()->lastCell()->bottom(), made.bottom);
        }
    }
}

// Line layout asks whether a piece's first row now fits in the room left above it on the previous
// page: then the piece joins back.
TEST_F(TableCutTest, APieceJoinsBackWhenItsFirstRowFitsTheRoomAbove) {
    FrameNode* table = TableOnPages(2, 60, 300);
    std::vector<FrameNode*> pieces = CutAcrossPages(table);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(tables::rowFitsCheck(&doc(), table, pieces[1], 400), RowFit::Join);
    EXPECT_EQ(tables::rowFitsCheck(&doc(), table, pieces[1], 250), RowFit::KeepWithContent);
    EXPECT_EQ(tables::joinNextPiece(&doc(), table, pieces[1]), 10 * 300);
    EXPECT_EQ(table->table()->rowCount(), 60);
    EXPECT_EQ(table->table()->lastRow()->firstCell->bottom(), kBodyTop + 60 * 300);

    // A piece left with one empty cell is removed with its anchor.
    FrameNode* empty = MakeTable(page(2), 1, 1, kBodyTop, 300);
    empty->table()->tableKey = table->table()->tableKey;
    empty->table()->firstCell()->frame()->paragraphs()->clear();
    empty->table()->firstCell()->minHeight = 0;
    AnchorAt(*empty, *Body(2).firstParagraph());
    const int before = TableFrameCount();
    EXPECT_EQ(tables::rowFitsCheck(&doc(), table, empty, 400), RowFit::Removed);
    EXPECT_EQ(TableFrameCount(), before - 1);

    // So is one that has lost track of its anchor: it is found in the text first.
    FrameNode* unanchored = MakeTable(page(2), 1, 1, kBodyTop, 300);
    unanchored->table()->tableKey = table->table()->tableKey;
    unanchored->table()->firstCell()->frame()->paragraphs()->clear();
    unanchored->table()->firstCell()->minHeight = 0;
    AnchorAt(*unanchored, *Body(2).firstParagraph());
    unanchored->anchorParagraph = nullptr;
    EXPECT_EQ(tables::rowFitsCheck(&doc(), table, unanchored, 400), RowFit::Removed);
    EXPECT_EQ(TableFrameCount(), before - 1);
}

// A piece of one empty cell has no content. Only when its cell ends a vertical merge is that merge
// closed above it (a first cell becomes plain, a middle one the last); a middle part leaves the merge
// as it stands.
TEST_F(TableCutTest, AnEmptyPieceClosesOnlyTheMergeItsCellEnds) {
    const struct {
        MergeState below, above, aboveAfter;
    } cases[] = {{MergeState::Last, MergeState::First, MergeState::None},
                 {MergeState::Last, MergeState::Continues, MergeState::Last},
                 {MergeState::Continues, MergeState::First, MergeState::First}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        MakePages(2);
        FrameNode* upper = MakeTable(page(1), 1, 1, kBodyTop, 300);
        FrameNode* lower = MakeTable(page(2), 1, 1, kBodyTop, 300);
        lower->table()->tableKey = upper->table()->tableKey;
        TableCell& above = *upper->table()->firstCell();
        TableCell& below = *lower->table()->firstCell();
        above.mergeState = c.above;
        below.mergeState = c.below;
        above.frame()->linkId = below.frame()->linkId = above.frame()->id();
        below.frame()->paragraphs()->clear();
        AnchorAt(*upper, AddLine(Body(1), u"", false));
        AnchorAt(*lower, AddLine(Body(2), u""));
        EXPECT_FALSE(tables::pieceHasContent(&doc(), lower));
        EXPECT_EQ(above.mergeState, c.aboveAfter) << int(c.below) << " " << int(c.above);
    }
}

// A removed anchor takes one cell out of its line: a cursor after it moves back by one, and one
// before it keeps its cell.
TEST_F(TableCutTest, ARemovedAnchorMovesOnlyTheCursorsThatStoodAfterIt) {
    const struct { int32_t index, after; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}};
    for (const auto& [index, after] : cases) {
        TearDown();
        SetUp();
        MakePages(1);
        FrameNode* table = MakeTable(page(1), 1, 1, kBodyTop, 300);
        ParagraphNode& line = AddLine(Body(1), u"xa");
        AnchorAt(*table, line, 1);
        ASSERT_EQ(line.charCount(), 4);
        WpCursor& cursor = *doc().cursor;
        cursor.setPosition(&line, index, WpCursor::PlacedWithSecond);
        cursor.paragraph2 = &line;
        cursor.index2 = index;
        tables::removeAnchor(&doc(), &line, 1, nullptr, nullptr, false);
        EXPECT_EQ(TextOf(line), u"xa");
        EXPECT_EQ(cursor.index, after) << index;
        EXPECT_EQ(cursor.index2, after) << index;
    }
}

// A cut whose next line begins with a piece of the same table moves the rows below the cut into that
// piece, in the same frame as on another page, instead of making a piece between them.
TEST_F(TableCutTest, ACutFillsThePieceThatTheNextLineAnchors) {
    MakePages(1);
    FrameNode* table = MakeTable(page(1), 10, 1, kBodyTop, 300);
    FrameNode* piece = MakeTable(page(1), 2, 1, kBodyTop + 3000, 300);
    piece->table()->tableKey = table->table()->tableKey;
    AnchorAt(*table, AddLine(Body(1), u"", false));
    AnchorAt(*piece, AddLine(Body(1), u""));
    ASSERT_EQ(TableFrameCount(), 2);

    TableCutState state{.node = table->anchorParagraph, .bottomLimit = kBodyTop + 1500};
    ASSERT_TRUE(TableLayout::cutPiece(state, &doc(), table, kBodyTop + 1500));
    EXPECT_EQ(TableFrameCount(), 2);
    EXPECT_EQ(table->table()->rowCount(), 5);
    EXPECT_EQ(piece->table()->rowCount(), 7);
    EXPECT_EQ(piece->table()->firstCell()->frame()->firstParagraph()->charAt(0)->unit, u'5');
}

TEST_F(TableCutTest, RemovingAPieceMovesTheCurrentTableToThePieceAbove) {
    FrameNode* table = TableOnPages(3, 120, 300);
    std::vector<FrameNode*> pieces = CutAcrossPages(table);
    ASSERT_EQ(pieces.size(), 3u);
    WpCurrentTable& current = doc().view->currentTable;
    current.setCurrent(table->table()->tableKey, pieces[2]);
    ParagraphNode* line = pieces[2]->anchorParagraph;
    tables::removeAnchor(&doc(), line, 0, pieces[2]->table(), nullptr, false);
    EXPECT_EQ(current.table, pieces[1]->table());
    EXPECT_EQ(TableFrameCount(), 2);
}

TEST_F(TableCutTest, MergingSplitCellsDropsARowLeftWithoutCells) {
    MakePages(1);
    FrameNode* table = MakeTable(page(), 2, 1, kBodyTop, 300, {2, 3});
    TableCell* upper = table->table()->firstCell();
    TableCell* lower = table->table()->rowAt(1)->firstCell;
    upper->mergeState = MergeState::First;
    lower->mergeState = MergeState::Last;
    upper->frame()->linkId = upper->frame()->id();
    lower->frame()->linkId = upper->frame()->id();
    tables::mergeSplitCells(*table->table(), &doc());
    ASSERT_EQ(table->table()->rowCount(), 1);
    EXPECT_EQ(upper->mergeState, MergeState::None);
    EXPECT_EQ(upper->bottom(), kBodyTop + 600);
    EXPECT_EQ(LinesOf(*upper).size(), 5u);
}

// One piece of a table of one cell that holds a one-cell table in its line: its outer cell is a
// part of no cell above (or no part), its nested cell the part (nestedState) of the cut cell whose
// id is mergeId (its own when 0).
struct NestedPartSpec {
    int32_t outerHeight;
    int32_t nestedHeight;
    int nestedLines;
    MergeState outerState = MergeState::None;
    MergeState nestedState = MergeState::First;
    int32_t mergeId = 0;
};
struct NestedPart {
    FrameNode* outer;
    FrameNode* nested;
};

class NestedJoinTest : public test::TableFixture {
  protected:
    NestedPart MakeNested(int32_t pageNumber, const NestedPartSpec& spec) {
        WpPage& on = page(pageNumber);
        FrameNode* outer = MakeTable(on, 1, 1, kBodyTop, spec.outerHeight, {1}, {0});
        FrameNode* nested = MakeTable(on, 1, 1, kBodyTop, spec.nestedHeight, {spec.nestedLines}, {0});
        // Heights as merged: fitting would measure them anew.
        outer->table()->tableFlags |= TableContent::kKeepCellHeights;
        nested->table()->tableFlags |= TableContent::kKeepCellHeights;
        TableCell& outerCell = *outer->table()->firstCell();
        TableCell& nestedCell = *nested->table()->firstCell();
        outerCell.mergeState = spec.outerState;
        outerCell.frame()->linkId = spec.outerState == MergeState::None ? 0 : kNoCellAbove;
        nestedCell.mergeState = spec.nestedState;
        nestedCell.frame()->linkId = spec.mergeId ? spec.mergeId : nestedCell.frame()->id();
        FrameNode& holder = *outerCell.frame();
        holder.paragraphs()->clear();
        AnchorAt(*nested, AddLine(holder, u""));
        layout.layoutContent(&doc(), holder);
        AnchorAt(*outer, AddLine(Body(pageNumber), u""));
        return {outer, nested};
    }
    // The upper piece on page 1, the lower one on page 2 (its nested cell the last part).
    std::pair<NestedPart, NestedPart> MakePieces() {
        MakePages(2);
        const NestedPart upper = MakeNested(1, {.outerHeight = 1000, .nestedHeight = 600, .nestedLines = 2});
        const NestedPart lower =
            MakeNested(2, {.outerHeight = 800,
                           .nestedHeight = 500,
                           .nestedLines = 1,
                           .outerState = MergeState::Last,
                           .nestedState = MergeState::Last,
                           .mergeId = upper.nested->table()->firstCell()->frame()->id()});
        lower.outer->table()->tableKey = upper.outer->table()->tableKey;
        lower.nested->table()->tableKey = upper.nested->table()->tableKey;
        return {upper, lower};
    }
    static constexpr int32_t kNoCellAbove = 99999;
};

// The part of a nested table's cut cell that merges back into the part above leaves its piece
// without rows: that piece goes with its anchor, and the nested table above, with the line that
// carries it, grows by the piece's height. A piece that no longer knows its anchor finds it in the
// text first.
TEST_F(NestedJoinTest, AJoinDropsTheNestedPieceItsMergeEmptied) {
    for (const bool anchorKnown : {true, false}) {
        TearDown();
        SetUp();
        const auto [upper, lower] = MakePieces();
        ParagraphNode& line = *upper.nested->anchorParagraph;
        const int32_t lineBottom = line.lineBottom;
        const int32_t lineAbove = line.lineAbove;
        const int32_t height = upper.nested->extentY(false, false);
        ASSERT_EQ(TableFrameCount(), 4);
        if (!anchorKnown) lower.nested->anchorParagraph = nullptr;

        tables::joinNextPiece(&doc(), upper.outer, lower.outer);
        EXPECT_EQ(TableFrameCount(), 3) << anchorKnown;
        EXPECT_EQ(LinesOf(*upper.nested->table()->firstCell()).size(), 3u) << anchorKnown;
        EXPECT_EQ(upper.nested->extentY(false, false), height + 500) << anchorKnown;
        EXPECT_EQ(line.lineBottom, lineBottom + 500) << anchorKnown;
        EXPECT_EQ(line.lineAbove, lineAbove + 500) << anchorKnown;
    }
}

// The same when the rows of a cut move into the piece below and take back the parts there.
TEST_F(NestedJoinTest, MovingRowsIntoAPieceDropsTheNestedPieceItsMergeEmptied) {
    for (const bool anchorKnown : {true, false}) {
        TearDown();
        SetUp();
        const auto [upper, lower] = MakePieces();
        const int32_t height = upper.nested->extentY(false, false);
        ASSERT_EQ(TableFrameCount(), 4);
        if (!anchorKnown) lower.nested->anchorParagraph = nullptr;

        TableContent& from = *upper.outer->table();
        tables::moveRowsInto(&doc(), lower.outer, from, from.firstRow, true);
        EXPECT_EQ(TableFrameCount(), 3) << anchorKnown;
        EXPECT_EQ(LinesOf(*upper.nested->table()->firstCell()).size(), 3u) << anchorKnown;
        EXPECT_EQ(upper.nested->extentY(false, false), height + 500) << anchorKnown;
    }
}

// A nested table cut again in a cell whose table is already in pieces: its new piece moves into
// the cell's part on the next page, and that part grows to hold it.
TEST_F(TableCutTest, ANestedPieceMovedIntoTheCellBelowIsFittedThere) {
    constexpr int kNestedRows = 100;
    MakePages(2);
    FrameNode* upper = MakeTable(page(1), 1, 1, kBodyTop, kBodyHeight, {1}, {0});
    FrameNode* lower = MakeTable(page(2), 1, 1, kBodyTop, kLine, {1}, {0});
    lower->table()->tableKey = upper->table()->tableKey;
    TableCell& above = *upper->table()->firstCell();
    TableCell& below = *lower->table()->firstCell();
    above.mergeState = MergeState::First;
    below.mergeState = MergeState::Last;
    above.frame()->linkId = above.frame()->id();
    below.frame()->linkId = above.frame()->id();
    FrameNode* inner = MakeTable(page(1), kNestedRows, 1, kBodyTop, 300);
    above.frame()->paragraphs()->clear();
    AnchorAt(*inner, AddLine(*above.frame(), u""));
    AnchorAt(*upper, AddLine(Body(1), u"", false));
    AnchorAt(*lower, AddLine(Body(2), u""));
    layout.layoutContent(&doc(), Body(2));

    TableCutState state{.node = upper->anchorParagraph, .bottomLimit = kPageEnd};
    ASSERT_TRUE(TableLayout::cutPiece(state, &doc(), inner, kPageEnd));
    const FrameNode* piece = tables::adjacentPiece(&doc(), inner, false);
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->anchorParagraph->ownerFrame(), below.frame());
    EXPECT_GE(below.height(), piece->extentY(false, false));
    EXPECT_EQ(lower->anchorParagraph->getFlag(ParaFlagNumber::NeedsLayout), 1);
    EXPECT_EQ(lower->anchorParagraph->lineBottom, 0);
}

}  // namespace
}  // namespace kx
