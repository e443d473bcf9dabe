#include "wordproc/layout/relayout.h"

#include <algorithm>
#include <optional>

#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/frame_tree_search.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/relayout_after_change.h"
#include "wordproc/tables/table_layout_queue.h"

namespace kx {

namespace {

// The relayout mode of the text around an anchor.
constexpr int kAnchorSpanMode = 2;

// A table that grows in a cell relays the text around its own anchor, which may lie in another
// cell: the walk outwards is held to the model's nesting limit. The count is restored however a
// relayout ends, a throw included.
int gAnchorRelayoutDepth = 0;

class AnchorRelayoutLevel {
  public:
    AnchorRelayoutLevel() { ++gAnchorRelayoutDepth; }
    ~AnchorRelayoutLevel() { --gAnchorRelayoutDepth; }
    AnchorRelayoutLevel(const AnchorRelayoutLevel&) = delete;
    AnchorRelayoutLevel& operator=(const AnchorRelayoutLevel&) = delete;
};

ParagraphNode* PreviousInFlow(ParagraphNode* node) {
    return ParagraphNode::prevInFlow(node->list, node);
}

// The nearest paragraph before the anchor, along the flow, that another frame holds.
ParagraphNode* PreviousInOtherFrame(ParagraphNode* anchor) {
    const FrameNode* own = anchor->ownerFrame();
    for (ParagraphNode* p = PreviousInFlow(anchor); p; p = PreviousInFlow(p))
        if (p->ownerFrame() != own) return p;
    return nullptr;
}

// A cell's text is laid out again with its row fitted to it; a cell split over pages is fitted
// by the table pass, which knows its other parts.
void RelayoutAnchorCell(WpDocument* document, FrameNode& cellFrame, ParagraphNode* anchor, int32_t cell) {
    TableCell* owner = cellFrame.ownerCell;
    if (owner && owner->mergeState != MergeState::None) {
        TableLayoutQueue::of(*document).fitOne(*document, owner);
        return;
    }
    ParagraphNode* before = cell == 0 ? PreviousInFlow(anchor) : nullptr;
    RelayoutTableCell(document, &cellFrame, before ? before : anchor, anchor, 0, kAnchorSpanMode);
}

// Where the cursor stands when it is in one of the table's cells, to be put back after the table
// is laid out again.
struct CursorPlace {
    ParagraphNode* paragraph = nullptr;
    int32_t index = 0;
    uint8_t mode = WpCursor::Unplaced;
};

std::optional<CursorPlace> CursorInTable(const WpDocument& document, const FrameNode& frame) {
    const WpCursor* cursor = document.cursor.get();
    const FrameNode* at = cursor ? cursor->currentFrame() : nullptr;
    if (!frame.isTable() || !at || at->kind != FrameKind::Cell || !at->ownerCell ||
        at->ownerCell->tableFrame() != &frame)
        return std::nullopt;
    return CursorPlace{.paragraph = cursor->paragraph, .index = cursor->index, .mode = cursor->mode};
}

// Layout may join the table into another piece or remove the cursor's paragraph: the place is
// taken back only while the table, found again by its id, still holds that paragraph.
void RestoreCursor(WpDocument& document, int32_t tableId, const CursorPlace& place) {
    const FrameNode* table = document.floatingFrames.findById(tableId);
    if (!table || !document.cursor || !FrameContainsNode(&document, *table, place.paragraph)) return;
    const int32_t index = std::clamp(place.index, 0, std::max(place.paragraph->charCount() - 1, 0));
    document.cursor->setPosition(place.paragraph, index, place.mode, true);
}

// The start of the text laid out again for an anchor outside table cells.
ParagraphNode* SpanStart(ParagraphNode* anchor, int32_t cell, bool fromEdit, bool inBody) {
    ParagraphNode* start = nullptr;
    if (fromEdit && inBody)
        start = PreviousInOtherFrame(anchor);
    else if (cell == 0)
        start = PreviousInFlow(anchor);
    return start ? start : anchor;
}

void RelayoutAnchorSpan(WpDocument* document, FrameNode& frame, ParagraphNode* anchor, int32_t cell,
                        bool fromEdit) {
    const FrameNode* holder = anchor->ownerFrame();
    const bool inBody = holder && holder->kind == FrameKind::Body;
    // An edit before a page still owed its layout is laid out when that page is.
    if (fromEdit && inBody && holder->page && document->pendingLayoutPage != 0 &&
        document->pendingLayoutPage <= holder->page->pageNumber)
        return;
    ParagraphNode* start = SpanStart(anchor, cell, fromEdit, inBody);
    // The start's frame is named by id: the layout below may delete frames.
    const FrameNode* startFrame = start->ownerFrame();
    const int32_t startFrameId = startFrame && startFrame->positionFlags() != 0 ? startFrame->id() : 0;
    const std::optional<CursorPlace> cursor = CursorInTable(*document, frame);
    const int32_t frameId = frame.id();
    LayoutParagraphSpan(document, start, anchor, true);
    if (cursor) RestoreCursor(*document, frameId, *cursor);
    if (startFrameId != 0)
        if (FrameNode* positioned = document->floatingFrames.findById(startFrameId))
            RelayoutAtAnchor(document, positioned, fromEdit);
}

}  // namespace

void RelayoutAtAnchor(WpDocument* document, FrameNode* frame, bool fromEdit) {
    if (!document || !frame || frame->positionFlags() == 0) return;
    if (gAnchorRelayoutDepth >= kMaxNestingDepth) return;
    const AnchorRelayoutLevel level;
    ResolveAnchor(document, frame);
    ParagraphNode* anchor = frame->anchorParagraph;
    FrameNode* holder = anchor && anchor->list ? anchor->ownerFrame() : nullptr;
    if (!holder) return;
    if (holder->kind == FrameKind::Cell)
        RelayoutAnchorCell(document, *holder, anchor, frame->anchorCell);
    else
        RelayoutAnchorSpan(document, *frame, anchor, frame->anchorCell, fromEdit);
}

void RelayoutPageFrom(WpDocument* document, WpPage* page, bool layout) {
    FrameNode* body = page ? page->bodyFrames.first() : nullptr;
    if (!document || !body) return;
    if (ParagraphNode* first = body->firstParagraph()) {
        LayoutParagraphSpan(document, first, page->lastParagraph(), layout);
        return;
    }
    for (FrameNode* next = NextFrameInFlow(*body); next; next = NextFrameInFlow(*next))
        if (ParagraphNode* first = next->firstParagraph()) {
            PullBackFromNextFrame(body, next);
            if (layout)
                LayoutParagraphSpan(document, body->firstParagraph(), first->list->nextInFlow(first), true);
            return;
        }
}

}  // namespace kx
