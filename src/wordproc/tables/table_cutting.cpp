/*
 * Cuts a table in two at a horizontal line and carries the rows below it into another piece of the
 * same table. The line is chosen first, from cell bottoms and line ends; then the rows and the
 * cells that cross it are divided, and the detached chain of rows is linked in front of whatever
 * the receiving piece already holds. Tables nested in crossing cells are cut before the table
 * around them, since their cuts change the line ends the outer choice is made from. Cells to be
 * fitted gather in the document's TableLayoutQueue during a split and are fitted once the rows
 * have found their table. Vertical alignment is taken off a cell before its lines are measured
 * against the cut and applied again afterwards.
 */
#include "wordproc/tables/table_cutting.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/checked.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/tables/cell_height.h"
#include "wordproc/tables/table_joining.h"
#include "wordproc/tables/table_layout_context.h"
#include "wordproc/tables/table_layout_queue.h"
#include "wordproc/tables/table_pieces.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

// The highest cut line of a table whose nested tables were cut first: below the first line of its
// shortest first-row cell. A line taller than the room of the frame that carries the table never
// fits anywhere, so the limit stays inside that room and such a table is still cut.
int32_t NestedCutLimit(WpDocument* document, const FrameNode& frame, const TableContent& table) {
    int64_t line = tables::minCellHeight(document, table);
    const int64_t room = tables::carrierRoom(frame);
    // With the frame's top at 1000, a minimum of 700 and a room of 500, the line becomes 499 and
    // the answer 1499. A room of 0 or less sets no bound, so the same table then gives 1700.
    if (room > 0 && line >= room) line = room - 1;
    return ClampToInt32(int64_t(frame.rect.top) + std::max<int64_t>(line, 0));
}

// True for a part that has another part of its cell above it; None and First have none.
bool IsContinuing(const TableCell& cell) {
    return cell.mergeState == MergeState::Continues || cell.mergeState == MergeState::Last;
}

// A nested table that merging left without rows goes with its anchor; the table that took its
// cells grows by its height.
void DropEmptiedTable(WpDocument* document, TableContent& emptied, const TableCell& into,
                      TableContent& piece) {
    FrameNode* frame = emptied.tableFrame;
    // A piece that lost its anchor (its paragraph was re-made) finds it again in the text.
    if (!frame || !frame->findAnchor(document)) return;
    // The emptied frame's height is read before removeEmptiedTable is given that frame.
    if (FrameNode* grown = into.tableFrame())
        grown->rect.bottom = ClampToInt32(int64_t(grown->rect.bottom) + frame->extentY(false, false));
    tables::removeEmptiedTable(document, *frame, &piece);
}

// The table anchored first in the cells with a position in the text and content; its index.
FrameNode* FirstPositionedTable(WpDocument* document, ParagraphNode* paragraph, int32_t& index) {
    // An anchor of something other than a table, or of a table without a position, is passed over.
    // When nothing is found, index keeps the value the caller gave it.
    for (int32_t i = 0; i < paragraph->charCount(); ++i) {
        const CharCell& c = *paragraph->charAt(i);
        FrameNode* frame = c.isAnchor() ? c.frameById(document) : nullptr;
        if (frame && frame->isTable() && frame->positionFlags() && frame->table()) {
            index = i;
            // The frame's back link is renewed on the way, so that callers can go on from
            // anchorParagraph and anchorCell without another search.
            frame->anchorParagraph = paragraph;
            frame->anchorCell = i;
            return frame;
        }
    }
    return nullptr;
}

// Where a line of text ends in its frame, in page coordinates, with the space below it and the
// frame's bottom inset.
int32_t LineEnd(WpDocument* document, const FrameNode& frame, const ParagraphNode& p) {
    // lineBottom counts from the frame's top: a top of 1000, a line bottom of 240 and an inset of
    // 15 give 1255. The sum is made in 64 bits and clamped, so that extreme coordinates do not
    // wrap.
    const int64_t end = int64_t(frame.rect.top) + TableTextLayoutInUse().lineBottom(document, frame, p) +
                        frame.textRect.bottom;
    return ClampToInt32(end);
}

// The lowest y in the cell frame at which its text may be cut at or above y: the end of the last line
// that fits.
int32_t LastFittingLineEnd(WpDocument* document, FrameNode& frame, int32_t y) {
    // Starting from the frame's top makes that the answer when there is no text or when not even
    // the first line fits. With lines ending at 300, 500 and 700 and y at 600 the answer is 500,
    // or 600 if the third line has flags41 set.
    int32_t h = frame.rect.top;
    const ParagraphList* list = frame.paragraphs();
    for (const ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p)) {
        // A parked line found no room and has no place to measure, and parked lines end the list.
        if (p->isParked()) break;
        const int32_t end = LineEnd(document, frame, *p);
        if (end > y) {
            if (p->flags41 != 0) h = y;  // a table laid out with this line may itself be cut
            break;
        }
        h = end;
    }
    return h;
}

// Puts a detached chain of rows back after the upper part of a table unless the split completes:
// a split that fails part-way loses no row and leaks none.
class DetachedRows {
  public:
    DetachedRows(TableContent& table, TableRow* upperLast) : table_(table), upperLast_(upperLast) {}
    // Without an upper row the chain becomes the table's first rows again. After release() head_
    // is null and nothing is relinked.
    ~DetachedRows() {
        if (!head_) return;
        if (upperLast_) {
            upperLast_->next = head_;
            head_->prev = upperLast_;
        } else {
            table_.setFirstRow(head_);
        }
    }
    DetachedRows(const DetachedRows&) = delete;
    DetachedRows& operator=(const DetachedRows&) = delete;

    // The chain must be held before its link to the upper rows is cut; from then on an early exit
    // puts it back.
    void hold(TableRow* head) { head_ = head; }
    // Ends the guard's duty: the caller now has to place or delete the rows.
    TableRow* release() { return std::exchange(head_, nullptr); }

  private:
    TableContent& table_;
    TableRow* upperLast_;
    TableRow* head_ = nullptr;
};

// Inserts a cell among a row's cells by its left edge.
void InsertByLeft(TableRow& row, TableCell* cell) {
    // Cells with an equal left edge are passed, so a new cell at 400 among cells at 0, 400 and 800
    // lands between the old 400 and the 800.
    TableCell* at = row.firstCell;
    while (at && at->left() <= cell->left())
        at = at->next;
    if (at)
        TableCell::insertBefore(at, cell);
    else
        row.appendCell(cell);
    cell->row = &row;
}

// The part of a crossing cell that goes below y: borders, flags, a frame of its own from y to the
// cell's old bottom, and the merge states of both parts.
TableCell* MakeLowerPart(WpDocument* document, TableRow& rowAtY, TableCell& cell, FrameNode* nextPiece,
                         int32_t y) {
    FrameNode& frame = *cell.frame();
    // The part is held by a unique_ptr while it is being filled; once released, the row's cell
    // chain is what keeps it.
    auto lower = std::make_unique<TableCell>(&rowAtY);
    lower->borders.assign(cell.borders);
    if (cell.diagonals) lower->setDiagonals(*cell.diagonals);
    // Just these two flags go down with the text; other flags stay with the upper part.
    lower->flags = cell.flags & (TableCell::kNotFitted | TableCell::kIgnoreMinHeight);
    std::unique_ptr<FrameNode> lowerFrame(frame.duplicate());
    // The lower part is aligned to the top: fitAll lets moved lines stand only in a frame without
    // vertical alignment.
    lowerFrame->setVerticalAlign(0);
    // Parts of a merge are told apart by frame id, so the duplicate needs one of its own. It also
    // gets fresh content, which MoveLinesBelow fills later.
    lowerFrame->setId(document->newCellFrameId());
    lowerFrame->setContent(FrameNode::createContent(lowerFrame.get(), FrameKind::Cell));
    // This must come before setBottom below, while the old bottom is still there. A cell from 1000
    // to 1600 cut at 1250 gives parts 1000 to 1250 and 1250 to 1600.
    lowerFrame->rect = {frame.rect.left, y, frame.rect.right, frame.rect.bottom};
    lower->setFrame(std::move(lowerFrame));
    TableCell* made = lower.release();
    InsertByLeft(rowAtY, made);
    cell.setBottom(y);
    // The states must still read First, Continues..., Last down the chain after the cut. An
    // unmerged cell becomes First and Last; cutting that Last part again gives First, Continues,
    // Last.
    switch (cell.mergeState) {
        case MergeState::None:
            cell.mergeState = MergeState::First;
            made->mergeState = MergeState::Last;
            // The id of the first part names the whole chain; the lower part receives the same
            // linkId at the end.
            frame.linkId = frame.id();
            break;
        // The upper part stays First. What the lower part becomes depends on the next piece: if
        // its first row already holds a cell of this chain, the chain goes on there and the lower
        // part is Continues, otherwise it is Last.
        case MergeState::First: {
            const TableContent* next = nextPiece ? nextPiece->table() : nullptr;
            const bool continues =
                next && next->firstRow && next->firstRow->findMergeCell(frame.id(), document);
            made->mergeState = continues ? MergeState::Continues : MergeState::Last;
            break;
        }
        case MergeState::Continues:
            made->mergeState = MergeState::Continues;
            break;
        case MergeState::Last:
            cell.mergeState = MergeState::Continues;
            made->mergeState = MergeState::Last;
            break;
    }
    made->frame()->linkId = frame.linkId;
    return made;
}

// Moves the lines of the upper part that no longer fit into the lower part's frame, in order.
bool MoveLinesBelow(WpDocument* document, TableCell& upper, TableCell& lower) {
    FrameNode& from = *upper.frame();
    FrameNode& to = *lower.frame();
    ParagraphList* source = from.paragraphs();
    ParagraphList* target = to.paragraphs();
    if (!source || !target || source->empty()) return false;
    // This is the height after MakeLowerPart moved the cell's bottom up to the cut, so the split
    // of the cell has to come first. Both h and the line bottoms count from the frame's top.
    const int32_t h = upper.height();
    TableTextLayout& layout = TableTextLayoutInUse();
    ParagraphNode* firstToMove = nullptr;
    ParagraphNode* first = source->first();
    const auto bottomOf = [&](const ParagraphNode& p) {
        return int64_t(layout.lineBottom(document, from, p)) + from.textRect.bottom;
    };
    // If such a part is 200 high and its first line ends at 300, the line stays and the second one
    // starts the move. When there is no second line nothing moves and the answer is false.
    if (IsContinuing(upper) && (first->isParked() || bottomOf(*first) > h)) {
        // A part that continues a cut keeps at least its first line, so that every cut moves on.
        firstToMove = source->next(first);
    } else {
        // The first line that is parked or too low takes every line after it along, which keeps
        // the text in order.
        for (ParagraphNode* p = first; p; p = source->next(p))
            if (p->isParked() || bottomOf(*p) > h) {
                firstToMove = p;
                break;
            }
    }
    if (!firstToMove) return false;
    for (ParagraphNode* p = firstToMove; p;) {
        // The successor is read first, because unlinking takes p out of the source list.
        ParagraphNode* next = source->next(p);
        source->unlink(p);
        target->append(p);
        p = next;
    }
    return true;
}

// A row at the cut that took no text and no height of its own goes, and the merges it would have
// continued end above it.
TableRow* DropEmptyContinuation(TableContent& table, TableRow* rowAtY, const Vector<TableCell*>& crossing) {
    // The row stays if a cell holds text, if its cells end at different heights, or if a cell
    // carries a minimum height with kIgnoreMinHeight, which stands for a share of a merge's
    // height.
    const TableCell* first = rowAtY->firstCell;
    for (const TableCell* cell = first; cell; cell = cell->next) {
        if (cell->frame() && cell->frame()->firstParagraph()) return rowAtY;
        if (cell->bottom() != first->bottom()) return rowAtY;
        if (cell->minHeight && (cell->flags & TableCell::kIgnoreMinHeight)) return rowAtY;
    }
    // This takes back the merge states MakeLowerPart gave the upper parts: First returns to None
    // and Continues to Last. It has to run before the row is deleted, since the parts are matched
    // by the linkId of its cells; 0 means no link and matches nothing.
    for (TableCell* part = rowAtY->firstCell; part; part = part->next) {
        const int32_t id = part->frame() ? part->frame()->linkId : 0;
        for (TableCell* upper : crossing)
            if (upper->frame() && upper->frame()->linkId == id && id != 0) {
                if (upper->mergeState == MergeState::First) upper->mergeState = MergeState::None;
                if (upper->mergeState == MergeState::Continues) upper->mergeState = MergeState::Last;
            }
    }
    // The row is unhooked from the chain before it is deleted, so the rows below stand alone. A
    // null answer means that no row is left below the cut, which splitCellsAt reports through
    // emptied.
    TableRow* below = rowAtY->next;
    if (below) below->prev = nullptr;
    rowAtY->next = nullptr;
    (void)table;
    delete rowAtY;
    return below;
}

// When the cell holding a cut nested table is itself cut already, the lines from the new piece's
// anchor on belong to the cell's part on the next page.
void MoveRestToContinuation(WpDocument* document, FrameNode* holder, ParagraphNode* from) {
    TableCell* cell = holder && holder->kind == FrameKind::Cell ? holder->ownerCell : nullptr;
    // For a holder that is not a cell, or a cell without a further part, there is no target and
    // the lines stay where they are.
    TableCell* continuation = cell ? tables::findContinuation(document, cell) : nullptr;
    FrameNode* target = continuation ? continuation->frame() : nullptr;
    ParagraphList* source = holder ? holder->paragraphs() : nullptr;
    if (!target || !source || !from || from->list != source) return;
    if (!target->paragraphs()) target->setContent(FrameNode::createContent(target, FrameKind::Cell));
    ParagraphList* list = target->paragraphs();
    // The old first line is remembered once and each moved line goes in front of it, so A and B
    // moved before X and Y give A, B, X, Y. An empty list is filled by appending, in the same
    // order.
    ParagraphNode* before = list->first();
    for (ParagraphNode* p = from; p;) {
        ParagraphNode* next = source->next(p);
        source->unlink(p);
        if (before)
            list->insertBefore(before, p);
        else
            list->append(p);
        p = next;
    }
    // The old lines of the target have been pushed down by the new ones, so its whole text is laid
    // out.
    TableTextLayoutInUse().layoutContent(document, *target);
}

}  // namespace

namespace tables {

// On entry y is the lowest line the cut may take; on return it is the chosen one. m is the highest
// useful line. With stop, a y at or below the table's bottom is left alone.
void findBreakY(const TableContent& table, WpDocument* document, int32_t& y, int32_t m, bool stop) {
    const FrameNode* tableFrame = table.tableFrame;
    if (!document || !tableFrame) return;
    if (stop && y >= tableFrame->rect.bottom) return;
    // This becomes the lowest cell bottom between m and y, or m if there is none: for m 500, y 900
    // and bottoms at 450, 700, 850 and 1000 it is 850.
    int32_t line = m;
    for (const TableRow* row = table.firstRow; row; row = row->next)
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (cell->bottom() >= m && cell->bottom() <= y) line = std::max(line, cell->bottom());
    // These are the cells in which the cut may go deeper than the row line: they start at or above
    // it and end below it.
    Vector<TableCell*> straddling;
    for (const TableRow* row = table.firstRow; row; row = row->next) {
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (cell->top() <= line && cell->bottom() > line) straddling.push_back(cell);
        // The test follows the row's own cells, so cells that start exactly on the line are still
        // taken in before the search ends.
        const TableCell* last = row->lastCell();
        if (last && last->top() >= line) break;
    }
    const bool minimumsHold = TableLayoutQueue::of(*document).cutWord == 0;
    TableTextLayout& layout = TableTextLayoutInUse();
    int32_t reach = 0;
    for (TableCell* cell : straddling) {
        FrameNode* frame = cell->frame();
        if (!frame) continue;
        // A cell at 850 with a minHeight of 200 would reach 1050; for a y of 900 the cut falls
        // back to the row line at 850. This rule is dropped while the queue's cutWord is not 0.
        if (cell->minHeight && !(cell->flags & TableCell::kIgnoreMinHeight) &&
            int64_t(cell->top()) + cell->minHeight > y && minimumsHold) {
            // The row's height does not fit: it moves whole.
            if (line != 0) y = line;
            return;
        }
        // Line ends are measured without vertical alignment. It is taken off only after the early
        // return above and applied again before the one below, so no exit leaves the cell shifted.
        const bool aligned = frame->verticalAlign() != 0;
        if (aligned) layout.clearVerticalAlign(document, *frame, true);
        const int32_t h = LastFittingLineEnd(document, *frame, y);
        // The deepest line end of the straddling cells wins, so that no cell sends on a line that
        // would have fitted above y. A cell in which no line fits answers its own top.
        if (h > reach) {
            reach = h;
            if (cell->minHeight && (cell->flags & TableCell::kIgnoreMinHeight)) {
                TableCell* first = nullptr;
                const int32_t above = tables::heightAboveInMerge(document, *cell, first);
                const int32_t floor = first ? first->minHeight : 0;
                if (first && int64_t(h) + above < floor) {
                    reach = ClampToInt32(int64_t(floor) - above);
                    if (int64_t(above) + y <= floor) reach = y;
                }
            }
        }
        if (aligned) layout.applyVerticalAlign(document, *frame, true);
        // The cut already lies as low as it was allowed to, so the remaining cells cannot change
        // it.
        if (reach == y) return;
    }
    // Line ends of 820 and 870 under a y of 900 give 870. A reach of 0 means no cell supplied a
    // line end, and y keeps its value.
    if (reach != 0) y = std::max(reach, m);
}

TableRow* splitCellsAt(WpDocument* document, TableContent& table, FrameNode* nextPiece,
                       const Vector<TableCell*>& cells, int32_t y, bool inPageBody, bool& emptied,
                       Vector<TableCell*>* movedLines) {
    // Two cases answer null, and this flag tells them apart: nothing was cut, or the cut was made
    // and no row remained below it.
    emptied = false;
    if (!document || cells.empty()) return nullptr;
    Vector<TableCell*> crossing;
    for (TableCell* cell : cells)
        if (cell && cell->frame() && cell->top() != y) crossing.push_back(cell);
    if (crossing.empty()) {
        // Only cells that start at y: the table is cut before their row.
        TableRow* row = cells.front() ? cells.front()->row : nullptr;
        // A row without a predecessor would leave the upper piece empty, so it is not cut off.
        // Here no cell has to be divided and unhooking the row is the entire cut.
        if (!row || !row->prev || row->table != &table) return nullptr;
        row->prev->next = nullptr;
        row->prev = nullptr;
        return row;
    }
    // The room of the pieces is needed below; without it nothing is cut and no row leaves the table.
    int32_t total = 0, rest = 0;
    if (!availableHeight(document, table.tableFrame, total, rest)) return nullptr;

    TableRow* upperLast = nullptr;
    TableRow* reused = nullptr;
    TableRow* firstBelow = nullptr;
    // The walk finds the last row that starts above y and, if there is one, the row that starts
    // exactly at y, which will take the lower parts. Rows without cells are deleted on the way, so
    // next is read before that can happen.
    for (TableRow* row = table.firstRow; row;) {
        TableRow* next = row->next;
        if (!row->firstCell) {
            table.removeRow(row);
            delete row;
        } else if (row->firstCell->top() < y) {
            upperLast = row;
        } else {
            if (row->firstCell->top() == y) reused = row;
            firstBelow = reused ? next : row;
            break;
        }
        row = next;
    }
    // All rows start at or below y, so there is no upper part to leave behind.
    if (!upperLast) return nullptr;
    std::unique_ptr<TableRow> made;
    if (!reused) {
        made = std::make_unique<TableRow>();
        made->table = &table;
    }
    DetachedRows detached(table, upperLast);
    TableRow* rowAtY = reused ? reused : made.release();
    // The row at y heads the chain below from here on, so that it is kept whatever happens next.
    if (reused) {
        detached.hold(reused);
    } else {
        // With no row starting at y, a new one goes between the upper rows and those below to
        // receive the lower parts.
        rowAtY->next = upperLast->next;
        if (rowAtY->next) rowAtY->next->prev = rowAtY;
        detached.hold(rowAtY);
    }
    // The upper table is ended only now that the guard holds the chain.
    upperLast->next = nullptr;
    rowAtY->prev = nullptr;

    TableLayoutQueue& queue = TableLayoutQueue::of(*document);
    TableTextLayout& layout = TableTextLayoutInUse();
    int32_t growth = 0;
    // Minimum heights are bounded by the room of the pieces. With total 5000 and rest 3000, a
    // minHeight of 8000 counts as 5000 and gives the lower part 3000; one of 2000 passes unchanged
    // to the lower part and its cell is queued for fitting.
    for (TableCell* cell : crossing) {
        const bool continuing = IsContinuing(*cell);
        int32_t m = cell->minHeight;
        if (m <= total || total < 1)
            queue.pendingCells.push_back(cell);
        else
            m = total;
        TableCell* lower = MakeLowerPart(document, *rowAtY, *cell, nextPiece, y);
        if (continuing) cell->minHeight = m;
        lower->minHeight = std::min(m, rest);
        FrameNode& frame = *cell->frame();
        FrameNode& lowerFrame = *lower->frame();
        // The lines must stand where they would without alignment before MoveLinesBelow compares
        // them with the cut. Vertical text is laid out whole for that.
        if (frame.verticalAlign() != 0) {
            if (frame.direction == TextDirection::Vertical)
                layout.layoutFrameText(document, frame);
            else
                layout.clearVerticalAlign(document, frame, true);
        }
        // Cells that took lines are recorded, so that moveRowsInto can keep their layout instead
        // of repeating it. A lower part that got no text drops its own minimum height, unless it
        // carries kIgnoreMinHeight.
        if (MoveLinesBelow(document, *cell, *lower)) {
            layout.layoutMovedLines(document, lowerFrame);
            if (movedLines) movedLines->push_back(lower);
        } else if (!(lower->flags & TableCell::kIgnoreMinHeight))
            lower->minHeight = 0;
        if (frame.verticalAlign() != 0) layout.applyVerticalAlign(document, frame, true);
        // The row grows by its largest shortfall: lower parts 350 high that need 400 and 500 give
        // 150. Parts with room to spare leave it at 0.
        growth = std::max(
            growth, lower->contentHeight(document, true, inPageBody) - lowerFrame.extentY(false, false));
    }
    // Cells of the row at the cut are stretched, keeping their tops on y, while the rows below
    // move down whole by the same amount.
    if (growth > 0) {
        for (TableCell* each = rowAtY->firstCell; each; each = each->next)
            each->setBottom(ClampToInt32(int64_t(each->bottom()) + growth));
        for (TableRow* row = rowAtY->next; row; row = row->next)
            for (TableCell* each = row->firstCell; each; each = each->next)
                MoveCellBy(document, *each, 0, growth);
    }
    (void)firstBelow;
    // The guard lets go here, after the last step that works on the held chain; from now on the
    // rows belong to the caller.
    TableRow* head = DropEmptyContinuation(table, detached.release(), crossing);
    if (!head) emptied = true;
    return head;
}

TableRow* splitAtRow(WpDocument* document, TableContent& table, TableRow* row) {
    if (!row || row->table != &table || !row->prev || !table.tableFrame) return nullptr;
    // A row without cells has no top, so the table's bottom serves as the line.
    const int32_t y = row->firstCell ? row->firstCell->top() : table.tableFrame->rect.bottom;
    Vector<TableCell*> reaching;
    // Cells from earlier rows that reach past the line are spanning several rows and have to be
    // divided.
    for (TableRow* r = table.firstRow; r != row; r = r->next)
        for (TableCell* cell = r->firstCell; cell; cell = cell->next)
            if (cell->bottom() > y) reaching.push_back(cell);
    table.tableFrame->rect.bottom = y;
    if (!reaching.empty()) {
        bool emptied = false;
        // This cell starts at y, or is null for an empty row; splitCellsAt leaves out both when it
        // gathers the cells to divide.
        reaching.push_back(row->firstCell);
        return splitCellsAt(document, table, nullptr, reaching, y, false, emptied);
    }
    // Nothing crosses the line, so unhooking the row is enough.
    row->prev->next = nullptr;
    row->prev = nullptr;
    return row;
}

int32_t moveRowsInto(WpDocument* document, FrameNode* piece, TableContent& table, TableRow* first, bool join,
                     const Vector<TableCell*>* movedLines) {
    // An answer of 0 means that nothing was moved. Passing the source table as its own target is
    // refused, since the chain would be linked to itself.
    TableContent* target = piece ? piece->table() : nullptr;
    if (!target || !first || !first->firstCell || target == &table) return 0;
    if (first->prev) first->prev->next = nullptr;
    if (table.firstRow == first) table.firstRow = nullptr;
    first->prev = nullptr;
    // The moved rows are shifted to start at 0, and the piece with them; a caller that wants it
    // elsewhere places it afterwards. dx takes up the difference between the left edges of the two
    // pieces.
    const int32_t top = first->firstCell->top();
    const int32_t dx = table.tableFrame ? piece->rect.left - table.tableFrame->rect.left : 0;
    int32_t bottom = top;
    TableRow* last = first;
    for (TableRow* row = first; row; row = row->next) {
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            // The bottom is read before the cell moves, in the same coordinates as top. Rows from
            // 1250 to 1600 give a moved height of 350.
            bottom = std::max(bottom, cell->bottom());
            MoveCellBy(document, *cell, dx, -top);
            if (FrameNode* frame = cell->frame())
                frame->setPage(piece->page, SetPageParts::kTableCells | SetPageParts::kAnchoredFrames);
        }
        row->table = target;
        last = row;
    }
    const int32_t moved = bottom - top;
    TableRow* formerFirst = target->firstRow;
    Vector<TableCell*> listed;
    if (!formerFirst) {
        // The piece keeps its own height but starts at 0; the height of the moved rows is added
        // below.
        piece->rect = {piece->rect.left, 0, piece->rect.right, piece->extentY(false, false)};
    } else {
        // The rows already there make way: with their top at 40 and 350 moved in, they shift by
        // 310 and start at 350. A piece bottom of 540 first becomes 500 and ends at 850.
        const int32_t formerTop = formerFirst->firstCell ? formerFirst->firstCell->top() : 0;
        tables::moveBy(document, *target, 0, moved - formerTop);
        piece->rect.bottom -= formerTop;
        piece->rect.top = 0;
        if (join) {
            Vector<TableCell*> parts;
            // Parts of a cell that meet again in one piece are joined: a part of the former first
            // row goes into the moved cell with the same linkId. Where no such cell exists or
            // mergeBelow declines, the part stays as it is.
            formerFirst->collectContinuationCells(document, parts);
            for (TableCell* part : parts) {
                TableCell* into = first->findMergeCell(part->frame() ? part->frame()->linkId : 0, document);
                if (!into || into == part || !into->mergeBelow(*part)) continue;
                // The row is remembered because the part is deleted before the row is tested for
                // being empty.
                TableRow* row = part->row;
                row->removeCell(part);
                delete part;
                if (!row->firstCell && row->table) {
                    TableContent* owner = row->table;
                    // formerFirst is linked behind the moved rows later, so it must step on before
                    // its row is deleted.
                    if (formerFirst == row) formerFirst = row->next;
                    owner->removeRow(row);
                    delete row;
                    if (owner != target && !owner->firstRow)
                        DropEmptiedTable(document, *owner, *into, *target);
                }
                listed.insert(listed.begin(), into);
            }
        }
    }
    piece->rect.bottom = ClampToInt32(int64_t(piece->rect.bottom) + moved);
    // The link uses formerFirst as the joining left it; it is null when no earlier row remains.
    last->next = formerFirst;
    if (formerFirst) formerFirst->prev = last;
    target->setFirstRow(first);
    // The lines a cell took in the cut keep their layout unless parts merged into it or its first
    // line stops starting a paragraph here.
    Vector<TableCell*> standing;
    for (TableCell* cell = first->firstCell; cell; cell = cell->next) {
        bool stands = movedLines &&
                      std::find(movedLines->begin(), movedLines->end(), cell) != movedLines->end() &&
                      std::find(listed.begin(), listed.end(), cell) == listed.end();
        ParagraphNode* p = IsContinuing(*cell) && cell->frame() ? cell->frame()->firstParagraph() : nullptr;
        const ParagraphNode* before = p ? p->prev() : nullptr;
        // The flow shows that this line goes on with the paragraph of the line before it, so its
        // start mark is removed. That changes how the line is laid out, and the cell's lines can
        // no longer stand.
        if (p && p->startsParagraph() && before && !before->endsParagraph()) {
            p->flags40 &= ~ParagraphNode::kStartsParagraph;
            stands = false;
        }
        if (stands) standing.push_back(cell);
    }
    if (join)
        for (TableCell* cell = first->firstCell; cell; cell = cell->next) {
            // Fitting handles unmerged cells and the ends of merges, so others are not listed
            // here.
            if (cell->mergeState != MergeState::None && cell->mergeState != MergeState::Last) continue;
            const FrameNode* frame = cell->frame();
            const ParagraphNode* lastLine = frame ? frame->lastParagraph() : nullptr;
            const ParagraphNode* firstLine = frame ? frame->firstParagraph() : nullptr;
            // A parked last line needs more room, and a first line in mid-paragraph may now be
            // laid out differently; both call for fitting.
            if ((lastLine && lastLine->isParked()) || (firstLine && !firstLine->startsParagraph()))
                if (std::find(listed.begin(), listed.end(), cell) == listed.end()) listed.push_back(cell);
        }
    // Cells are listed only when join is set, so a move without it fits nothing here. The returned
    // height is the one before fitting.
    if (document && !listed.empty()) tables::fitAll(*document, listed, join, &standing);
    return moved;
}

// Tables are gathered depth first: a cell's group is added after the groups found inside its
// nested table, so inner tables come before the ones that hold them.
void collectCrossing(WpDocument* document, Vector<Vector<FrameNode*>>& out, FrameNode* tableFrame, int32_t y,
                     int depth) {
    TableContent* table = tableFrame ? tableFrame->table() : nullptr;
    if (!document || !table || depth >= kMaxNestingDepth) return;
    int32_t m = ClampToInt32(int64_t(tableFrame->rect.top) + minFirstRowHeight(document, *table));
    if (m >= y && firstRowBreaksAnywhere(*table)) m = y - 1;  // cut where it stands, as cutAtPageEnd
    if (m > y) return;
    // y is this call's own copy, so narrowing it to this table's break line leaves the caller's
    // line as it was.
    findBreakY(*table, document, y, m, false);
    if (m > y) return;
    Vector<TableCell*> crossing;
    cellsCrossing(*table, y, crossing);
    TableTextLayout& layout = TableTextLayoutInUse();
    for (TableCell* cell : crossing) {
        FrameNode* frame = cell->frame();
        ParagraphList* list = frame ? frame->paragraphs() : nullptr;
        if (!list) continue;
        const bool aligned = frame->verticalAlign() != 0;
        if (aligned) layout.clearVerticalAlign(document, *frame, true);
        Vector<FrameNode*> group;
        // from and to are the ends of the previous and the current line. With lines ending at 1200
        // and 1500, a y of 1300 lies in the second, and only that line is searched for a nested
        // table.
        int32_t from = frame->rect.top;
        for (ParagraphNode* p = list->first(); p;) {
            const int32_t to = LineEnd(document, *frame, *p);
            FrameNode* nested = from <= y && to > y ? p->findTableAnchor(document, true) : nullptr;
            if (!nested) {
                from = to;
                p = list->next(p);
                continue;
            }
            if (pieceHasContent(document, nested)) {
                group.push_back(nested);
                collectCrossing(document, out, nested, y, depth + 1);
                break;
            }
            // An empty piece of a nested table goes; the line is looked at again. A table that keeps
            // its anchor (one laid out in the line, not cut in pieces) leaves the line as it is.
            const int32_t cellsBefore = p->charCount();
            removeAnchor(document, p, nested->anchorCell, nested->table(), nullptr, false);
            // An unchanged character count means the anchor stayed; without stepping on, the same
            // table would be found again without end.
            if (p->charCount() == cellsBefore) {
                from = to;
                p = list->next(p);
                continue;
            }
            p->setFlag(ParaFlagNumber::NeedsLayout, 1);
        }
        if (aligned) layout.applyVerticalAlign(document, *frame, true);
        if (!group.empty()) out.push_back(std::move(group));
    }
}

}  // namespace tables

// Answers the table to cut, with the line in y, or null when it is not to be cut here. With a mode
// other than 1 the table is only looked up and y is not touched.
FrameNode* TableLayout::cutAtPageEnd(TableCutState& state, WpDocument* document, ParagraphNode* paragraph,
                                     int32_t& y, int32_t& anchorIndex, int mode, bool nested) {
    if (!document || !paragraph) return nullptr;
    FrameNode* frame = FirstPositionedTable(document, paragraph, anchorIndex);
    if (!frame) return nullptr;
    TableContent& table = *frame->table();
    if ((table.tableFlags & kCutRuleMask) == kUncuttableTable) return nullptr;
    if (mode != 1) return frame;
    // The cut must leave at least this much of the table above it. For a top of 1000 and a first
    // row of 400 the limit is 1400: a y of 1300 gives no cut, unless the row breaks anywhere, when
    // the limit becomes 1299.
    int32_t m = ClampToInt32(int64_t(frame->rect.top) + tables::minFirstRowHeight(document, table));
    // A first row that no page can hold is cut wherever it goes: unless the file keeps it on one
    // page, it starts where it stands and is cut at this page's end as it would be at the next's.
    if (m >= y && tables::firstRowBreaksAnywhere(table)) m = y - 1;
    if (nested) {
        if (m >= y) return nullptr;
        // The inner tables are cut at a trial line first, kept apart from y. Their cuts change the
        // lines of this table, so the limit is computed anew and the final line is searched from
        // the untouched y.
        int32_t trial = y;
        tables::findBreakY(table, document, trial, m, true);
        if (trial >= m) cutNested(state, document, frame, trial);
        m = NestedCutLimit(document, *frame, table);
    }
    if (m > y) return nullptr;
    tables::findBreakY(table, document, y, m, false);
    // findBreakY may have fallen back to a line above the limit, which would leave too little of
    // the table.
    if (y < m) return nullptr;
    return frame->rect.top < y ? frame : nullptr;
}

void TableLayout::cutNested(TableCutState& state, WpDocument* document, FrameNode* tableFrame, int32_t y,
                            int depth) {
    if (depth >= kMaxNestingDepth) return;
    Vector<Vector<FrameNode*>> groups;
    tables::collectCrossing(document, groups, tableFrame, y, depth);
    TableTextLayout& layout = TableTextLayoutInUse();
    for (const Vector<FrameNode*>& group : groups) {
        for (FrameNode* nested : group) {
            // A piece whose anchor cannot be found is not cut, nor are the tables after it.
            if (!nested->findAnchor(document)) break;
            FrameNode* holder = nested->anchorParagraph->ownerFrame();
            if (!holder) break;
            const bool aligned = holder->verticalAlign() != 0;
            if (aligned) layout.clearVerticalAlign(document, *holder, true);
            // The line is converted from y afresh for every table, as each has its own offset.
            int32_t inner = y;
            tables::nestedOffset(document, nested, inner);
            const bool cut = cutPiece(state, document, nested, inner, depth + 1);
            // After a successful cut cutPiece has already laid out the holder's text again, so the
            // alignment is applied only when nothing was cut.
            if (!cut && aligned) layout.applyVerticalAlign(document, *holder, true);
        }
    }
}

bool TableLayout::cutPiece(TableCutState& state, WpDocument* document, FrameNode* tableFrame, int32_t y,
                           int depth) {
    if (!document || !tableFrame || depth >= kMaxNestingDepth || !tableFrame->findAnchor(document))
        return false;
    ParagraphNode* anchor = tableFrame->anchorParagraph;
    int32_t line = y;
    int32_t index = 0;
    // The paragraph's first positioned table must be this very one; otherwise line and index would
    // describe another table.
    if (cutAtPageEnd(state, document, anchor, line, index, 1, true) != tableFrame) return false;
    if (tableFrame->rect.bottom <= line) return false;
    TableContent& table = *tableFrame->table();
    FrameNode* holder = anchor->ownerFrame();
    ParagraphNode* after = anchor->nextInFlow();
    // A line that begins with a piece of the same table gives the rows below the cut a home.
    const CharCell* lead = after ? after->firstChar() : nullptr;
    FrameNode* next =
        lead && lead->isAnchor() ? tables::continuationIn(document, tableFrame, after) : nullptr;
    ParagraphNode* nextAnchor = after;
    if (!next) {
        // The new piece starts with no height, top and bottom both on the line; moveRowsInto adds
        // the height of the rows it takes.
        next = TableFrame::create(
            *document, tableFrame->page,
            {.reference = tableFrame,
             .key = table.tableKey,
             .rect = {tableFrame->rect.left, line, tableFrame->rect.right, line},
             .headerRows = table.headerRows,
             .tableFlags = static_cast<uint8_t>(
                 table.tableFlags & (TableContent::kKeepCellHeights | TableContent::kRightToLeft))});
        // The new anchor goes directly behind the anchor of the piece being cut, hence index + 1.
        nextAnchor = tables::anchorInParagraph(document, anchor, next, index + 1);
        if (!nextAnchor) {
            // A piece that could not be anchored is removed again before any row has been moved.
            tables::removeAnchor(document, nullptr, -1, next->table(), nullptr, false);
            return false;
        }
    }
    if (!splitContent(state, document, holder, tableFrame, next, 0, line, TableSplitMode::AtLine))
        return false;
    // moveRowsInto joins parts itself only when the split is in the page body; for a table held by
    // a cell it is done here.
    tables::mergeSplitCells(*next->table(), document);
    next->anchorParagraph = nextAnchor;
    next->anchorCell = 0;
    // The lines leave before the holder is laid out below, so that its layout covers just the text
    // it keeps.
    MoveRestToContinuation(document, holder, nextAnchor);
    TableTextLayout& layout = TableTextLayoutInUse();
    if (holder) {
        // The text is laid out as if aligned to the top, and the holder gets its own setting back
        // afterwards.
        const int align = holder->verticalAlign();
        holder->setVerticalAlign(0);
        layout.layoutContent(document, *holder);
        holder->setVerticalAlign(align);
    }
    // The cell that now holds the next piece's line (the part on the next page when the rest of the
    // cell moved there) grows to hold it, and the table around it is laid out anew.
    FrameNode* nextHolder = nextAnchor ? nextAnchor->ownerFrame() : nullptr;
    if (nextHolder && nextHolder->kind == FrameKind::Cell && nextHolder->ownerCell) {
        tables::fit(*document, nextHolder->ownerCell);
        if (FrameNode* outer = nextHolder->ownerCell->tableFrame(); outer && outer->anchorParagraph) {
            // The line that carries the outer table is marked for layout and its stored bottom
            // cleared, because the fitting may have changed the table's height.
            outer->anchorParagraph->setFlag(ParaFlagNumber::NeedsLayout, 1);
            outer->anchorParagraph->lineBottom = 0;
        }
    }
    return true;
}

bool TableLayout::splitContent(TableCutState& state, WpDocument* document, FrameNode* frame,
                               FrameNode* tableFrame, FrameNode* nextFrame, int32_t offset, int32_t y,
                               TableSplitMode mode) {
    (void)offset;
    TableContent* table = tableFrame ? tableFrame->table() : nullptr;
    TableContent* next = nextFrame ? nextFrame->table() : nullptr;
    if (!document || !table || !next || table == next) return false;
    // Only a split in the page body moves footnotes, joins cell parts and places the next piece on
    // its page.
    const bool inBody = frame && frame->kind == FrameKind::Body;
    TableLayoutQueue& queue = TableLayoutQueue::of(*document);
    TableRow* below = nullptr;
    Vector<TableCell*> movedLines;
    // This mode leaves the first row above and ignores y, so a table with a single row cannot be
    // split by it.
    if (mode == TableSplitMode::WholeRows) {
        if (!table->firstRow || !table->firstRow->next) return false;
        below = tables::splitAtRow(document, *table, table->firstRow->next);
        if (!below) return false;
    } else {
        if (y >= tableFrame->rect.bottom) return false;
        Vector<TableCell*> crossing;
        tables::cellsCrossing(*table, y, crossing);
        if (crossing.empty()) return false;
        bool emptied = false;
        below = tables::splitCellsAt(document, *table, nextFrame, crossing, y, inBody, emptied, &movedLines);
        if (!below) {
            // When the row at the cut vanished, the split still counts as done: nextFrame receives
            // no rows, but the upper piece is shortened and its queued cells are fitted.
            if (!emptied) return false;
            tableFrame->rect.bottom = std::min(tableFrame->rect.bottom, y);
            queue.fitPending(*document);
            return true;
        }
        tableFrame->rect.bottom = std::min(tableFrame->rect.bottom, y);
    }
    // Footnote references are gathered while the chain still ends with the cut rows; once
    // moveRowsInto has run, the rows the next piece already had would follow and be counted too.
    if (inBody) {
        Vector<FrameNode::NumberedReference> references;
        for (const TableRow* row = below; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (const FrameNode* f = cell->frame())
                    f->collectNumberedReferences(document, *frame, nullptr, references);
        if (!references.empty() &&
            TableTextLayoutInUse().moveFootnotes(document, frame->page, frame, references.front().number)) {
            // Moved footnotes change the room on the page, so it is marked for another layout and
            // its limit returns to bottomLimit.
            state.pageNeedsLayout = true;
            state.layoutLimit = state.bottomLimit;
        }
    }
    tables::moveRowsInto(document, nextFrame, *table, below, inBody, &movedLines);
    if (inBody) {
        const ParagraphNode* after = state.node ? state.node->nextInFlow() : nullptr;
        // The piece is placed in the frame of the next line of the body flow, or in the present
        // frame if there is none.
        const FrameNode* flowFrame = after && after->ownerFrame() ? after->ownerFrame() : frame;
        const int32_t d = flowFrame->rect.top - nextFrame->rect.top;
        const int32_t header = next->headerRows > 0 ? tables::rowsHeight(document, tableFrame) : 0;
        const int32_t room = flowFrame->extentY(false, false) - flowFrame->textRect.top -
                             flowFrame->textRect.bottom - tables::minCellHeight(document, *next);
        // Repeated header rows get room only if they fit with the smallest cell height. For a
        // piece from 0 to 350, a flow top of 1000 and a header of 120, the cells move by 1120 and
        // the frame spans 1000 to 1470. Without that room it spans 1000 to 1350.
        if (next->headerRows > 0 && header < room) {
            TableFrame::moveBy(document, *nextFrame, 0, d + header);
            nextFrame->rect.top += d;
            nextFrame->rect.bottom += d + header;
        } else if (d != 0) {
            TableFrame::moveBy(document, *nextFrame, 0, d);
            nextFrame->rect.top += d;
            nextFrame->rect.bottom += d;
        }
    }
    // The queued cells are fitted last, when the rows are in their final tables and both frames
    // have their places.
    queue.fitPending(*document);
    return true;
}

// Fits the cells whose text ends in a parked line, in every table anchored in the paragraph,
// positioned or not. The answer is true only if a cell's height really changed, so a fit that
// gained nothing does not count as a change.
bool TableLayout::fitCellsHoldingEnd(WpDocument* document, ParagraphNode* node) {
    if (!document || !node) return false;
    bool changed = false;
    for (int32_t i = 0; i < node->charCount(); ++i) {
        const CharCell& c = *node->charAt(i);
        FrameNode* frame = c.isAnchor() ? c.frameById(document) : nullptr;
        TableContent* table = frame && frame->isTable() ? frame->table() : nullptr;
        if (!table) continue;
        for (TableRow* row = table->firstRow; row; row = row->next)
            for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
                const ParagraphNode* last = cell->frame() ? cell->frame()->lastParagraph() : nullptr;
                if (!last || !last->isParked()) continue;
                const int32_t before = cell->height();
                tables::fit(*document, cell);
                changed |= cell->height() != before;
            }
    }
    return changed;
}

}  // namespace kx
