/*
 * Moves paragraph nodes between the lists of frames and works out the clearances, wrap obstacles
 * and table anchors that line layout asks about. Overflowing nodes go through ContinueOnNewPage,
 * which hands them to the next frame in flow or parks them in place; PullBackFromNextFrame brings
 * them back one at a time. Nodes that are split, moved or parked are marked for layout, which
 * leaves their new line positions to a later pass. FindLineObstacles gathers rectangles in the
 * shared LineMetrics() before ComputeLineSegments divides the band, so the two steps must stay
 * together.
 */
#include "wordproc/layout/page_layout_services.h"

#include <algorithm>

#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr uint8_t kNeedsLayout = 0x01;    // flags42
constexpr uint8_t kCellXValid = 0x04;     // flags42
constexpr uint8_t kCopiedOnSplit = 0xF0;  // flags42: the list level
constexpr int kWrapAround = 1;
constexpr int kWrapTopAndBottom = 2;

// Sets the layout bit and drops the cell-x bit in one step, leaving the list level alone: flags42
// of 0x34 becomes 0x31.
void MarkForLayout(ParagraphNode* node) {
    node->flags42 = static_cast<uint8_t>((node->flags42 | kNeedsLayout) & ~kCellXValid);
}

// The nodes of list from node on, moved out in order into a list of their own.
void TakeNodesFrom(ParagraphList& list, ParagraphNode* node, ParagraphList& out) {
    while (node) {
        // The follower is read before the unlink, because the node's place in this list is gone
        // once it joins out.
        ParagraphNode* following = list.next(node);
        list.unlink(node);
        MarkForLayout(node);
        out.append(node);
        node = following;
    }
}

// Creates the frame's content on first use. The result can still be null, so callers have to test
// it.
ParagraphList* EnsureParagraphs(FrameNode& frame) {
    if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, frame.kind));
    return frame.paragraphs();
}

FrameNode* AnchoredTable(const WpDocument* document, const CharCell* cell) {
    FrameNode* frame = cell && cell->isAnchor() ? cell->frameById(document) : nullptr;
    return frame && frame->isTable() && frame->table() ? frame : nullptr;
}

Rect Grown(const FrameNode& f) {
    return {f.rect.left - f.distLeft, f.rect.top - f.distTop, f.rect.right + f.distRight,
            f.rect.bottom + f.distBottom};
}

// The comparisons are strict, so rectangles that only share an edge do not meet: an obstacle with
// bottom 200 leaves a band with top 200 free. That is what lets a line moved exactly to an
// obstacle's bottom get past it.
bool Meets(const Rect& r, const Rect& band) {
    return r.top < band.bottom && r.bottom > band.top && r.left < band.right && r.right > band.left;
}

// Obstacles gathered for one band, with the lowest bottom of those that meet it.
struct ObstacleSweep {
    WpDeviceMetrics& metrics;
    // Held by reference, so the band must outlive the sweep.
    const Rect& band;
    int32_t count = 0;
    int32_t lowestBottom = INT32_MAX;
    bool blocked = false;

    // Keeps the smallest bottom, that of the obstacle that ends first: bottoms of 300 and 260 give
    // 260.
    void note(const Rect& r) { lowestBottom = std::min(lowestBottom, r.bottom); }
    bool full() const { return blocked || count >= WpDeviceMetrics::kSegmentRects; }
    void add(const Rect& r, int wrapMode) {
        if (full() || !Meets(r, band)) return;
        note(r);
        if (wrapMode == kWrapTopAndBottom) {
            // One obstacle across the whole band replaces those gathered so far, and blocked makes
            // full() turn down later ones. The bottoms noted earlier still count in lowestBottom.
            metrics.segmentRects[0] = {band.left, r.top, band.right, r.bottom};
            count = 1;
            blocked = true;
            return;
        }
        if (wrapMode == kWrapAround) metrics.segmentRects[count++] = r;
    }
};

void SweepPageRegions(const WpPage* page, ObstacleSweep& sweep) {
    if (!page || !page->movedFrames) return;
    for (const WrapRegion& region : *page->movedFrames)
        sweep.add(region.rect, region.wrapMode);
}

void SweepAnchoredFrames(WpDocument* document, FrameNode* frame, ParagraphNode* node, ObstacleSweep& sweep) {
    const ParagraphList* list = frame->paragraphs();
    // The walk ends at node, so frames anchored in later paragraphs do not affect its lines.
    // Node's own cells are looked at even when its HoldsAnchors flag is not set.
    for (ParagraphNode* p = list ? list->first() : nullptr; p && !sweep.full(); p = list->next(p)) {
        if (p->getFlag(ParaFlagNumber::HoldsAnchors) || p == node) {
            for (const CharCell& cell : p->cells()) {
                const FrameNode* f = cell.isAnchor() ? cell.frameById(document) : nullptr;
                if (f && f->positionFlags() == 0 && f->wrapMode() != 0) sweep.add(Grown(*f), f->wrapMode());
            }
        }
        if (p == node) break;
    }
}

}  // namespace

// The tail is copied out before the node is cut. With 10 cells and index 6, cells 6 to 9 go to the
// receiver, the node keeps 6, and a cursor at 8 ends up at 2 in the receiver. Index 0 is allowed
// and leaves the node empty, in its list; an index equal to the count is refused.
ParagraphNode* SplitParagraphAt(ParagraphNode* node, int32_t index, ParagraphNode* target, WpCursor* cursor) {
    const int32_t n = node ? node->charCount() : 0;
    if (!node || index < 0 || index >= n) return nullptr;
    CharArray tail;
    tail.copyRange(node->chars.get(), index, n, true);
    ParagraphNode* receiver = target;
    if (receiver) {
        receiver->cells().insertArrayAt(0, tail);
        // Cells put in front push a cursor already in the target along: with 4 cells added, index
        // 3 becomes 7. This has to come before the cursor is moved out of node below, or that
        // cursor would be shifted as well.
        if (cursor && cursor->paragraph == receiver) cursor->index += n - index;
    } else {
        // Without a list there is no place for a new node, so the split gives up before anything
        // has changed.
        if (!node->list) return nullptr;
        receiver = new ParagraphNode();
        receiver->paraIndex = node->paraIndex;
        receiver->listRef = node->listRef;
        receiver->noteNumber = node->noteNumber;
        // The paragraph-end bit passes to the new node and is cleared on the old one below, so the
        // two halves do not both end the paragraph. With a given target, neither node's bit is
        // touched.
        receiver->flags40 = static_cast<uint8_t>(node->flags40 & ParagraphNode::kEndsParagraph);
        receiver->flags42 = static_cast<uint8_t>(node->flags42 & kCopiedOnSplit);
        receiver->cells() = tail;
        node->list->insertAfter(node, receiver);
        node->flags40 = static_cast<uint8_t>(node->flags40 & ~ParagraphNode::kEndsParagraph);
    }
    node->chars->resize(index);
    MarkForLayout(node);
    MarkForLayout(receiver);
    if (cursor && cursor->paragraph == node && cursor->index >= index) {
        cursor->paragraph = receiver;
        cursor->index -= index;
    }
    return receiver;
}

bool RemoveEmptyParagraphs(ParagraphNode* node, WpCursor* cursor) {
    ParagraphNode* p = node;
    if (p && p->charCount() > 0) p = p->nextInFlow();
    bool removed = false;
    // A parked node stops the run just as one with cells does.
    while (p && p->charCount() == 0 && !p->isParked()) {
        ParagraphNode* following = p->nextInFlow();
        ParagraphList* list = p->list;
        // The only node of a list is kept even when empty, so this never leaves a list without a
        // node. The walk goes on in the next list of the flow.
        if (!list || list->count() == 1) {
            p = following;
            continue;
        }
        if (cursor && cursor->paragraph == p) {
            cursor->paragraph = following;
            cursor->index = 0;
        }
        list->removeAndDelete(p);
        removed = true;
        p = following;
    }
    return removed;
}

void ParkOverflow(WpDocument* document, FrameNode* frame, ParagraphNode* node) {
    (void)document;
    const ParagraphList* list = frame ? frame->paragraphs() : nullptr;
    // A node that belongs to another list parks nothing.
    for (ParagraphNode* p = node; list && p && p->list == list; p = list->next(p)) {
        // The parked mark takes the place of the line position, so the old position is lost until
        // the node is laid out again.
        p->lineBottom = kParkedLineBottom;
        MarkForLayout(p);
    }
}

// The checks come before the first move, so a false result leaves the nodes where they were. The
// moved nodes go ahead of the text already in the successor: with p1, p2, p3 here and q1 there,
// moving from p2 leaves p1 here and gives p2, p3, q1 there.
bool ContinueInNextFrame(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node) {
    (void)document;
    (void)page;
    ParagraphList* from = frame ? frame->paragraphs() : nullptr;
    FrameNode* successor = frame ? NextFrameInFlow(*frame) : nullptr;
    if (!from || !successor || !node || node->list != from) return false;
    ParagraphList* to = EnsureParagraphs(*successor);
    if (!to) return false;
    // The nodes are gathered in a list of their own first, since putting them one by one at the
    // front of the successor would reverse them.
    ParagraphList moved;
    TakeNodesFrom(*from, node, moved);
    to->prependAll(moved);
    return true;
}

void ContinueOnNewPage(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node) {
    if (!ContinueInNextFrame(document, page, frame, node)) ParkOverflow(document, frame, node);
}

bool PullBackFromNextFrame(FrameNode* frame, FrameNode* nextFrame) {
    ParagraphList* to = frame ? frame->paragraphs() : nullptr;
    ParagraphList* from = nextFrame ? nextFrame->paragraphs() : nullptr;
    ParagraphNode* first = from ? from->first() : nullptr;
    // Two frames that share one list have nothing to exchange.
    if (!to || !first || to == from) return false;
    from->unlink(first);
    MarkForLayout(first);
    // The head of the next list becomes the tail of this one, which keeps the reading order.
    to->append(first);
    return true;
}

FrameNode* NextFrameInDocument(const FrameNode* frame) {
    (void)frame;
    return nullptr;
}

bool RemoveTrailingPages(WpDocument* document, int32_t pageNumber) {
    (void)document;
    (void)pageNumber;
    return false;
}

// Scans from node to the end of the frame's list and takes the number from the first reference
// cell's unit. A result of 0 means no reference, and MoveOnFromFullFrame relies on that.
int32_t FirstFootnoteNumberFrom(const WpDocument* document, const FrameNode* frame,
                                const ParagraphNode* node) {
    (void)document;
    const ParagraphList* list = frame ? frame->paragraphs() : nullptr;
    for (const ParagraphNode* p = node; list && p; p = list->next(p)) {
        for (int32_t i = 0, n = p->charCount(); i < n; ++i) {
            const CharCell& cell = *p->charAt(i);
            // The flags are compared for equality, so a note cell carrying any further flag is
            // passed over.
            if (cell.attrKind() == CellKind::Note && cell.attrFlags() == CellFlag::kFootnoteReference)
                return cell.unit;
        }
    }
    return 0;
}

int32_t FirstFootnoteNumberInPage(const WpDocument* document, const WpPage* page, const FrameNode* frame,
                                  const ParagraphNode* node) {
    (void)page;
    return FirstFootnoteNumberFrom(document, frame, node);
}

bool MoveFootnoteForward(WpDocument* document, WpPage* page, FrameNode* frame, int32_t number) {
    (void)document;
    (void)page;
    (void)frame;
    (void)number;
    return false;
}

void MoveFootnotesToNextPage(WpDocument* document, WpPage* page, int32_t number) {
    (void)document;
    (void)page;
    (void)number;
}

void ReleaseFootnotes(WpDocument* document, WpPage* page, FrameNode* frame, int32_t number) {
    (void)document;
    (void)page;
    (void)frame;
    (void)number;
}

bool PlaceLineFootnotes(WpDocument* document, FrameNode* frame, ParagraphNode* node, int32_t first,
                        int32_t last, int32_t limit) {
    (void)document;
    (void)frame;
    (void)node;
    (void)first;
    (void)last;
    (void)limit;
    return true;
}

// The header's outer distance counts as part of it: a header bottom of 900 with distance 100 over
// a frame top of 800 gives 200. In vertical text the clearance is measured at the frame's right
// edge instead.
int32_t OverlapWithHeader(const WpPage* page, const FrameNode* frame) {
    const FrameNode* header = page && frame ? page->headerFrame() : nullptr;
    if (!header) return 0;
    if (frame->direction == TextDirection::Vertical)
        return std::max(0, frame->rect.right - (header->rect.left - header->distLeft));
    return std::max(0, header->rect.bottom + header->distBottom - frame->rect.top);
}

int32_t OverlapWithAreaBelow(const WpPage* page, const FrameNode* frame) {
    if (!page || !frame) return 0;
    const FrameNode* area = page->footnoteFrame();
    // The footer counts only when the page has no footnote frame.
    if (!area) area = page->footerFrame();
    if (!area) return 0;
    if (frame->direction == TextDirection::Vertical)
        return std::max(0, area->rect.right + area->distRight - frame->rect.left);
    return std::max(0, frame->rect.bottom - (area->rect.top - area->distTop));
}

int32_t FindLineObstacles(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node,
                          const Rect& band, bool hasTable, bool clearBreak, int32_t* blockedUntil) {
    (void)hasTable;
    (void)clearBreak;
    if (!frame) return 0;
    // Vertical text gets its whole band, measured from top to bottom, without looking for
    // obstacles.
    if (frame->direction == TextDirection::Vertical) return SetSingleSegment(band.top, band.bottom);
    ObstacleSweep sweep{.metrics = LineMetrics(), .band = band};
    // Page regions are swept first, so they take the limited rectangle slots before the anchored
    // frames do.
    if (frame->kind == FrameKind::Body) SweepPageRegions(page, sweep);
    SweepAnchoredFrames(document, frame, node, sweep);
    if (sweep.count == 0) return SetSingleSegment(band.left, band.right);
    const int32_t segments = ComputeLineSegments(sweep.count, band.left, band.right);
    // Written only when no segment is left; otherwise the caller's value stays as it was.
    // Subtracting the frame's top turns a page position into a frame position: a bottom of 2600 in
    // a frame at 1000 gives 1600. Another obstacle may still block the line there, which the next
    // call finds.
    if (segments == 0 && blockedUntil) *blockedUntil = sweep.lowestBottom - frame->rect.top;
    return segments;
}

Rect PlaceAnchoredFrame(WpDocument* document, FrameNode* frame, ParagraphNode* node) {
    (void)document;
    (void)node;
    return frame ? frame->rect : kEmptyRect;
}

void MoveFrameTo(WpDocument* document, WpPage* page, FrameNode* frame, int32_t x, int32_t y) {
    (void)document;
    if (!frame) return;
    // The page is set before the test for no movement, so a frame that keeps its position still
    // changes page.
    if (page && frame->page != page)
        frame->setPage(page, SetPageParts::kTableCells | SetPageParts::kGroupMembers);
    const int32_t dx = x - frame->rect.left;
    const int32_t dy = y - frame->rect.top;
    if (dx == 0 && dy == 0) return;
    frame->rect = {frame->rect.left + dx, frame->rect.top + dy, frame->rect.right + dx,
                   frame->rect.bottom + dy};
}

FrameNode* FindMultiRowTable(WpDocument* document, ParagraphNode* node) {
    for (int32_t i = 0, n = node ? node->charCount() : 0; i < n; ++i)
        if (FrameNode* table = AnchoredTable(document, node->charAt(i));
            table && table->table()->rowCount() > 1)
            return table;
    return nullptr;
}

FrameNode* TableAnchorsJoin(WpDocument* document, ParagraphNode* a, ParagraphNode* b) {
    FrameNode* first = a ? AnchoredTable(document, a->lastChar()) : nullptr;
    FrameNode* second = b ? AnchoredTable(document, b->firstChar()) : nullptr;
    return first && second && SameTable(first, second) ? first : nullptr;
}

// Compares each table anchor with the nearest one before it, passing over other cells, and returns
// the later of the first pair that SameTable accepts. If the node holds no such pair, its last
// table is compared with the first cell of the next node that has cells.
FrameNode* FindJoinedTableAfter(WpDocument* document, ParagraphNode* node) {
    FrameNode* previous = nullptr;
    for (int32_t i = 0, n = node ? node->charCount() : 0; i < n; ++i) {
        FrameNode* table = AnchoredTable(document, node->charAt(i));
        if (!table) continue;
        if (previous && SameTable(previous, table)) return table;
        previous = table;
    }
    ParagraphNode* next = NextNonEmpty(node);
    FrameNode* following = next ? AnchoredTable(document, next->firstChar()) : nullptr;
    return previous && following && SameTable(previous, following) ? following : nullptr;
}

}  // namespace kx
