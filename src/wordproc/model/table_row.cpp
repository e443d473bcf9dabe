/*
 * Maintains the two-way chain of cells in a row and searches rows for merged or aligned cells.
 * Appending and removing keep prev, next, firstCell and the cell's row pointer in step, and the
 * other methods walk the chain from firstCell. The two merge searches also follow anchor
 * characters in a cell's paragraphs into nested tables, passing a depth that stops the recursion
 * at kMaxNestingDepth.
 */
#include "wordproc/model/table_row.h"

#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

bool IsContinuation(const TableCell& cell) {
    return cell.mergeState == MergeState::Continues || cell.mergeState == MergeState::Last;
}

// Whether the cell's frame belongs to the merge whose first frame has `id`.
bool BelongsToMerge(const TableCell& cell, int32_t id) {
    const FrameNode* frame = cell.frame();
    if (cell.mergeState == MergeState::None || !frame) return false;
    // The first frame of a merge matches by its own id, the others by linkId. For id 40, a frame
    // with id 40 and linkId 0 matches, and so does one with id 57 and linkId 40. A frame linked
    // elsewhere does not match by its own id.
    return frame->linkId == id || (frame->linkId == 0 && frame->id() == id);
}

}  // namespace

TableRow::TableRow(TableContent* owner, int32_t n) : table(owner) {
    for (int32_t i = 0; i < n; ++i)
        appendCell(new TableCell(this));
}

void TableRow::setFirstCell(TableCell* cell) {
    firstCell = cell;
    if (cell) cell->row = this;
}

TableCell* TableRow::lastCell() const {
    TableCell* cell = firstCell;
    while (cell && cell->next)
        cell = cell->next;
    return cell;
}

int32_t TableRow::cellCount() const {
    int32_t n = 0;
    for (const TableCell* cell = firstCell; cell; cell = cell->next)
        ++n;
    return n;
}

TableCell* TableRow::cellAt(int32_t i) const {
    if (i < 0) return nullptr;
    TableCell* cell = firstCell;
    for (; cell && i > 0; --i)
        cell = cell->next;
    return cell;
}

// Links the single row b behind a. b must not be in a chain already, as its old links are
// overwritten without mending its neighbours. The table's firstRow needs no change because b never
// becomes the head.
void TableRow::insertAfter(TableRow* a, TableRow* b) {
    if (!a || !b) return;
    b->prev = a;
    // Must precede the write to a->next below, or the rest of the chain would be lost.
    b->next = a->next;
    if (a->next) a->next->prev = b;
    a->next = b;
    b->table = a->table;
}

void TableRow::appendCell(TableCell* cell) {
    if (!cell) return;
    if (TableCell* last = lastCell())
        TableCell::insertAfter(last, cell);
    else
        setFirstCell(cell);
    cell->row = this;
}

void TableRow::removeCell(TableCell* cell) {
    if (!cell || cell->row != this) return;
    if (cell->prev) cell->prev->next = cell->next;
    if (cell->next) cell->next->prev = cell->prev;
    if (firstCell == cell) firstCell = cell->next;
    // cell->row stays set, so a caller that needs to know the cell was taken out cannot tell from
    // that pointer.
    cell->prev = cell->next = nullptr;
}

void TableRow::deleteCells() {
    while (TableCell* cell = firstCell) {
        firstCell = cell->next;
        delete cell;
    }
}

// With wrap, the step past the last cell goes to the next row's first cell. An empty next row ends
// the walk with null; it is not skipped.
TableCell* TableRow::nextCell(const TableCell* cell, bool wrap) {
    if (!cell) return nullptr;
    if (cell->next) return cell->next;
    if (!wrap || !cell->row || !cell->row->next) return nullptr;
    return cell->row->next->firstCell;
}

void TableRow::collectContinuationCells(WpDocument* document, Vector<TableCell*>& out) const {
    collectContinuationCells(document, out, 0);
}

void TableRow::collectContinuationCells(WpDocument* document, Vector<TableCell*>& out, int depth) const {
    for (TableCell* cell = firstCell; cell; cell = cell->next) {
        if (!IsContinuation(*cell)) continue;
        out.push_back(cell);
        const ParagraphList* paragraphs = cell->frame() ? cell->frame()->paragraphs() : nullptr;
        // At the depth limit the cell itself has been collected already; only the tables inside it
        // are left out.
        if (!paragraphs || depth >= kMaxNestingDepth) continue;
        for (const ParagraphNode* p = paragraphs->first(); p; p = paragraphs->next(p)) {
            for (int32_t i = 0; i < p->charCount(); ++i) {
                const CharCell& c = *p->charAt(i);
                const FrameNode* nested = c.isAnchor() ? c.frameById(document) : nullptr;
                const TableContent* table = nested ? nested->table() : nullptr;
                for (const TableRow* row = table ? table->firstRow : nullptr; row; row = row->next)
                    row->collectContinuationCells(document, out, depth + 1);
            }
        }
    }
}

TableCell* TableRow::findMergeCell(int32_t id, WpDocument* document) const {
    return document ? findMergeCell(id, document, 0) : nullptr;
}

// Searches depth first from this row to the end of its chain, testing a cell before the tables
// inside it. Earlier rows are not visited, so a search of the whole table starts at its first row.
// Although const, it can edit paragraphs by dropping anchors whose frame is not found.
TableCell* TableRow::findMergeCell(int32_t id, WpDocument* document, int depth) const {
    for (const TableRow* row = this; row; row = row->next) {
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            if (BelongsToMerge(*cell, id)) return cell;
            FrameNode* frame = cell->frame();
            ParagraphList* paragraphs = frame && frame->isTextContainer() ? frame->paragraphs() : nullptr;
            if (!paragraphs) continue;
            for (ParagraphNode* p = paragraphs->first(); p; p = paragraphs->next(p)) {
                // The index moves on only past a character that stays. When the anchor at 3 is
                // removed, the character from 4 slides into 3 and is looked at next; stepping
                // there too would skip it.
                for (int32_t i = 0; i < p->charCount();) {
                    const CharCell& c = *p->charAt(i);
                    if (!c.isAnchor()) {
                        ++i;
                        continue;
                    }
                    const FrameNode* nested = c.frameById(document);
                    if (!nested) {
                        // The anchored frame is gone: so is its anchor.
                        p->chars->removeAt(i);
                        // cellX runs parallel to the characters, so the same index has to go from
                        // both.
                        p->cellX.removeAt(i);
                        p->setFlag(ParaFlagNumber::NeedsLayout, 1);
                        continue;
                    }
                    const TableContent* table = nested->table();
                    if (table && table->firstRow && depth < kMaxNestingDepth)
                        if (TableCell* found = table->firstRow->findMergeCell(id, document, depth + 1))
                            return found;
                    ++i;
                }
            }
        }
    }
    return nullptr;
}

// Finds the cell of this row whose horizontal span holds the given cell's left edge; its width
// plays no part. Each rectangle is first made local to its own table's frame, so rows in different
// pieces of a table can be compared.
TableCell* TableRow::cellAtX(const TableCell& cell) const {
    const FrameNode* tableFrame = cell.tableFrame();
    if (!cell.frame()) return nullptr;
    Rect probe = cell.frame()->rect;
    if (tableFrame) tableFrame->toLocal(probe);
    for (TableCell* c = firstCell; c; c = c->next) {
        if (!c->frame()) continue;
        Rect r = c->frame()->rect;
        if (const FrameNode* own = c->tableFrame()) own->toLocal(r);
        // The right edge is exclusive: with cells spanning 0 to 100 and 100 to 200, a left edge of
        // 100 picks the second only.
        if (r.left <= probe.left && probe.left < r.right) return c;
    }
    return nullptr;
}

}  // namespace kx
