/*
 * Shifts frames over their page together with what they hold, and finds the cells that anchor
 * them. Moves end in MoveBy, which shifts the frame's rectangle and then goes down into group
 * members, table cells and the frames anchored in its text; these come back to MoveBy in turn. The
 * search functions go through pages until an anchor with the wanted id turns up, and ResolveAnchor
 * stores the result in the frame. The last functions look at tables anchored in neighbouring cells
 * and tell by their identity whether they are pieces of one table.
 */
#include "wordproc/layout/anchored_frames.h"

#include "base/progress_step.h"
#include "wordproc/layout/anchor_placement.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/frame_tree_search.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// Asks setPage to take the contents along. The shift alone could not do it: MoveAnchored returns
// at once for a zero shift, so a pure change of page would not get to frames anchored in the text.
constexpr int kAllParts =
    SetPageParts::kTableCells | SetPageParts::kAnchoredFrames | SetPageParts::kGroupMembers;
// These two repeat AnchorKind::ColumnOrParagraph and AnchorKind::CharacterOrLine as plain numbers,
// so they have to change together with that enum.
constexpr uint8_t kFollowsParagraph = 2;
constexpr uint8_t kFollowsLine = 3;

void OffsetRect(Rect& r, int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

void MoveBy(WpDocument* document, WpPage* page, FrameNode* frame, int32_t dx, int32_t dy, int depth);

// Walks the frame's own text up to the first parked paragraph and moves what is anchored there.
// Paragraphs that still need layout, lack valid cell positions or hold no anchors are passed over,
// and their frames stay where they are.
void MoveAnchored(WpDocument* document, FrameNode* frame, int32_t dx, int32_t dy, int depth) {
    if (!document || !frame || (dx == 0 && dy == 0) || depth >= kMaxNestingDepth) return;
    for (ParagraphNode* p = frame->firstParagraph(); p && !p->isParked(); p = p->next) {
        OpenEndedProgressStep();
        if (p->needsLayout() || !p->getFlag(ParaFlagNumber::CellXValid) ||
            !p->getFlag(ParaFlagNumber::HoldsAnchors))
            continue;
        // Every cell visited is a step: the cells are read afresh after each, by index.
        for (int32_t i = 0; i < p->charCount(); ++i) {
            OpenEndedProgressStep();
            const CharCell* cell = p->charAt(i);
            if (!cell || cell->attrKind() != CellKind::Anchor) continue;
            FrameNode* anchored = document->floatingFrames.findById(cell->unit);
            // A frame whose text holds its own anchor would otherwise be shifted again from inside
            // its own move.
            if (!anchored || anchored == frame) continue;
            // An in-line frame (positionFlags not zero) takes the same shift as the text around
            // it. A floating one is placed anew from its anchor, so one that is vertically tied to
            // the page or margin does not follow the text.
            if (anchored->positionFlags() != 0)
                MoveBy(document, frame->page, anchored, dx, dy, depth + 1);
            else
                ReanchorFrame(document, frame->page, anchored);
        }
    }
}

void MoveMembers(WpDocument* document, WpPage* page, FrameNode* group, int32_t dx, int32_t dy, int depth) {
    FrameList* members = group ? group->members() : nullptr;
    if (!members) return;
    for (FrameNode* f = members->first(); f; f = members->next(f))
        MoveBy(document, page, f, dx, dy, depth + 1);
}

void MoveCells(WpDocument* document, WpPage* page, FrameNode* table, int32_t dx, int32_t dy, int depth) {
    TableContent* content = table->table();
    if (!content) return;
    for (TableRow* row = content->firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (FrameNode* f = cell->frame()) MoveBy(document, page, f, dx, dy, depth + 1);
    // The table keeps a rectangle of its own besides the frame's and the cells', so it needs the
    // same shift or it would stay at the old place.
    OffsetRect(content->tableRect, dx, dy);
}

// The page is changed before the contents are visited, because MoveAnchored hands on frame->page
// and must see the new one. A null page leaves the frame on the page it has. The depth limit ends
// the descent when frames are nested too deeply.
void MoveBy(WpDocument* document, WpPage* page, FrameNode* frame, int32_t dx, int32_t dy, int depth) {
    if (!frame || depth >= kMaxNestingDepth) return;
    if (page && frame->page != page) frame->setPage(page, kAllParts);
    OffsetRect(frame->rect, dx, dy);
    if (frame->isGroup()) MoveMembers(document, page, frame, dx, dy, depth);
    if (frame->isTable()) MoveCells(document, page, frame, dx, dy, depth);
    if (frame->paragraphs()) MoveAnchored(document, frame, dx, dy, depth);
}

FrameNode* TableAt(WpDocument* document, const ParagraphNode* p, int32_t index) {
    const CharCell* cell = p ? p->charAt(index) : nullptr;
    if (!cell || cell->attrKind() != CellKind::Anchor) return nullptr;
    FrameNode* frame = document->floatingFrames.findById(cell->unit);
    return frame && frame->isTable() ? frame : nullptr;
}

// Two different frames are pieces of one table when they share a positive identity: 7 and 7 join,
// 0 and 0 do not, and a frame never joins itself.
bool Joins(const FrameNode* a, const FrameNode* b) {
    return a && b && a != b && a->tableIdentity() > 0 && a->tableIdentity() == b->tableIdentity();
}

ParagraphNode* NextWithCells(ParagraphNode* p) {
    for (ParagraphNode* q = p && p->list ? p->list->nextInFlow(p) : nullptr; q; q = q->list->nextInFlow(q))
        if (q->charCount() > 0) return q;
    return nullptr;
}

}  // namespace

void MoveAnchoredFrames(WpDocument* document, FrameNode* frame, int32_t dx, int32_t dy) {
    MoveAnchored(document, frame, dx, dy, 0);
}

void MoveFrameBy(WpDocument* document, WpPage* page, FrameNode* frame, int32_t dx, int32_t dy) {
    MoveBy(document, page, frame, dx, dy, 0);
}

void MoveGroupMembersBy(WpDocument* document, WpPage* page, FrameNode* group, int32_t dx, int32_t dy) {
    MoveMembers(document, page, group, dx, dy, 0);
}

void ReanchorFrame(WpDocument* document, WpPage* page, FrameNode* frame) {
    if (!frame || !frame->anchorParagraph) return;
    // With the other vertical kinds the place does not depend on the paragraph, so a move of the
    // text leaves the frame alone.
    if (frame->vertAnchor != kFollowsParagraph && frame->vertAnchor != kFollowsLine) return;
    const Rect r = PlaceAnchoredFrame(frame->anchorParagraph, frame, false);
    // A right edge left of the left edge is the empty rectangle, meaning no place was found; using
    // it would throw the frame to a meaningless position.
    if (r.right < r.left) return;
    // The new place is turned into a shift so that the contents follow: a frame at left 1000 whose
    // anchor gives 1200 moves by 200 with all it holds.
    MoveBy(document, page, frame, r.left - frame->rect.left, r.top - frame->rect.top, 0);
}

// Does nothing unless the document has a cursor with a view. The target is the top left corner of
// the frame's rectangle, and a frame already there on the same page is left untouched.
void MoveFrameTo(WpDocument* document, WpPage* page, FrameNode* frame, int32_t x, int32_t y) {
    if (!document || !frame || !document->cursor || !document->cursor->view) return;
    if (frame->page == page && frame->rect.left == x && frame->rect.top == y) return;
    MoveBy(document, page, frame, x - frame->rect.left, y - frame->rect.top, 0);
}

// Works for in-line frames; a floating frame gives 0 at once. When the search fails, the anchor
// fields keep their earlier values.
int ResolveAnchor(WpDocument* document, FrameNode* frame) {
    if (!document || !frame || frame->positionFlags() == 0) return 0;
    ModelPosition position;
    // Its own page first, then the template pages, then the active list.
    const bool found = (frame->page && FindAnchorPosition(document, frame->page, frame->id(), position,
                                                          AnchorSearch::kSearchPage)) ||
                       FindAnchorOnPageLists(document, frame->id(), position, AnchorSearchMask::kAllLists);
    if (!found || !position.node) return 0;
    frame->anchorParagraph = position.node;
    frame->anchorCell = position.index;
    return 1;
}

int FindAnchorOnPageLists(WpDocument* document, int32_t id, ModelPosition& position, int mask) {
    if (!document) return 0;
    const bool altActive = document->altPagesActive();
    // This bit excludes the others: one list is searched and its result is final. kAllLists
    // (0x7FF) does not contain it (0x800), so that mask goes on to the two searches below,
    // altPages first and then pages.
    if (mask & AnchorSearchMask::kActiveList) {
        const PageList* list = altActive ? document->altPages.get() : document->pages.get();
        const int low = altActive ? AnchorSearchMask::kTemplatePages : (mask & 0xFF);
        return list ? FindAnchorInPageList(document, *list, id, position, (mask & ~0xFF) | low) : 0;
    }
    if ((mask & AnchorSearchMask::kTemplateList) && document->altPages &&
        FindAnchorInPageList(document, *document->altPages, id, position,
                             (mask & ~0xFF) | AnchorSearchMask::kTemplatePages))
        return 1;
    if ((mask & AnchorSearchMask::kActiveIfMissing) && document->pages)
        return FindAnchorInPageList(document, *document->pages, id, position, mask);
    return 0;
}

int FindAnchorInPageList(WpDocument* document, const PageList& list, int32_t id, ModelPosition& position,
                         int mask) {
    (void)mask;
    // Pages are numbered from 1 here, and the first page that holds the anchor wins.
    for (int32_t n = 1; n <= list.count(); ++n) {
        OpenEndedProgressStep();
        if (FindAnchorPosition(document, list.at1(n), id, position, AnchorSearch::kSearchPage)) return 1;
    }
    return 0;
}

FrameNode* TableAnchorsJoin(WpDocument* document, ParagraphNode* a, ParagraphNode* b) {
    if (!document || !a || !b) return nullptr;
    // The join is sought where the paragraphs meet: the last cell of a against the first cell of
    // b. The table of a is returned.
    FrameNode* first = TableAt(document, a, a->charCount() - 1);
    return Joins(first, TableAt(document, b, 0)) ? first : nullptr;
}

FrameNode* FindMultiRowTable(WpDocument* document, ParagraphNode* paragraph) {
    if (!document || !paragraph) return nullptr;
    for (int32_t i = 0; i < paragraph->charCount(); ++i)
        if (FrameNode* table = TableAt(document, paragraph, i);
            table && table->table() && table->table()->rowCount() > 1)
            return table;
    return nullptr;
}

// Returns the later piece of a joined pair. Cells without a table between two pieces do not part
// them, because previous keeps the last table seen: table 5, text, table 5 gives the second table.
FrameNode* FindJoinedTableAfter(WpDocument* document, ParagraphNode* paragraph) {
    if (!document || !paragraph) return nullptr;
    FrameNode* previous = nullptr;
    for (int32_t i = 0; i < paragraph->charCount(); ++i) {
        FrameNode* table = TableAt(document, paragraph, i);
        if (!table) continue;
        if (Joins(previous, table)) return table;
        previous = table;
    }
    // The last table of this paragraph may go on in the next paragraph that has cells, but there
    // it must stand in the first cell.
    ParagraphNode* next = NextWithCells(paragraph);
    FrameNode* following = next ? TableAt(document, next, 0) : nullptr;
    return Joins(previous, following) ? following : nullptr;
}

}  // namespace kx
