/*
 * Keeps a table's rows as a linked chain headed by firstRow, with no stored tail or count, so
 * lastRow, rowCount and rowAt walk it from the head. A linked row must name this table in
 * row->table, because removeRow ignores a row that names another.
 */
#include "wordproc/model/table_content.h"

#include "wordproc/model/frame_node.h"
#include "wordproc/model/table_row.h"

namespace kx {

TableContent::~TableContent() {
    while (TableRow* row = firstRow) {
        firstRow = row->next;
        delete row;
    }
}

// Replaces the head only: the previous chain is not freed, and rows behind the new head keep their
// own table pointer.
void TableContent::setFirstRow(TableRow* row) {
    firstRow = row;
    if (row) row->table = this;
}

TableCell* TableContent::firstCell() const {
    return firstRow ? firstRow->firstCell : nullptr;
}

TableRow* TableContent::lastRow() const {
    TableRow* row = firstRow;
    while (row && row->next)
        row = row->next;
    return row;
}

int32_t TableContent::rowCount() const {
    int32_t n = 0;
    for (const TableRow* row = firstRow; row; row = row->next)
        ++n;
    return n;
}

TableRow* TableContent::rowAt(int32_t i) const {
    if (i < 0) return nullptr;
    TableRow* row = firstRow;
    for (; row && i > 0; --i)
        row = row->next;
    return row;
}

void TableContent::appendRow(TableRow* row) {
    if (!row) return;
    if (TableRow* last = lastRow())
        TableRow::insertAfter(last, row);
    else
        setFirstRow(row);
    row->table = this;
}

void TableContent::setFrameRect(const Rect& rect) {
    if (tableFrame) tableFrame->setRect(rect.left, rect.top, rect.right, rect.bottom, false);
}

void TableContent::removeRow(TableRow* row) {
    if (!row || row->table != this) return;
    if (row->prev) row->prev->next = row->next;
    if (row->next) row->next->prev = row->prev;
    if (firstRow == row) firstRow = row->next;
    row->prev = row->next = nullptr;
}

void TableContent::deleteCells(const Vector<TableCell*>& cells) {
    for (TableCell* cell : cells) {
        // Read before the cell is freed, since the row is still needed afterwards. A cell may be
        // listed only once and must have a row.
        TableRow* row = cell->row;
        row->removeCell(cell);
        delete cell;
        if (!row->firstCell) {
            // Unlink first: deleting a row frees its cells but leaves its neighbours' links alone.
            removeRow(row);
            delete row;
        }
    }
}

}  // namespace kx
