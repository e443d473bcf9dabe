/*
 * Puts the pieces of a cut table back together: the lower rows are shifted under the upper piece
 * and their chain is spliced onto its table. joinNextPiece joins two given pieces and merges the
 * parts of cut cells, while joinPiecesFrom finds pieces with the same tableKey along a run of
 * lines and only appends rows. It and joinPiecesInList call each other to reach tables nested in
 * cells. mergeSplitCells merges cut cells whose parts already stand in one chain. Rows leave their
 * old table before its frame is deleted, and removeAnchor then takes the anchor out and adjusts
 * the cursor and the view's current table.
 */
#include "wordproc/tables/table_joining.h"

#include <algorithm>
#include <utility>

#include "base/checked.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/tables/cell_height.h"
#include "wordproc/tables/table_layout_queue.h"
#include "wordproc/tables/table_pieces.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

// Null also when the id finds no frame or the frame holds no table, so callers use frame->table()
// without a check of their own.
FrameNode* AnchoredTable(WpDocument* document, const CharCell& cell) {
    FrameNode* frame = cell.isAnchor() ? cell.frameById(document) : nullptr;
    return frame && frame->isTable() && frame->table() ? frame : nullptr;
}

// A table without cells answers from itself. Cells of every row are compared, since a tall cell in
// an early row may reach below the last row.
int32_t LowestCellBottom(const TableContent& table, int32_t from) {
    int32_t bottom = from;
    for (const TableRow* row = table.firstRow; row; row = row->next)
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
            bottom = std::max(bottom, cell->bottom());
    return bottom;
}

// Gives the rows from `first` on to the table, on its page, and appends them after its last row.
void AppendRows(TableContent& table, TableRow* first) {
    if (!first) return;
    // The chain must already be unhooked from its old table. Both callers clear that table's
    // firstRow first, so two tables never hold the same rows.
    first->prev = nullptr;
    WpPage* page = table.tableFrame ? table.tableFrame->page : nullptr;
    for (TableRow* row = first; row; row = row->next) {
        row->table = &table;
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (FrameNode* frame = cell->frame())
                frame->setPage(page, SetPageParts::kTableCells | SetPageParts::kAnchoredFrames);
    }
    if (TableRow* last = table.lastRow()) {
        last->next = first;
        first->prev = last;
    } else {
        table.setFirstRow(first);
    }
}

// A row left without cells by a merge goes; a nested table left without rows goes with its anchor,
// and the table that took its cells, with the line that carries it, grows by its height.
void DropEmptyRow(WpDocument* document, TableRow* row, TableContent* joined, const TableContent* piece,
                  FrameNode* grownTable) {
    TableContent* owner = row ? row->table : nullptr;
    if (!owner || row->firstCell) return;
    owner->removeRow(row);
    delete row;
    // The two tables being joined stay even when this was their last row: one is about to receive
    // rows, and the caller still works with the other.
    if (owner->firstRow || owner == joined || owner == piece) return;
    FrameNode* nestedFrame = owner->tableFrame;
    // A piece that lost its anchor (its paragraph was re-made) finds it again in the text.
    ParagraphNode* anchor =
        nestedFrame && nestedFrame->findAnchor(document) ? nestedFrame->anchorParagraph.get() : nullptr;
    if (!anchor) return;
    // Measured now, because the removal at the end deletes the nested frame.
    const int32_t height = nestedFrame->extentY(false, false);
    if (grownTable) {
        grownTable->rect.bottom = ClampToInt32(int64_t(grownTable->rect.bottom) + height);
        if (ParagraphNode* line = grownTable->positionFlags() ? grownTable->anchorParagraph.get() : nullptr) {
            line->lineBottom = ClampToInt32(int64_t(line->lineBottom) + height);
            line->lineAbove = ClampToInt32(int64_t(line->lineAbove) + height);
        }
    }
    anchor->lineAbove = 0;
    tables::removeEmptiedTable(document, *nestedFrame, joined);
}

// Merges the parts of cut cells in `row` (and the tables nested in it) into the cells of `into` that
// they continue; the cells that grew.
void MergeContinuations(WpDocument* document, TableRow* row, TableContent& into, Vector<TableCell*>& grown) {
    const TableContent* piece = row->table;
    // Gathered before any merge, because the loop deletes cells and may delete row itself. The
    // piece is read from row beforehand for the same reason.
    Vector<TableCell*> parts;
    row->collectContinuationCells(document, parts);
    for (TableCell* part : parts) {
        const FrameNode* frame = part->frame();
        TableCell* target =
            frame && into.firstRow ? into.firstRow->findMergeCell(frame->linkId, document) : nullptr;
        // A part without a matching cell above, or one that mergeBelow refuses, stays in its row
        // and moves along with it as an ordinary cell.
        if (!target || target == part || !target->mergeBelow(*part)) continue;
        TableRow* from = part->row;
        from->removeCell(part);
        delete part;
        grown.push_back(target);
        DropEmptyRow(document, from, &into, piece, target->tableFrame());
    }
}

// The part of a cut cell in the row whose frame carries the link id.
TableCell* FindPartIn(const TableRow& row, int32_t id) {
    // The top part, marked First, is passed over even when its link id matches, so only a part
    // that continues a cell from above is found.
    for (TableCell* part = row.firstCell; part; part = part->next)
        if ((part->mergeState == MergeState::Continues || part->mergeState == MergeState::Last) &&
            part->frame() && part->frame()->linkId == id)
            return part;
    return nullptr;
}

}  // namespace

namespace tables {

// Answers the height added, or 0 when nothing could be joined. The next piece ends without rows,
// but its frame and its anchor stay in place for the caller to deal with.
int32_t joinNextPiece(WpDocument* document, FrameNode* tableFrame, FrameNode* nextPiece) {
    TableContent* table = tableFrame ? tableFrame->table() : nullptr;
    TableContent* next = nextPiece ? nextPiece->table() : nullptr;
    if (!document || !table || !next || table == next || !next->firstCell()) return 0;
    const int32_t top = next->firstCell()->top();
    const int32_t dy = tableFrame->rect.bottom - top;
    // Both distances are taken before anything moves or merges. With the upper frame ending at 500
    // and the piece running from 40 to 160, dy is 460 and added is 120, so the joined frame ends
    // at 620.
    const int32_t added = LowestCellBottom(*next, top) - top;
    moveBy(document, *next, tableFrame->rect.left - nextPiece->rect.left, dy);
    Vector<TableCell*> grown;
    TableRow* rows = next->firstRow;
    if (table->firstRow) {
        MergeContinuations(document, rows, *table, grown);
        rows = next->firstRow;  // the first row may have gone
    }
    next->firstRow = nullptr;
    AppendRows(*table, rows);
    tableFrame->rect.bottom = ClampToInt32(int64_t(tableFrame->rect.bottom) + added);
    // Grown cells are fitted last, when the rows hang in their final table and the frame has its
    // new bottom.
    if (!grown.empty()) fitAll(*document, grown, true);
    return added;
}

// The first piece met for each tableKey stays and takes the rows of later ones. Parts of cut cells
// are not merged here; they end up in separate rows of one chain.
bool joinPiecesFrom(WpDocument* document, ParagraphNode* first, ParagraphNode* last) {
    const FrameNode* holder = first ? first->ownerFrame() : nullptr;
    if (!document || !holder) return false;
    const int32_t limit = holder->rect.bottom - holder->textRect.bottom;
    Vector<FrameNode*> met;
    bool joined = false;
    for (ParagraphNode* p = first; p;) {
        bool removed = false;
        for (int32_t i = 0; i < p->charCount();) {
            FrameNode* piece = AnchoredTable(document, *p->charAt(i));
            if (!piece) {
                ++i;
                continue;
            }
            if (piece->table()->firstRow) joinPiecesInList(document, piece->table()->firstRow);
            const int32_t key = piece->table()->tableKey;
            // met holds only pieces that stay, so none of its frames is deleted by the removals
            // below.
            auto same = std::find_if(met.begin(), met.end(),
                                     [&](const FrameNode* f) { return f->table()->tableKey == key; });
            if (same == met.end()) {
                met.push_back(piece);
                ++i;
                continue;
            }
            FrameNode* into = *same;
            const int32_t height = piece->extentY(false, false);
            // The first piece that doesn't fit ends the whole walk, keeping what was joined so
            // far. With a limit of 400, a table ending at 300 takes a piece of height 100 but not
            // one of 120.
            if (int64_t(into->rect.bottom) + height > limit) return joined;
            moveBy(document, *piece->table(), into->rect.left - piece->rect.left,
                   into->rect.bottom - piece->rect.top);
            // Grows only after the move, which needs the old bottom as the new top of the piece.
            into->rect.bottom += height;
            AppendRows(*into->table(), std::exchange(piece->table()->firstRow, nullptr));
            joined = true;
            if (p->charCount() == 1) {
                // Compared before the call, since the paragraph may be deleted there and p then
                // becomes the next one.
                const bool atEnd = p == last;
                p = removeSingleAnchorParagraph(document, p, into->table(), false);
                removed = true;
                if (atEnd) return joined;
                break;
            }
            // The index stays as it is: with the anchor gone, the following character stands at i.
            removeAnchor(document, p, i, piece->table(), into->table(), false);
        }
        if (removed) continue;
        if (p == last) break;
        p = p->nextInFlow();
    }
    return joined;
}

// Stops at kMaxNestingDepth. In each cell the nested tables are handled first, then the pieces
// anchored in the cell's own lines.
bool joinPiecesInList(WpDocument* document, TableRow* row, int depth) {
    if (!document || depth >= kMaxNestingDepth) return false;
    bool joined = false;
    for (; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            FrameNode* frame = cell->frame();
            ParagraphList* list = frame ? frame->paragraphs() : nullptr;
            if (!list || list->empty()) continue;
            for (ParagraphNode* p = list->first(); p; p = list->next(p))
                for (int32_t i = 0; i < p->charCount(); ++i)
                    if (FrameNode* nested = AnchoredTable(document, *p->charAt(i)))
                        joined |= joinPiecesInList(document, nested->table()->firstRow, depth + 1);
            joined |= joinPiecesFrom(document, list->first(), list->last());
        }
    return joined;
}

void mergeSplitCells(TableContent& table, WpDocument* document) {
    if (!document) return;
    TableTextLayout& layout = TableTextLayoutInUse();
    for (TableRow* row = table.firstRow; row; row = row->next) {
        for (TableCell* cell = row->firstCell; cell;) {
            // Merging removes cells only from rows below this one, so the current row and cell
            // outlive the inner loop.
            TableCell* nextCell = cell->next;
            const MergeState state = cell->mergeState;  // before any merge
            if (row == table.firstRow && (state == MergeState::None || state == MergeState::Last)) {
                const FrameNode* frame = cell->frame();
                const ParagraphNode* last =
                    frame && frame->isTextContainer() ? frame->lastParagraph() : nullptr;
                if (last && last->isParked()) fit(*document, cell);
            }
            // A cell cut over several pieces has a part in each: merge them all, from the top.
            TableRow* later = row->next;
            while (later &&
                   (cell->mergeState == MergeState::First || cell->mergeState == MergeState::Continues) &&
                   cell->frame()) {
                // The state is read anew on each round, so a cell cut over three pieces can take
                // the second part and then the third. Rows without a part are stepped over.
                TableCell* part = FindPartIn(*later, cell->frame()->linkId);
                if (!part) {
                    later = later->next;
                    continue;
                }
                if (!cell->mergeBelow(*part)) break;
                layout.layoutContent(document, *cell->frame());
                // Taken before the row can be deleted, which happens when the part was its last
                // cell.
                TableRow* after = later->next;
                later->removeCell(part);
                delete part;
                if (!later->firstCell) {
                    table.removeRow(later);
                    delete later;
                }
                later = after;
            }
            cell = nextCell;
        }
    }
}

// With an index of 0 or more the anchor is taken from that place and must have position flags;
// with a negative one the paragraph is searched for the table. With keep the caller receives the
// detached frame and owns it; otherwise the frame is deleted and the answer is null.
FrameNode* removeAnchor(WpDocument* document, ParagraphNode* paragraph, int32_t index, TableContent* table,
                        TableContent* replacement, bool keep) {
    if (!document || !paragraph) return nullptr;
    FrameNode* frame = nullptr;
    if (index >= 0) {
        const CharCell* cell = paragraph->charAt(index);
        frame = cell ? AnchoredTable(document, *cell) : nullptr;
        if (frame && !frame->positionFlags()) frame = nullptr;
    } else {
        for (int32_t i = 0; i < paragraph->charCount() && !frame; ++i) {
            FrameNode* f = AnchoredTable(document, *paragraph->charAt(i));
            if (f && f->table() == table) {
                frame = f;
                index = i;
            }
        }
    }
    if (!frame) return nullptr;
    table = frame->table();
    // The frame's record of its anchor is brought up to date before the neighbouring piece is
    // sought and the frame detached.
    frame->anchorParagraph = paragraph;
    frame->anchorCell = index;
    FrameNode* previous = adjacentPiece(document, frame, true);
    if (!replacement) replacement = previous ? previous->table() : nullptr;
    // A replacement from a different table gives way to the previous piece when there is one.
    // Without either, the view is handed null in place of the table.
    if (replacement && previous && replacement->tableKey != table->tableKey) replacement = previous->table();
    if (document->view) document->view->currentTable.replaceCached(table, replacement);
    frame->detachFromAnchor();
    document->floatingFrames.unlink(frame);
    // A cursor after the anchor follows its cell; one at or before it stands where it stood.
    if (WpCursor* cursor = document->cursor.get()) {
        if (cursor->mode != WpCursor::Unplaced && cursor->paragraph == paragraph && cursor->index > index)
            --cursor->index;
        if (cursor->mode == WpCursor::PlacedWithSecond && cursor->paragraph2 == paragraph &&
            cursor->index2 > index)
            --cursor->index2;
    }
    if (keep) return frame;
    delete frame;
    return nullptr;
}

// Answers the next paragraph, whether or not this one was deleted. The frame that removeAnchor
// returns with keep is not passed on, so the caller must already hold it.
ParagraphNode* removeSingleAnchorParagraph(WpDocument* document, ParagraphNode* paragraph,
                                           TableContent* replacement, bool keep) {
    if (!document || !paragraph) return nullptr;
    // Asked first, because a deleted paragraph can't lead to its successor.
    ParagraphNode* next = paragraph->nextInFlow();
    removeAnchor(document, paragraph, 0, nullptr, replacement, keep);
    ParagraphList* list = paragraph->list;
    // A frame keeps at least one line.
    if (!list || paragraph->charCount() != 0 || list->count() < 2) return next;
    // The cursor leaves the paragraph before it is deleted, for the start of the next one.
    if (WpCursor* cursor = document->cursor.get(); cursor && cursor->paragraph == paragraph)
        cursor->setPosition(next, 0, WpCursor::kKeepMode);
    list->removeAndDelete(paragraph);
    return next;
}

// Once the anchor is found, the frame is deleted with it, so the caller must not use tableFrame
// afterwards.
void removeEmptiedTable(WpDocument* document, FrameNode& tableFrame, TableContent* replacement) {
    ParagraphNode* anchor = tableFrame.anchorParagraph;
    if (!anchor) return;
    // An anchor alone in its paragraph takes the paragraph along; among other characters only the
    // anchor goes, found by its table.
    if (anchor->charCount() == 1)
        removeSingleAnchorParagraph(document, anchor, replacement, false);
    else
        removeAnchor(document, anchor, -1, tableFrame.table(), replacement, false);
}

}  // namespace tables
}  // namespace kx
