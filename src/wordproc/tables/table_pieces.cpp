/*
 * Finds, measures, moves and creates the pieces of tables that are cut across pages. Pieces of one
 * table share a tableKey and are found through the text: adjacentPiece walks the run of anchor
 * cells beside a table's own anchor, and the other searches repeat that step. Parts of a cut cell
 * are matched across pieces by sourceId together with their merge state. The walk can cross from
 * one part of a cut cell into the next, so the searches call each other, held in by a depth count
 * and by PieceLimit. Searching is not read-only: it removes dead anchors and refreshes stored
 * anchor positions.
 */
#include "wordproc/tables/table_pieces.h"

#include <algorithm>
#include <memory>

#include "base/checked.h"
#include "base/yield.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/table_layout_context.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

constexpr uint8_t kPositionedInText = 1;  // FrameNode::flags1 low bits
constexpr uint8_t kPositionMask = 3;
constexpr uint8_t kCopiedFrameBits = 0x03;  // FrameNode::flags0: behind text and its neighbour
constexpr uint8_t kWrapModeBits = 0x30;     // optionBits[0] and FrameNode::flags0

bool IsContinuing(const TableCell& cell) {
    return cell.mergeState == MergeState::Continues || cell.mergeState == MergeState::Last;
}

// The index of the frame's anchor cell in its anchor paragraph, checked; -1 when it is not there.
int32_t AnchorIndex(const FrameNode& frame) {
    const ParagraphNode* p = frame.anchorParagraph;
    if (!p) return -1;
    // The stored index is only a hint, since edits to the paragraph shift its cells. It is tried
    // first, and the whole paragraph is scanned only when it no longer names this frame.
    const CharCell* cell = p->charAt(frame.anchorCell);
    if (cell && cell->isAnchor() && cell->unit == frame.id()) return frame.anchorCell;
    for (int32_t i = 0; i < p->charCount(); ++i) {
        const CharCell& c = *p->charAt(i);
        if (c.isAnchor() && c.unit == frame.id()) return i;
    }
    return -1;
}

// Declared ahead because the searches are mutually recursive: this one calls adjacentPiece, whose
// walk reaches LineInFlow, which comes back here.
TableCell* FindPartInPieces(WpDocument* document, const TableCell& cell, bool previous, MergeState a,
                            MergeState b);

// How deep the searches for the parts of cut cells go through the pieces of tables nested in them.
int gPieceSearchDepth = 0;

// Counts one level of the recursion for as long as it lives, so each return path lowers the count
// again. The object counts itself: with kMaxNestingDepth of them alive the innermost may still go
// on, and one more is too deep.
class PieceSearchDepth {
  public:
    PieceSearchDepth() { ++gPieceSearchDepth; }
    ~PieceSearchDepth() { --gPieceSearchDepth; }
    PieceSearchDepth(const PieceSearchDepth&) = delete;
    PieceSearchDepth& operator=(const PieceSearchDepth&) = delete;
    bool tooDeep() const { return gPieceSearchDepth > kMaxNestingDepth; }
};

// The line before or after one in flow; the text of a cut cell flows on in the cell's part in the
// table's next piece.
ParagraphNode* LineInFlow(WpDocument* document, ParagraphNode* p, bool backwards) {
    // Neighbours in the same list come first; only at the list's edge does the walk leave the
    // frame. The paragraph must be in a list, which the caller checks.
    if (ParagraphNode* near = backwards ? p->list->prev(p) : p->list->next(p)) return near;
    const FrameNode* frame = p->ownerFrame();
    TableCell* cell = frame && frame->kind == FrameKind::Cell ? frame->ownerCell : nullptr;
    if (!cell) return backwards ? p->prev() : p->nextInFlow();
    PieceSearchDepth depth;
    if (depth.tooDeep()) return nullptr;
    // Forwards, only a cell whose merge goes on below has a next part, so None and Last end the
    // flow here. Backwards, the nearest earlier part is either the First or a Continues.
    TableCell* part =
        backwards ? FindPartInPieces(document, *cell, true, MergeState::First, MergeState::Continues)
                  : (cell->mergeState == MergeState::First || cell->mergeState == MergeState::Continues
                         ? FindPartInPieces(document, *cell, false, MergeState::Continues, MergeState::Last)
                         : nullptr);
    const FrameNode* partFrame = part ? part->frame() : nullptr;
    if (!partFrame) return nullptr;
    return backwards ? partFrame->lastParagraph() : partFrame->firstParagraph();
}

// Walks the run of anchor cells next to a position, forwards or back, across paragraphs in flow;
// the first table met, or null at the first cell that anchors nothing. Anchors of frames that no
// longer exist are removed on the way.
FrameNode* TableInAnchorRun(WpDocument* document, ParagraphNode* p, int32_t i, bool backwards) {
    if (!document) return nullptr;
    // A run is short; the bound only stops a walk through a document of empty nodes.
    for (int steps = 0; p && steps < 1 << 16; ++steps) {
        // Past either end of the paragraph the walk goes on in the neighbouring line, entering at
        // its last cell when going back and at its first when going forwards. An empty paragraph
        // fails this test again and is stepped over.
        if (i < 0 || i >= p->charCount()) {
            p = p->list ? LineInFlow(document, p, backwards) : nullptr;
            if (!p) return nullptr;
            i = backwards ? p->charCount() - 1 : 0;
            continue;
        }
        const CharCell& c = *p->charAt(i);
        if (!c.isAnchor()) return nullptr;
        FrameNode* frame = c.frameById(document);
        if (!frame) {
            // The character cells and their x positions are parallel lists, so both lose the same
            // index. Going forwards the next cell has now slid into place i; going back, i has to
            // step down.
            p->chars->removeAt(i);
            p->cellX.removeAt(i);
            if (backwards) --i;
            continue;
        }
        if (frame->isTable()) {
            // The table is known to be anchored here, so its stored anchor is brought up to date
            // for later searches.
            frame->anchorParagraph = p;
            frame->anchorCell = i;
            return frame;
        }
        i += backwards ? -1 : 1;
    }
    return nullptr;
}

// An upper bound for walks from piece to piece: a document with 4 floating frames allows 5 steps,
// more than it can have pieces. Without a document it is 0 and such loops do not run at all.
int32_t PieceLimit(const WpDocument* document) {
    return document ? document->floatingFrames.count() + 1 : 0;
}

// The cell of the table whose source id is `id` and whose state is one of the two given.
TableCell* FindPart(const TableContent& table, int32_t id, MergeState a, MergeState b) {
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            if ((cell->mergeState == a || cell->mergeState == b) && tables::sourceId(*cell) == id)
                return cell;
    return nullptr;
}

// Steps from piece to piece in one direction and returns the nearest part that matches. The cell's
// own piece is not searched. Null means that the pieces ran out before a match.
TableCell* FindPartInPieces(WpDocument* document, const TableCell& cell, bool previous, MergeState a,
                            MergeState b) {
    FrameNode* frame = cell.tableFrame();
    const int32_t id = tables::sourceId(cell);
    for (int32_t n = PieceLimit(document); frame && n > 0; --n) {
        frame = tables::adjacentPiece(document, frame, previous);
        if (!frame || !frame->table()) return nullptr;
        if (TableCell* found = FindPart(*frame->table(), id, a, b)) return found;
    }
    return nullptr;
}

// The body frame that continues a page body: the next column, else the first body frame of the
// next page.
FrameNode* NextBodyFrame(const FrameNode& body) {
    FrameNode* next = NextFrameInFlow(body);
    return next && next->kind == FrameKind::Body ? next : nullptr;
}

// The height a frame offers to a table: a page body is measured by its area on the page, never
// below 0, and any other frame, or one without a page, by its own vertical extent.
int32_t BodyRoom(const FrameNode& frame, bool withFootnotes) {
    if (!frame.page || frame.kind != FrameKind::Body) return frame.extentY(false, false);
    const Rect area = frame.page->bodyArea(frame, withFootnotes);
    return std::max(area.bottom - area.top, 0);
}

// The smallest cell height of the first row, a cell without a minHeight floor counting 0; 0 for a
// table without cells.
int32_t SmallestFirstRowCell(const TableContent& table) {
    const TableCell* first = table.firstCell();
    if (!first) return 0;
    // Starts at the largest int32_t so that the first cell always replaces it. Heights of 400 and
    // 300 give 300; if either cell carries kIgnoreMinHeight the result is 0.
    int32_t smallest = 0x7FFFFFFF;
    for (const TableCell* cell = first; cell; cell = cell->next)
        smallest = std::min(smallest, (cell->flags & TableCell::kIgnoreMinHeight) ? 0 : cell->height());
    return std::max(smallest, 0);
}

}  // namespace

namespace tables {

// The id shared by the parts of one cut cell: a part with a linkId answers with that, and one
// without answers with its own frame id. A cell without a frame gives 0.
int32_t sourceId(const TableCell& cell) {
    const FrameNode* frame = cell.frame();
    if (!frame) return 0;
    return frame->linkId != 0 ? frame->linkId : frame->id();
}

// The neighbouring piece of the same table, or null. Only the nearest table in the anchor run is
// looked at: if it has another tableKey the search ends there and does not look behind it.
FrameNode* adjacentPiece(WpDocument* document, FrameNode* tableFrame, bool previous) {
    if (!document || !tableFrame || !tableFrame->table() || !tableFrame->positionFlags()) return nullptr;
    const int32_t index = AnchorIndex(*tableFrame);
    if (index < 0) return nullptr;
    ParagraphNode* p = tableFrame->anchorParagraph;
    // Our own anchor is left out by starting one cell to its side. An index of -1 or one past the
    // end is fine, as the walk then moves to the neighbouring line.
    FrameNode* found = TableInAnchorRun(document, p, previous ? index - 1 : index + 1, previous);
    // The walk may have removed dead anchors before ours: find ours again.
    tableFrame->anchorCell = AnchorIndex(*tableFrame);
    if (!found || found == tableFrame || !found->table()) return nullptr;
    return found->table()->tableKey == tableFrame->table()->tableKey ? found : nullptr;
}

// Follows adjacentPiece back until there is none. A table that was never cut is its own first
// piece, and a null frame comes back as null.
FrameNode* firstPiece(WpDocument* document, FrameNode* tableFrame) {
    for (int32_t n = PieceLimit(document); tableFrame && n > 0; --n) {
        FrameNode* before = adjacentPiece(document, tableFrame, true);
        if (!before) break;
        tableFrame = before;
    }
    return tableFrame;
}

FrameNode* lastPiece(WpDocument* document, FrameNode* tableFrame) {
    for (int32_t n = PieceLimit(document); tableFrame && n > 0; --n) {
        FrameNode* after = adjacentPiece(document, tableFrame, false);
        if (!after) break;
        tableFrame = after;
    }
    return tableFrame;
}

// The next part below, or null for a cell whose merge does not go on. Last is accepted beside
// Continues because the very next part may already be the final one.
TableCell* findContinuation(WpDocument* document, const TableCell* cell) {
    if (!cell || cell->mergeState == MergeState::None || cell->mergeState == MergeState::Last) return nullptr;
    return FindPartInPieces(document, *cell, false, MergeState::Continues, MergeState::Last);
}

// A cell that does not continue another is its own start and is returned unchanged, null included.
// For a continuing part the Continues parts in between are passed over; null means that no First
// was found.
TableCell* findMergeStart(WpDocument* document, TableCell* cell) {
    if (!cell || !IsContinuing(*cell)) return cell;
    return FindPartInPieces(document, *cell, true, MergeState::First, MergeState::First);
}

// Unlike findMergeStart this returns the nearest earlier part, which may itself be a Continues, so
// callers can climb one part at a time.
TableCell* findMergeAbove(WpDocument* document, const TableCell* cell) {
    if (!cell || !IsContinuing(*cell)) return nullptr;
    return FindPartInPieces(document, *cell, true, MergeState::First, MergeState::Continues);
}

// Adds up the parts above the cell, not the cell itself. For a First of 300, a Continues of 500
// and this cell as Last the sum is 800 and first is the 300 part. When the chain ends before a
// First, first stays null and the sum covers the parts that were found.
int32_t heightAboveInMerge(WpDocument* document, const TableCell& cell, TableCell*& first) {
    int64_t sum = 0;
    first = nullptr;
    const TableCell* part = &cell;
    // Each step goes to an earlier piece; the bound stops a walk through pieces that name each other.
    for (int32_t n = PieceLimit(document); n > 0; --n) {
        TableCell* above = findMergeAbove(document, part);
        if (!above) break;
        sum += above->height();
        if (above->mergeState == MergeState::First) {
            first = above;
            break;
        }
        part = above;
    }
    return ClampToInt32(sum);
}

FrameNode* continuationIn(WpDocument* document, const FrameNode* tableFrame, ParagraphNode* paragraph) {
    if (!document || !tableFrame || !tableFrame->table() || !paragraph) return nullptr;
    FrameNode* found = paragraph->findTableAnchor(document, true);
    const TableContent* table = found && found != tableFrame ? found->table() : nullptr;
    if (!table || table->tableKey != tableFrame->table()->tableKey || !table->firstRow) return nullptr;
    // Finding the piece also brings it along: if it still belongs to another page, it is moved to
    // the paragraph's page.
    if (found->page != paragraph->page()) found->setPage(paragraph->page(), SetPageParts::kTableCells);
    return found;
}

// The search includes the cell at the position itself, while findAnchorBefore starts one cell
// earlier. The two together cover the run around a position without looking at any cell twice.
FrameNode* findAnchorAfter(WpDocument* document, const ModelPosition& position) {
    return TableInAnchorRun(document, position.node, position.index, false);
}

FrameNode* findAnchorBefore(WpDocument* document, const ModelPosition& position) {
    return TableInAnchorRun(document, position.node, position.index - 1, true);
}

// Tells whether a piece is worth keeping. Only a piece of exactly one row with one cell can count
// as empty, and then only if that cell has no paragraph and lacks kIgnoreMinHeight. Asking has an
// effect: when such an empty cell is the last part of a merge, the part above is relabelled to
// close the merge without it.
bool pieceHasContent(WpDocument* document, FrameNode* tableFrame) {
    TableContent* table = tableFrame ? tableFrame->table() : nullptr;
    if (!table || !table->firstRow) return false;
    TableRow* row = table->firstRow;
    TableCell* cell = row->firstCell;
    if (row->next || !cell || cell->next) return true;
    const FrameNode* frame = cell->frame();
    const bool empty = !frame || !frame->firstParagraph();
    if (!empty || (cell->flags & TableCell::kIgnoreMinHeight)) return true;
    if (cell->mergeState == MergeState::Last) {
        // The merge ends above this piece now.
        if (TableCell* above = findMergeAbove(document, cell))
            above->mergeState = above->mergeState == MergeState::First ? MergeState::None : MergeState::Last;
    }
    return false;
}

void partitionCells(WpDocument*, const TableContent& table, Vector<TableCell*>& above,
                    Vector<TableCell*>& below, int32_t y) {
    for (TableRow* row = table.firstRow; row; row = row->next) {
        ProgressStep();
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            ProgressStep();
            // A cell goes by where it starts, so one that crosses y counts as above. With y at
            // 100, a cell from 50 to 150 is above and one from 100 to 200 is below; one of no
            // height at 100 stays above.
            const bool startsAbove = cell->top() < y || (cell->top() == y && cell->bottom() == y);
            (startsAbove ? above : below).push_back(cell);
        }
    }
}

// Appends to out without clearing it. A cell that starts exactly at y counts as crossing, one that
// ends there does not: with y at 100, a cell from 100 to 200 is taken and one from 50 to 100 is
// not.
void cellsCrossing(const TableContent& table, int32_t y, Vector<TableCell*>& out) {
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            // Ends this row only. It relies on no later cell of the row starting higher than this
            // one.
            if (cell->top() > y) break;
            if (cell->bottom() > y) out.push_back(cell);
        }
}

// The smallest content height above 0 among the first row's cells; contents of 0, 240 and 180 give
// 180. A result of 0 means that no cell had any height to offer.
int32_t minCellHeight(WpDocument* document, const TableContent& table) {
    int32_t smallest = 0;
    for (const TableCell* cell = table.firstCell(); cell; cell = cell->next) {
        const int32_t h = cell->contentHeight(document, true, false);
        if (h > 0 && (smallest == 0 || h < smallest)) smallest = h;
    }
    return smallest;
}

int32_t minFirstRowHeight(WpDocument*, const TableContent& table) {
    const int32_t smallest = SmallestFirstRowCell(table);
    const int64_t room = table.tableFrame ? carrierRoom(*table.tableFrame) : 0;
    // A first row that fills the room or more would never fit, so the minimum is held just below
    // it: with a room of 1000 and a smallest cell of 1200 the result is 999. A room of 0 or less
    // sets no limit.
    if (room > 0 && smallest >= room) return ClampToInt32(room - 1);
    return smallest;
}

// Uses the same comparison as minFirstRowHeight, so it is true where that one lowers its result,
// provided the row may be split.
bool firstRowBreaksAnywhere(const TableContent& table) {
    const TableRow* row = table.firstRow;
    const int64_t room = table.tableFrame ? carrierRoom(*table.tableFrame) : 0;
    return row && !row->cantSplit && room > 0 && SmallestFirstRowCell(table) >= room;
}

int64_t carrierRoom(const FrameNode& tableFrame) {
    // A cell grows to hold what it anchors, so its height bounds nothing: the room that counts is
    // that of the first frame out from the table that is not a cell, less how far below the top of
    // the outermost table this one starts. A nested table is cut at the page's cut line lowered on
    // its way in through each cell (nestedOffset), and its room ends at that lowered line.
    const FrameNode* table = &tableFrame;
    // Worked example: a table with distTop and distBottom of 10 starts at 300, in a cell with a
    // text top of 20, in a table that starts at 100 in a body 1000 high without insets. lowered
    // becomes 10 + 20 = 30 and below is 200, so the room is 1000 - 10 - 30 - 200 = 760.
    int64_t lowered = tableFrame.distBottom;
    for (int depth = 0; depth < kMaxNestingDepth; ++depth) {
        const ParagraphNode* anchor = table->positionFlags() ? table->anchorParagraph.get() : nullptr;
        const FrameNode* holder = anchor ? anchor->ownerFrame() : nullptr;
        // No anchor or no holder gives 0, as does nesting beyond the limit. The result can also be
        // negative, so callers test for more than 0 before they use it.
        if (!holder) return 0;
        const TableCell* cell = holder->kind == FrameKind::Cell ? holder->ownerCell : nullptr;
        const FrameNode* outer = cell ? cell->tableFrame() : nullptr;
        if (!outer) {
            const int64_t below = std::max<int64_t>(int64_t(tableFrame.rect.top) - table->rect.top, 0);
            return int64_t(holder->extentY(false, false)) - holder->textRect.top - holder->textRect.bottom -
                   tableFrame.distTop - lowered - below;
        }
        // The same steps as nestedOffset; the table's own bottom distance is counted once.
        lowered += int64_t(depth == 0 ? 0 : table->distBottom) + holder->textRect.top;
        table = outer;
    }
    return 0;
}

// The height of the header rows, measured on the first piece whichever piece is passed in. With
// the first cell's top at 50 and header cells ending at 150 and 200 the result is 150. It is 0
// when there are no header rows or when that piece has fewer rows than the header needs.
int32_t rowsHeight(WpDocument* document, FrameNode* tableFrame) {
    FrameNode* first = firstPiece(document, tableFrame);
    const TableContent* table = first ? first->table() : nullptr;
    if (!table || table->headerRows <= 0 || table->rowCount() < table->headerRows || !table->firstCell())
        return 0;
    int32_t bottom = 0;
    const TableRow* row = table->firstRow;
    for (int32_t n = 0; row && n < table->headerRows; ++n, row = row->next)
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
            bottom = std::max(bottom, cell->bottom());
    return std::max(bottom - table->firstCell()->top(), 0);
}

// Gives the room for rows in the frame that holds the table (total) and in the one that follows
// (rest), each less the header height. With bodies of 1000 and 900 and a header of 100 they are
// 900 and 800. Neither is held at 0, so a tall header can make them negative. On false both are 0.
bool availableHeight(WpDocument* document, FrameNode* tableFrame, int32_t& total, int32_t& rest) {
    total = rest = 0;
    if (!tableFrame || !tableFrame->anchorParagraph) return false;
    const FrameNode* holder = tableFrame->anchorParagraph->ownerFrame();
    if (!holder || !holder->page) return false;
    const TableContent* table = tableFrame->table();
    const int32_t header = table && table->headerRows > 0 ? rowsHeight(document, tableFrame) : 0;
    total = rest = BodyRoom(*holder, true) - header;
    // Only a page body has a following frame to measure; for other holders rest stays equal to
    // total.
    if (holder->kind == FrameKind::Body) {
        const FrameNode* next = NextBodyFrame(*holder);
        if (next) {
            rest = BodyRoom(*next, true) - header;
        } else if (const FrameNode* own = holder->page->bodyFrames.first()) {
            rest = BodyRoom(*own, false) - header;  // the last page: as much as a page of its own
        }
    }
    return true;
}

Rect boundsRect(const TableContent& table) {
    Rect r = table.tableFrame ? table.tableFrame->rect : kEmptyRect;
    // Computed in 64 bits and clamped, so a table near the ends of the int32_t range does not wrap
    // around to the other side.
    r.left = ClampToInt32(int64_t(r.left) - kTableBoundsMargin);
    r.top = ClampToInt32(int64_t(r.top) - kTableBoundsMargin);
    r.right = ClampToInt32(int64_t(r.right) + kTableBoundsMargin);
    r.bottom = ClampToInt32(int64_t(r.bottom) + kTableBoundsMargin);
    return r;
}

void growBounds(const TableContent& table, Rect& rect) {
    const Rect bounds = boundsRect(table);
    rect.left = std::min(rect.left, bounds.left);
    rect.top = std::min(rect.top, bounds.top);
    rect.right = std::max(rect.right, bounds.right);
    rect.bottom = std::max(rect.bottom, bounds.bottom);
}

// Lowers y, a cut line, once for each cell the table is nested in: a line at 1000 with a
// distBottom of 10 and a cell text top of 20 becomes 970. A table that is not inside a cell leaves
// y unchanged. carrierRoom takes the same steps, so a change here has to be made there too.
void nestedOffset(WpDocument*, const FrameNode* frame, int32_t& y) {
    for (int depth = 0; frame && depth < kMaxNestingDepth; ++depth) {
        const ParagraphNode* anchor = frame->positionFlags() ? frame->anchorParagraph.get() : nullptr;
        const FrameNode* cellFrame = anchor ? anchor->ownerFrame() : nullptr;
        if (!cellFrame || cellFrame->kind != FrameKind::Cell || !cellFrame->ownerCell) return;
        y = ClampToInt32(int64_t(y) - frame->distBottom - cellFrame->textRect.top);
        frame = cellFrame->ownerCell->tableFrame();
    }
}

void collectNumberedReferences(WpDocument* document, const TableContent& table, const FrameNode& pageFrame,
                               const ParagraphNode* anchorParagraph,
                               Vector<FrameNode::NumberedReference>& out) {
    for (const TableRow* row = table.firstRow; row; row = row->next)
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (const FrameNode* frame = cell->frame())
                frame->collectNumberedReferences(document, pageFrame, anchorParagraph, out);
}

// Finds the cell with exactly the same rectangle, in the given piece first and then in the pieces
// directly before and after it. Pieces further away are not searched, and a cell without a
// rectangle matches nothing.
TableCell* findCellAt(WpDocument* document, FrameNode* tableFrame, const TableCell& cell) {
    const Rect* wanted = cell.rect();
    if (!wanted) return nullptr;
    FrameNode* pieces[] = {tableFrame, adjacentPiece(document, tableFrame, true),
                           adjacentPiece(document, tableFrame, false)};
    for (const FrameNode* piece : pieces) {
        const TableContent* table = piece ? piece->table() : nullptr;
        for (const TableRow* row = table ? table->firstRow : nullptr; row; row = row->next)
            for (TableCell* each = row->firstCell; each; each = each->next)
                if (each->rect() && *each->rect() == *wanted) return each;
    }
    return nullptr;
}

// Moves the cells only; the table frame's own rectangle is updated by TableFrame::moveTable.
void moveBy(WpDocument* document, TableContent& table, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            MoveCellBy(document, *cell, dx, dy);
}

// Anchors the table in the text and returns the paragraph that holds its place afterwards. That
// can differ from the one passed in, either because the anchor went into a cell's continuation or
// because the line was split, so callers must go on with the result. Null means that an argument
// was missing or the frame could not be attached.
ParagraphNode* anchorInParagraph(WpDocument* document, ParagraphNode* paragraph, FrameNode* tableFrame,
                                 int32_t index) {
    if (!document || !paragraph || !tableFrame) return nullptr;
    index = std::clamp(index, 0, paragraph->charCount());
    // Anchoring before the paragraph's end, when the text goes on in the continuation of a cut cell,
    // anchors the table in that cell instead, after the tables and frames already positioned at its
    // start. In a page body the piece stays in its own paragraph, which the line layout moves on: in
    // the next paragraph its line would take that paragraph's spacing, and the page would depend on
    // whether that paragraph had already moved to the next page.
    const CharCell* rest = paragraph->charAt(index);
    // Only the position right at the paragraph mark, when that mark is the last cell, counts as
    // the paragraph's end: index 4 in a paragraph of 5 cells.
    ParagraphNode* next = rest && rest->isParagraphMark() && index == paragraph->charCount() - 1
                              ? paragraph->nextInFlow()
                              : nullptr;
    const FrameNode* nextFrame = next ? next->ownerFrame() : nullptr;
    if (nextFrame && nextFrame != paragraph->ownerFrame() && nextFrame->kind == FrameKind::Cell) {
        paragraph = next;
        index = 0;
        // Stops at the first cell that is not the anchor of a positioned frame, so the new table
        // comes behind those already there and their order is kept.
        while (const CharCell* c = paragraph->charAt(index)) {
            const FrameNode* f = c->isAnchor() ? c->frameById(document) : nullptr;
            if (!f || !f->positionFlags()) break;
            ++index;
        }
    }
    tableFrame->flags1 = static_cast<uint8_t>((tableFrame->flags1 & ~kPositionMask) | kPositionedInText);
    // A frame that already has a page keeps it.
    if (!tableFrame->page) tableFrame->page = paragraph->page();
    if (!tableFrame->attachToAnchor(paragraph, index)) return nullptr;
    // A piece starts a line of its own.
    if (ParagraphNode* line = TableTextLayoutInUse().splitNode(document, *paragraph, index)) return line;
    return paragraph;
}

}  // namespace tables

// Builds a grid of equal cells. rect is both input and output: division drops the remainder, so a
// width of 1000 in 3 columns gives cells of 333 and rect is narrowed to 999. Without rows or
// columns the result is an empty table with status Made, and rect is left alone.
std::unique_ptr<TableContent> TableContent::createGrid(WpDocument& document, WpPage* page, Rect& rect,
                                                       int32_t rows, int32_t columns, uint8_t flags,
                                                       bool allowEmpty, TableCreateStatus& status) {
    status = TableCreateStatus::Made;
    auto table = std::make_unique<TableContent>();
    table->tableFlags = flags;
    if (rows <= 0 || columns <= 0) return table;
    const int32_t width = (rect.right - rect.left) / columns;
    const int32_t height = (rect.bottom - rect.top) / rows;
    // More columns than units of width, or more rows than units of height, would give cells of
    // size 0, which only allowEmpty lets through.
    if ((width == 0 || height == 0) && !allowEmpty) {
        status = TableCreateStatus::EmptyCells;
        return nullptr;
    }
    for (int32_t r = 0; r < rows; ++r) {
        auto row = std::make_unique<TableRow>();
        row->table = table.get();
        for (int32_t c = 0; c < columns; ++c) {
            auto cell = std::make_unique<TableCell>(row.get());
            const Rect box{rect.left + c * width, rect.top + r * height, rect.left + (c + 1) * width,
                           rect.top + (r + 1) * height};
            cell->createContentFrame(&document, page, &box, nullptr);
            cell->frame()->rect = box;
            // The row takes the cell over, as the table takes the row below; on an early exit the
            // unique_ptr frees what has not been handed on.
            row->appendCell(cell.release());
        }
        table->appendRow(row.release());
    }
    rect.right = rect.left + columns * width;
    rect.bottom = rect.top + rows * height;
    return table;
}

FrameNode* TableFrame::create(WpDocument& document, WpPage* page, const TableFrameRequest& request,
                              TableCreateStatus* status) {
    // Set first, so an exit that does not name its own reason reports a failure.
    if (status) *status = TableCreateStatus::Failed;
    Rect r = request.rect;
    // A negative edge shifts the whole box instead of cutting it, so the size is kept: from -50 to
    // 150 becomes 0 to 200.
    if (r.left < 0) r = {0, r.top, r.right - r.left, r.bottom};
    if (r.top < 0) r = {r.left, 0, r.right, r.bottom - r.top};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    TableCreateStatus grid = TableCreateStatus::Made;
    std::unique_ptr<TableContent> content = TableContent::createGrid(
        document, page, r, request.rows, request.columns, request.tableFlags, request.allowEmpty, grid);
    if (!content) {
        if (status) *status = grid;
        return nullptr;
    }
    auto frame = std::make_unique<FrameNode>(FrameKind::Table);
    frame->setContent(std::move(content));
    frame->page = page;
    TableContent& table = *frame->table();
    frame->setId(document.newFrameId());
    // By now createGrid has trimmed r to whole cells, so the frame and tableRect match the cells
    // exactly.
    frame->rect = r;
    // A reference frame, such as another piece of the table, lends its direction, its distances
    // and two flag bits; the other bits of flags0 stay as they are.
    if (const FrameNode* ref = request.reference) {
        frame->direction = ref->direction;
        frame->flags0 =
            static_cast<uint8_t>((frame->flags0 & ~kCopiedFrameBits) | (ref->flags0 & kCopiedFrameBits));
        frame->distLeft = ref->distLeft;
        frame->distTop = ref->distTop;
        frame->distRight = ref->distRight;
        frame->distBottom = ref->distBottom;
    }
    // Comes after the reference is copied and always takes the document's setting, whether or not
    // there is a reference.
    frame->flags0 =
        static_cast<uint8_t>((frame->flags0 & ~kWrapModeBits) | (document.optionBits[0] & kWrapModeBits));
    table.tableKey = request.key;
    table.headerRows = request.headerRows;
    table.tableRect = r;
    FrameNode* made = frame.get();
    // The document's list takes the frame over here, so the returned pointer is not the caller's
    // to delete.
    document.floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
    if (status) *status = TableCreateStatus::Made;
    return made;
}

// Shifts the cells and leaves the frame's rectangle as it is; moveTable does both.
void TableFrame::moveBy(WpDocument* document, FrameNode& tableFrame, int32_t dx, int32_t dy) {
    if (TableContent* table = tableFrame.table()) tables::moveBy(document, *table, dx, dy);
}

bool TableFrame::moveTable(WpDocument* document, FrameNode& frame, int32_t dx, int32_t dy) {
    if (!frame.isTable() || !frame.table()) return false;
    const Rect& r = frame.rect;
    // All four edges are worked out from r before the call. r refers to the frame's own rectangle,
    // so it must not be read as the old position afterwards.
    frame.table()->setFrameRect({ClampToInt32(int64_t(r.left) + dx), ClampToInt32(int64_t(r.top) + dy),
                                 ClampToInt32(int64_t(r.right) + dx), ClampToInt32(int64_t(r.bottom) + dy)});
    moveBy(document, frame, dx, dy);
    return true;
}

}  // namespace kx
