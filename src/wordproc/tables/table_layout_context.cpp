/*
 * Moves a row line of a table and carries cell frames, nested tables and the table frame along.
 * The context is first bound to a cell, then asked for that cell's slack or overflow, and then
 * given the change to apply. Outside a batch the whole table takes the change at once. Inside one,
 * rows are reached from the top down, and those not yet reached keep old coordinates while a
 * shared running offset records how far they lag. Ending the batch settles that offset and extends
 * the table frame by the accumulated total.
 */
#include "wordproc/tables/table_layout_context.h"

#include <algorithm>

#include "base/checked.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/cell_height.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

// Sums are formed in 64 bits and clamped, so an edge near the end of the 32-bit range stops there
// instead of wrapping.
void Offset(Rect& r, int32_t dx, int32_t dy) {
    r.left = ClampToInt32(int64_t(r.left) + dx);
    r.right = ClampToInt32(int64_t(r.right) + dx);
    r.top = ClampToInt32(int64_t(r.top) + dy);
    r.bottom = ClampToInt32(int64_t(r.bottom) + dy);
}

// Declared ahead because moving a frame, its anchored frames and a table's cells recurse into one
// another.
void MoveFrameTree(WpDocument* document, FrameNode& frame, int32_t dx, int32_t dy, int depth);

// The frames anchored in a text frame's lines move with it; a nested table takes its cells along.
void MoveAnchoredIn(WpDocument* document, const FrameNode& frame, int32_t dx, int32_t dy, int depth) {
    const ParagraphList* list = frame.paragraphs();
    if (!list || !document || depth >= kMaxNestingDepth) return;
    for (const ParagraphNode* p = list->first(); p; p = list->next(p)) {
        if (!p->getFlag(ParaFlagNumber::HoldsAnchors)) continue;
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& c = *p->charAt(i);
            FrameNode* anchored = c.isAnchor() ? c.frameById(document) : nullptr;
            // A frame anchored in its own text is skipped, or it would be shifted again at each
            // level down to the depth limit.
            if (anchored && anchored != &frame) MoveFrameTree(document, *anchored, dx, dy, depth + 1);
        }
    }
}

void MoveTableCells(WpDocument* document, TableContent& table, int32_t dx, int32_t dy, int depth) {
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (FrameNode* f = cell->frame()) MoveFrameTree(document, *f, dx, dy, depth);
}

void MoveFrameTree(WpDocument* document, FrameNode& frame, int32_t dx, int32_t dy, int depth) {
    // A nested table uses up two levels, one for its own frame and one for its cells.
    if (depth > kMaxNestingDepth) return;
    Offset(frame.rect, dx, dy);
    if (TableContent* table = frame.table()) MoveTableCells(document, *table, dx, dy, depth + 1);
    MoveAnchoredIn(document, frame, dx, dy, depth);
}

// The height a cell's laid-out text takes with its insets and floor: what it keeps when its row
// line rises.
int32_t TextNeed(WpDocument* document, const TableCell& cell) {
    const FrameNode* frame = cell.frame();
    if (!frame) return kMinFittedCellHeight;
    int32_t need =
        TableTextLayoutInUse().contentHeight(document, *frame) + frame->textRect.top + frame->textRect.bottom;
    // Aligned text stands lower by its alignment's share of the slack, which it does not need.
    const ParagraphNode* first = frame->firstParagraph();
    // The first line's top is lineBottom - lineAbove. With a top inset of 100 and a first line
    // starting at 400, alignment has pushed the text down by 300, and that much is taken off the
    // need.
    if (frame->verticalAlign() != 0 && frame->direction == TextDirection::Horizontal && first &&
        !first->isParked())
        need -= std::max(first->lineBottom - first->lineAbove - frame->textRect.top, 0);
    if (cell.mergeState == MergeState::None && !(cell.flags & TableCell::kIgnoreMinHeight))
        need = std::max(need, cell.minHeight);
    return std::max(need, kMinFittedCellHeight);
}

// A cell's own slack, limited for a cell spanning several rows by the last row line inside it.
int32_t OwnSlack(WpDocument* document, const TableCell& cell) {
    int32_t slack = std::max(cell.height() - TextNeed(document, cell), 0);
    const int32_t top = cell.top();
    const int32_t bottom = cell.bottom();
    int32_t line = top;
    // Leaves line at the lowest row top strictly between the cell's top and bottom, or at the
    // cell's top when it spans one row.
    for (const TableRow* r = cell.row ? cell.row->next : nullptr; r && r->firstCell; r = r->next) {
        const int32_t rowTop = r->firstCell->top();
        if (rowTop >= bottom) break;
        if (rowTop > top) line = rowTop;
    }
    // For a cell from 0 to 2000 with its last inner row line at 1200, a slack of 1000 would put
    // the bottom at 1000, above that line. It is cut to 2000 - 1200 - 360 = 440, which leaves the
    // bottom at 1560. With the inner line at 1700 the gap of 300 is too small and the slack
    // becomes 0.
    if (line > top && bottom - slack <= line)
        slack = bottom - line > kMinRowLineGap ? bottom - line - kMinRowLineGap : 0;
    return slack;
}

// Whether a cell of the row starts above the line y.
bool StartsAbove(const TableRow& row, int64_t y) {
    for (const TableCell* each = row.firstCell; each; each = each->next)
        if (each->top() < y) return true;
    return false;
}

}  // namespace

void MoveCellBy(WpDocument* document, TableCell& cell, int32_t dx, int32_t dy) {
    if (FrameNode* frame = cell.frame()) MoveFrameTree(document, *frame, dx, dy, 0);
}

// A pass that ends early (a failed allocation, a cancel) still moves the rows it owes, so the table
// stays whole.
TableLayoutContext::~TableLayoutContext() {
    // Does nothing when no batch is open. With one open, its table and document must still exist
    // when the context is destroyed.
    endBatch();
}

// Fills the members even when it returns false, so they may be partly null then. Batch state is
// left alone, which lets one pass prepare cell after cell.
bool TableLayoutContext::prepare(WpDocument* doc, FrameNode* frame) {
    document = doc;
    cellFrame = frame;
    cell = frame ? frame->ownerCell : nullptr;
    table = cell ? cell->table() : nullptr;
    tableFrame = table ? table->tableFrame : nullptr;
    return cell && table && tableFrame && cell->row && cell->row->table == table;
}

// Both indices count from 0 along the row and cell lists, and stay -1 when the cell is not found.
bool TableLayoutContext::findCellPosition() {
    rowIndex = columnIndex = -1;
    if (!table || !cell) return false;
    int32_t r = 0;
    for (const TableRow* row = table->firstRow; row; row = row->next, ++r) {
        int32_t c = 0;
        for (const TableCell* each = row->firstCell; each; each = each->next, ++c) {
            if (each != cell) continue;
            rowIndex = r;
            columnIndex = c;
            return true;
        }
    }
    return false;
}

int32_t TableLayoutContext::rowSlack(bool useStored, int32_t* outMin) const {
    (void)useStored;
    if (!cell) return 0;
    const int32_t y = cell->bottom();
    int32_t slack = OwnSlack(document, *cell);
    int32_t minOnLine = slack;
    auto consider = [&](const TableCell& other) {
        if (&other == cell || other.top() >= y || other.bottom() < y) return;
        const int32_t own = OwnSlack(document, other);
        slack = std::min(slack, own);
        if (other.bottom() == y) minOnLine = std::min(minOnLine, own);
    };
    // Inside a batch only the present row and the tall cells above it can reach the line.
    const TableRow* from = batching() ? cell->row : table->firstRow;
    for (const TableRow* row = from; row; row = row->next) {
        if (row->firstCell && row->firstCell->top() >= y) break;
        for (const TableCell* each = row->firstCell; each; each = each->next)
            consider(*each);
    }
    // Tall cells of the present row were already considered in the walk above.
    if (batching())
        for (const TableCell* tall : tallCells_)
            if (tall->row != cell->row) consider(*tall);
    if (outMin) *outMin = std::max(minOnLine, 0);
    return std::max(slack, 0);
}

// With a row slack of 200 and a smallest slack on the line of 300, returns -200 and leaves 100 in
// outMin: what the cells ending on the line could still give up after the shrink.
int32_t TableLayoutContext::cellSlack(int32_t* outMin) const {
    const int32_t slack = rowSlack(true, outMin);
    if (outMin) *outMin = std::max(*outMin - slack, 0);
    return -slack;
}

int32_t TableLayoutContext::cellOverflow() const {
    if (!cell || !cellFrame) return -1;
    WpPage* page = cellFrame->page;
    int32_t needed = tables::neededHeight(document, page, tableFrame, cellFrame, true);
    const int32_t height = cell->height();
    // A cell that cannot be measured is reported like one that fits, so the caller does not grow
    // it.
    if (needed == kCellNotMeasurable || needed <= height) return -1;
    int32_t overflow = needed - height;
    // A table frame without position flags may grow only to the bottom of its page. An overflow of
    // 500 with 300 left on the page gives 300, and with nothing left gives -1.
    if (tableFrame && tableFrame->positionFlags() == 0 && page)
        overflow = std::min(overflow, std::max(page->pageSize.height - tableFrame->rect.bottom, 0));
    return overflow > 0 ? overflow : -1;
}

// Gathers the cells before any of them moves, because moving them changes the very edges compared
// here. Stopping at the first cell below the line relies on rows being linked from top to bottom.
void TableLayoutContext::collectCellsAtLine(int32_t y) {
    endingOnLine_.clear(false);
    startingOnLine_.clear(false);
    if (!table) return;
    for (TableRow* row = table->firstRow; row; row = row->next) {
        for (TableCell* each = row->firstCell; each; each = each->next) {
            if (each->top() > y) return;
            if (each->bottom() == y) endingOnLine_.append(each);
            if (each->top() == y) startingOnLine_.append(each);
        }
    }
}

// Shifts only the shared edge. With dy of -200 the cells above lose 200 and those below gain 200,
// while later rows and the table frame stay put.
void TableLayoutContext::applyAtLine(int32_t dy) {
    for (CellList::Node* node = endingOnLine_.first(); node; node = endingOnLine_.next(node)) {
        TableCell& each = *node->value;
        each.setBottom(ClampToInt32(int64_t(each.bottom()) + dy));
        relayoutCellText(each, 0);
    }
    for (CellList::Node* node = startingOnLine_.first(); node; node = startingOnLine_.next(node)) {
        TableCell& each = *node->value;
        if (FrameNode* f = each.frame()) f->rect.top = ClampToInt32(int64_t(f->rect.top) + dy);
        relayoutCellText(each, dy);
    }
}

// Growth comes first, and the shrink then works on the line's new place. With y 1000, dy 300 and
// shrink 200, the line goes to 1300 and the cells meeting there move their edge to 1100.
void TableLayoutContext::applyHeightChange(int32_t y, int32_t dy, int32_t move, int32_t extra,
                                           int32_t shrink) {
    if (dy == 0 && move == 0 && extra == 0 && shrink == 0) return;
    if (dy != 0 || move != 0) applyBelow(y, dy, move, extra);
    if (shrink > 0) {
        collectCellsAtLine(ClampToInt32(int64_t(y) + dy));
        applyAtLine(-shrink);
    }
}

void TableLayoutContext::applyBelow(int32_t y, int32_t dy, int32_t move, int32_t extra) {
    if (!table || dy == 0) return;
    if (batching() && table == batchTable_ && cell && cell->row) {
        // The present row and the tall cells above it take the change now; the rows after the last
        // reached one take it when the pass reaches them.
        for (TableCell* each = cell->row->firstCell; each; each = each->next)
            if (each->top() < y && each->bottom() >= y) {
                // Only the bottom moves: the cell starts above the line, so it grows instead of
                // shifting.
                each->setBottom(ClampToInt32(int64_t(each->bottom()) + dy));
                relayoutCellText(*each, 0);
            }
        for (TableCell* tall : tallCells_)
            if (tall->row != cell->row && tall->top() < y && tall->bottom() >= y) {
                tall->setBottom(ClampToInt32(int64_t(tall->bottom()) + dy));
                relayoutCellText(*tall, 0);
            }
        // Rows between the present one and the last reached have already had their offset and will
        // not be visited by reachRow again, so they must take dy here.
        if (cell->row != reachedRow_)
            for (TableRow* row = cell->row->next; row; row = row->next) {
                for (TableCell* each = row->firstCell; each; each = each->next)
                    if (each->top() >= y)
                        MoveCellBy(document, *each, 0, dy);
                    else if (each->bottom() >= y)
                        each->setBottom(ClampToInt32(int64_t(each->bottom()) + dy));
                if (row == reachedRow_) break;
            }
        total_ += dy;
        TableRow* unreached = reachedRow_ ? reachedRow_->next : batchTable_->firstRow;
        // Unreached rows still lag by owed_, so y is converted to their old coordinates. With
        // owed_ 300 and y 2300, a row stored at 2000 starts on the line and can wait, while one
        // stored at 1700 starts above it and cannot.
        if (!unreached || !StartsAbove(*unreached, int64_t(y) - owed_)) {
            owed_ += dy;
            return;
        }
        // The line lies inside the rows still to come (a cell merged down over them): they take
        // what they owe now, and the cells reaching the line grow where the merge ends, so the
        // rows above it keep their heights.
        for (TableRow* row = unreached; row; row = row->next)
            for (TableCell* each = row->firstCell; each; each = each->next) {
                // The old debt is paid first, since the comparisons with y hold only in present
                // coordinates.
                if (owed_ != 0) MoveCellBy(document, *each, 0, owed_);
                if (each->top() >= y) {
                    MoveCellBy(document, *each, 0, dy);
                } else if (each->bottom() >= y) {
                    each->setBottom(ClampToInt32(int64_t(each->bottom()) + dy));
                    relayoutCellText(*each, 0);
                }
            }
        // Nothing is owed now, but total_ keeps the full sum because the table frame has not grown
        // yet.
        owed_ = 0;
        return;
    }
    for (TableRow* row = table->firstRow; row; row = row->next) {
        for (TableCell* each = row->firstCell; each; each = each->next) {
            // A cell starting exactly on the line moves whole, one that ends on it or crosses it
            // grows, and one ending above it is untouched.
            if (each->top() >= y) {
                MoveCellBy(document, *each, 0, dy);
            } else if (each->bottom() >= y) {
                each->setBottom(ClampToInt32(int64_t(each->bottom()) + dy));
                // Stores the height from before the growth plus extra: a cell now 1300 high after
                // a dy of 300, with extra 50, gets 1050.
                if (move) each->minHeight = each->height() - dy + extra;
                relayoutCellText(*each, 0);
            }
        }
    }
    if (tableFrame) tableFrame->rect.bottom = ClampToInt32(int64_t(tableFrame->rect.bottom) + dy);
}

// Avoids a full layout when the first and last paragraphs are already laid out in horizontal text.
// Then only aligned text needs work, because its position depends on the slack that has just
// changed.
void TableLayoutContext::relayoutCellText(TableCell& each, int32_t offset) {
    FrameNode* frame = each.frame();
    if (!frame) return;
    TableTextLayout& layout = TableTextLayoutInUse();
    const ParagraphNode* first = frame->firstParagraph();
    const ParagraphNode* last = frame->lastParagraph();
    const bool settled = frame->direction == TextDirection::Horizontal && first && last &&
                         !first->isParked() && !last->isParked() && !first->needsLayout() &&
                         !last->needsLayout();
    if (!settled) {
        layout.layoutFrameText(document, *frame);
        return;
    }
    if (frame->verticalAlign() != 0) layout.applyVerticalAlign(document, *frame, offset == 0);
}

// Discards any running offset without applying it, so an open batch must go through endBatch
// first. Passing null closes the batch.
void TableLayoutContext::beginBatch(TableContent* batch) {
    batchTable_ = batch;
    reachedRow_ = nullptr;
    owed_ = 0;
    total_ = 0;
    tallCells_.clear();
}

// Brings every row after the last reached one up to the requested row, not just that row. The walk
// is needed even when owed_ is 0, because it also collects the tall cells that later lines must
// move.
void TableLayoutContext::reachRow(TableRow* row) {
    if (!batchTable_ || !row || row->table != batchTable_ || row == reachedRow_) return;
    TableRow* next = reachedRow_ ? reachedRow_->next : batchTable_->firstRow;
    for (; next; next = next->next) {
        int32_t line = 0x7FFFFFFF;
        for (TableCell* each = next->firstCell; each; each = each->next) {
            // Cells move before their bottoms are read, so line is in present coordinates.
            if (owed_ != 0) MoveCellBy(document, *each, 0, owed_);
            line = std::min(line, each->bottom());
        }
        // The row's own line is its highest cell bottom. With bottoms at 1000, 1000 and 2500 the
        // line is 1000 and the third cell is tall. A second loop is needed as the line is known
        // only after all cells are seen.
        for (TableCell* each = next->firstCell; each; each = each->next)
            if (each->bottom() > line) tallCells_.push_back(each);
        reachedRow_ = next;
        if (next == row) return;
    }
    owed_ = 0;  // every row has been reached: the row lies above the last one
}

void TableLayoutContext::endBatch() {
    if (!batchTable_) return;
    if (owed_ != 0)
        for (TableRow* row = reachedRow_ ? reachedRow_->next : batchTable_->firstRow; row; row = row->next)
            for (TableCell* each = row->firstCell; each; each = each->next)
                MoveCellBy(document, *each, 0, owed_);
    // Uses total_ and not owed_, which covers only changes the remaining rows have yet to take.
    if (FrameNode* frame = batchTable_->tableFrame)
        frame->rect.bottom = ClampToInt32(int64_t(frame->rect.bottom) + total_);
    // Clears the batch, so a second call or the destructor applies nothing twice.
    beginBatch(nullptr);
}

}  // namespace kx
