/*
 * Lays out the text of a document's tables and fits the cell heights to it, one table at a time.
 * LayoutPendingTables first notes the tables not yet handled; for each one it fills pendingCells
 * through QueueTableCells, lets fitPending work through that list, and for a positioned table
 * walks outwards so that the enclosing cells are fitted as well. The list is the state these steps
 * share: the cell pointers in it must stay valid until fitPending has run, and fitPending leaves
 * it empty.
 */
#include "wordproc/tables/table_layout_queue.h"

#include "base/yield.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/tables/cell_height.h"
#include "wordproc/tables/table_layout_context.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

constexpr uint8_t kTableHandledBit = 0x40;  // FrameNode::flags3

// Empties a cell list however the pass that uses it ends.
class ListClearer {
  public:
    explicit ListClearer(Vector<TableCell*>& list) : list_(list) {}
    ~ListClearer() { list_.clear(); }
    ListClearer(const ListClearer&) = delete;
    ListClearer& operator=(const ListClearer&) = delete;

  private:
    Vector<TableCell*>& list_;
};

// Queues every cell of the table and lays out its text; rows without cells go.
void QueueTableCells(TableLayoutQueue& queue, WpDocument& document, TableContent& table) {
    TableTextLayout& layout = TableTextLayoutInUse();
    for (TableRow* row = table.firstRow; row;) {
        // Read before the row may be deleted below.
        TableRow* next = row->next;
        if (!row->firstCell) {
            table.removeRow(row);
            delete row;
        } else {
            for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
                queue.pendingCells.push_back(cell);
                if (FrameNode* frame = cell->frame()) layout.layoutFrameText(&document, *frame);
            }
        }
        row = next;
    }
}

}  // namespace

TableLayoutQueue::TableLayoutQueue() = default;

TableLayoutQueue::~TableLayoutQueue() = default;

TableLayoutQueue& TableLayoutQueue::of(WpDocument& document) {
    if (!document.tableLayout) document.tableLayout = std::make_unique<TableLayoutQueue>();
    // The document's table-layout part is only ever made here.
    return static_cast<TableLayoutQueue&>(*document.tableLayout);
}

void TableLayoutQueue::reset() {
    nextKey = 1;
    pendingCells.clear();
}

int32_t TableLayoutQueue::newKey() {
    return nextKey++;
}

void TableLayoutQueue::fitPending(WpDocument& document) {
    if (pendingCells.empty()) return;
    // Declared before the context, so it is destroyed after it: the list still holds its cells
    // while the context is torn down.
    ListClearer clear(pendingCells);
    TableLayoutContext context;
    for (size_t i = 0; i < pendingCells.size(); ++i) {
        ProgressStep();
        TableCell* cell = pendingCells[i];
        FrameNode* frame = cell ? cell->frame() : nullptr;
        TableContent* table = cell ? cell->table() : nullptr;
        if (!frame || !table) break;
        // A cell that may not be fitted still gets its text laid out; its height stays as it is
        // and no batch is opened for it.
        if (!tables::cellMayFit(table, cell)) {
            TableTextLayoutInUse().layoutFrameText(&document, *frame);
            continue;
        }
        // One batch covers a run of cells of the same table. Cells of tables A, A, B open two
        // batches, and A's is ended before B's begins.
        if (context.batching() && context.table != table) context.endBatch();
        if (!context.batching()) {
            context.table = table;
            context.beginBatch(table);
        }
        context.reachRow(cell->row);
        const int32_t needed = tables::neededHeight(&document, frame->page, table->tableFrame, frame, true);
        tables::fitToHeight(document, context, *cell, needed);
    }
}

void TableLayoutQueue::fitOne(WpDocument& document, TableCell* cell) {
    if (!cell) return;
    // The cell joins whatever is already waiting, so a call with a filled list fits those cells
    // first.
    pendingCells.push_back(cell);
    fitPending(document);
}

void TableLayoutQueue::fitAnchorChain(WpDocument& document, FrameNode* tableFrame) {
    // Tables nest inside cells as deep as a document says: the walk outwards stops at the model's
    // nesting limit.
    for (int depth = 0; tableFrame && depth < kMaxNestingDepth; ++depth) {
        // A table without position flags has no anchor to follow, which ends the walk.
        const ParagraphNode* anchor =
            tableFrame->positionFlags() ? tableFrame->anchorParagraph.get() : nullptr;
        FrameNode* holder = anchor ? anchor->ownerFrame() : nullptr;
        if (!holder || holder->kind == FrameKind::Body) return;
        if (holder->kind == FrameKind::TextBox) {
            TableTextLayoutInUse().layoutFrameText(&document, *holder);
            return;
        }
        if (holder->kind != FrameKind::Cell || !holder->ownerCell) return;
        // The cell is fitted before its own table becomes the next one to look at, so the growth
        // of an inner cell is in place when the cell around it is measured.
        fitOne(document, holder->ownerCell);
        tableFrame = holder->ownerCell->tableFrame();
    }
}

void LayoutPendingTables(TableLayoutQueue& queue, WpDocument& document) {
    // Laying out text may join pieces and delete their frames, so the tables are kept by id.
    Vector<int32_t> pending;
    FrameList& frames = document.floatingFrames;
    for (FrameNode* frame = frames.first(); frame; frame = frames.next(frame)) {
        if (!frame->isTable() || frame->tableHandled()) continue;
        pending.push_back(frame->id());
        // Marked while collecting, before any layout, so a later call does not take the same table
        // again.
        frame->flags3 |= kTableHandledBit;
    }
    for (int32_t id : pending) {
        ProgressStep();
        // The table may have gone while an earlier one was laid out, so a missing id is skipped.
        FrameNode* frame = frames.findById(id);
        TableContent* table = frame && frame->isTable() ? frame->table() : nullptr;
        if (!table) continue;
        QueueTableCells(queue, document, *table);
        queue.fitPending(document);
        if (frame->positionFlags()) queue.fitAnchorChain(document, frame);
    }
}

}  // namespace kx
