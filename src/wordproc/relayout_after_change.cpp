#include "wordproc/relayout_after_change.h"

#include <algorithm>

#include "wordproc/document_manager.h"
#include "wordproc/layout/header_footer_fit.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/relayout.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/cell_height.h"
#include "wordproc/tables/table_layout_context.h"
#include "wordproc/tables/table_pieces.h"

namespace kx {

namespace {

bool HasCellsFrom(const ParagraphNode* p) {
    for (const ParagraphNode* q = p; q; q = q->nextInFlow())
        if (q->charCount() > 0) return true;
    return false;
}

ParagraphNode* PrevWithCells(ParagraphNode* p) {
    for (ParagraphNode* q = p ? p->prev() : nullptr; q; q = q->prev())
        if (q->charCount() > 0) return q;
    return nullptr;
}

bool IsSplit(const TableCell& cell) {
    return cell.mergeState == MergeState::First || cell.mergeState == MergeState::Continues;
}

void FitHeaderFooter(WpDocument* document, FrameNode& frame) {
    if (frame.kind != FrameKind::Header && frame.kind != FrameKind::Footer) return;
    if (!frame.lastParagraph()) return;
    if (frame.textOverflows())
        GrowHeaderFooter(document, &frame);
    else
        ShrinkHeaderFooter(document, &frame);
}

// The first part of a split cell that holds text, found from the part of state First on.
ParagraphNode* FirstPartParagraph(WpDocument* document, TableCell& cell) {
    TableCell* part = tables::findMergeStart(document, &cell);
    // A cell has at most one part on each page.
    const int32_t parts = document->pages ? document->pages->count() : 0;
    for (int32_t steps = 0; part && steps <= parts; ++steps) {
        if (FrameNode* frame = part->frame())
            if (ParagraphNode* first = frame->firstParagraph()) return first;
        part = tables::findContinuation(document, part);
    }
    return nullptr;
}

// The last paragraph of a split cell's text, laid out again from its part's first paragraph when
// it is parked or the change asks for it.
void RelayoutLastPart(WpDocument* document, ParagraphNode* from, ParagraphNode* changedEnd, uint32_t flags,
                      int mode) {
    ParagraphNode* last = from->lastInFlow();
    FrameNode* frame = last ? last->ownerFrame() : nullptr;
    TableCell* cell = frame ? frame->ownerCell : nullptr;
    if (!frame || !cell) return;
    ParagraphNode* first = frame->firstParagraph();
    if (last->isParked()) {
        RelayoutTableCell(document, frame, first, last, flags | RelayoutFlags::kLastPart, mode);
        return;
    }
    const bool sameFrame = changedEnd && changedEnd->ownerFrame() == frame;
    if (sameFrame && (flags & RelayoutFlags::kFirstPart)) {
        RelayoutTableCell(document, frame, first, last, flags, mode);
        return;
    }
    if ((flags == 0 || (flags & RelayoutFlags::kFirstPart)) && IsSplit(*cell)) {
        TableCell* next = tables::findContinuation(document, cell);
        if (next && next->frame() && !next->frame()->firstParagraph())
            RelayoutTableCell(document, frame, first, last, flags, mode);
    }
}

WpPage* RelayoutCellParagraph(WpDocument* document, ParagraphNode* p, ParagraphNode* stop, uint32_t flags,
                              int mode) {
    FrameNode* frame = p->ownerFrame();
    TableCell* cell = frame->ownerCell;
    if (!cell) return nullptr;
    TableCell* state = cell;
    if (!HasCellsFrom(p)) {
        if (!IsSplit(*cell)) return nullptr;
        if (ParagraphNode* before = PrevWithCells(p)) {
            p = before;
        } else {
            TableCell* next = tables::findContinuation(document, cell);
            ParagraphList* list = p->list;
            ParagraphList* nextList = next && next->frame() ? next->frame()->paragraphs() : nullptr;
            if (!next || !list || !nextList) return nullptr;
            // Every paragraph of the continuation but its first comes back to this part.
            ParagraphList moved;
            while (ParagraphNode* q = nextList->first() ? nextList->next(nextList->first()) : nullptr) {
                nextList->unlink(q);
                moved.append(q);
            }
            list->appendAll(moved);
            state = next;
        }
    }
    ParagraphNode* changedEnd = nullptr;
    if (IsSplit(*state)) {
        changedEnd = p->lastInFlow();
        if (state->mergeState == MergeState::Continues) LayoutParagraphSpan(document, p, changedEnd, true);
    }
    if (state->mergeState != MergeState::Continues) {
        RelayoutTableCell(document, p->ownerFrame(), p, stop, flags, mode);
        if (state->mergeState == MergeState::None) return nullptr;
    }
    // A later part goes on from the first part that holds text. The first part itself, or a cell
    // none of whose parts holds any, would go on from a paragraph that an edit remembered; a viewer
    // makes no edits, so the change ends here.
    ParagraphNode* from =
        state->mergeState > MergeState::First ? FirstPartParagraph(document, *state) : nullptr;
    if (!from) return nullptr;
    RelayoutLastPart(document, from, changedEnd, flags, mode);
    return nullptr;
}

}  // namespace

WpPage* RelayoutAfterChange(WpDocument* document, ParagraphNode* paragraph, ParagraphNode* stop,
                            uint32_t flags, int mode) {
    if (!document || !paragraph || !paragraph->list) return nullptr;
    FrameNode* frame = paragraph->ownerFrame();
    if (!frame) return nullptr;
    if (frame->kind == FrameKind::Cell) return RelayoutCellParagraph(document, paragraph, stop, flags, mode);
    if (!HasCellsFrom(paragraph)) return nullptr;
    WpPage* page = LayoutParagraphSpan(document, paragraph, stop, true);
    if (document->stateBits[3] & WpStateBits::kPlacingFrames) return page;
    if (frame->positionFlags() != 0) {
        RelayoutAtAnchor(document, frame, false);
        return page;
    }
    FitHeaderFooter(document, *frame);
    return page;
}

void RelayoutTableCell(WpDocument* document, FrameNode* cellFrame, ParagraphNode* paragraph,
                       ParagraphNode* stop, uint32_t flags, int /*mode*/) {
    TableLayoutContext context;
    if (!document || !cellFrame || !context.prepare(document, cellFrame) || !context.tableFrame) return;
    LayoutParagraphSpan(document, paragraph, stop, true);
    ParagraphNode* last = cellFrame->lastParagraph();
    if (!last || !tables::cellMayFit(context.table, context.cell)) return;
    int32_t growth = 0;
    int32_t shrink = 0;
    int32_t smallest = 0;
    const int32_t overflow = last->isParked() ? context.cellOverflow() : -1;
    if (flags == RelayoutFlags::kLastPart) {
        if (overflow <= 0) return;
        growth = overflow;
    } else if (overflow > 0 && flags != RelayoutFlags::kFirstPart) {
        growth = overflow;
    } else {
        shrink = -context.cellSlack(&smallest);
        if (shrink <= 0) return;
    }
    if (!context.tableFrame->page) return;
    context.applyHeightChange(context.cell->bottom(), growth, 0, 0, shrink);
    if (context.tableFrame->positionFlags() != 0) {
        // The anchor's text moves with the table: the next body pass runs to the page after this
        // one, so that the pages behind it are laid out again on request.
        const int32_t pages = document->pages ? document->pages->count() : 0;
        document->layoutTargetPage = std::min(document->currentLayoutPage + 1, pages);
        RelayoutAtAnchor(document, context.tableFrame, false);
        return;
    }
    if (context.table) context.table->tableRect = tables::boundsRect(*context.table);
}

}  // namespace kx
