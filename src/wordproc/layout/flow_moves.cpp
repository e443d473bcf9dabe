#include "wordproc/layout/flow_moves.h"

#include <memory>

#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_chain.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/table_pieces.h"

namespace kx {

namespace {

// Below this many moving nodes a page end moves them one by one; above it the frame's list itself
// changes hands, so that a page end costs the lines of its page, not the text after it.
constexpr int32_t kNodesMovedOneByOne = 64;

void MarkForLayout(ParagraphNode& node) {
    node.lineBottom = 0;
    node.setFlag(ParaFlagNumber::NeedsLayout, 1);
}

ParagraphList& EnsureList(FrameNode& frame) {
    if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, frame.kind));
    return *frame.paragraphs();
}

bool EndsWithMark(const ParagraphNode& node) {
    const CharCell* last = node.charAt(node.charCount() - 1);
    return last && last->isParagraphMark();
}

// The frame opens a page that a section begins on (its reader started the page with the section's
// setup, and the section's first paragraph heads it, or will once the reader gets that far); text of
// the sections before is not its to take.
bool BeginsSectionPage(const FrameNode& frame, const ParagraphNode& moving) {
    const WpPage* page = frame.page;
    if (!page || !page->sectionApplied || page->bodyFrames.first() != &frame) return false;
    const ParagraphNode* head = frame.firstParagraph();
    return !head || (head != &moving && (head->flags72 & ParagraphNode::kSectionStart));
}

// The previous paragraph ends with a page break, or with a column break on a page of one column.
bool FollowsHardBreak(const ParagraphNode& node) {
    const ParagraphNode* previous = ParagraphNode::prevInFlow(node.list, &node);
    if (!previous) return false;
    const CharCell* last = previous->charAt(previous->charCount() - 1);
    if (!last) return false;
    if (last->isPageBreak()) return true;
    if (!last->isColumnBreak()) return false;
    const WpPage* page = previous->page();
    return page && page->pageSetup.bandCount() == 1 && page->pageSetup.columnCounts[0] == 1;
}

void DeleteEmptyList(FrameNode& frame) {
    if (ParagraphList* list = frame.paragraphs(); list && list->empty()) frame.takeContent();
}

// The nodes from `from` on that have been laid out are marked for layout again; the ones behind the
// first node already waiting for layout are left, since layout reaches them in order.
void MarkMovedRun(ParagraphNode* from) {
    for (ParagraphNode* node = from; node; node = node->next) {
        const bool waiting = node->needsLayout() && node != from;
        MarkForLayout(*node);
        if (waiting) break;
    }
}

// Moves every node of the list `from` before `p` into a fresh list that the frame keeps, and hands
// the list (now starting at p, followed by the target's own nodes) to the target.
void HandOverList(FrameNode& source, ParagraphNode* p, FrameNode& target) {
    std::unique_ptr<FrameContent> fresh = FrameNode::createContent(&source, source.kind);
    auto& kept = static_cast<ParagraphList&>(*fresh);
    ParagraphList& moving = *source.paragraphs();
    while (ParagraphNode* node = moving.first()) {
        if (node == p) break;
        kept.append(node);
    }
    if (ParagraphList* old = target.paragraphs()) moving.appendAll(*old);
    std::unique_ptr<FrameContent> handed = source.takeContent();
    source.setContent(std::move(fresh));
    target.setContent(std::move(handed));
    MarkMovedRun(p);
    DeleteEmptyList(source);
}

// Puts the paragraphs of the page's body frames after `frame`, from the last backward, in front of
// the target's, so that their text keeps its order behind the moving paragraph.
void GatherLaterBodies(WpPage& page, FrameNode& frame, FrameNode& target) {
    for (FrameNode* body = page.bodyFrames.last(); body && body != &frame;
         body = page.bodyFrames.prev(body)) {
        if (body->kind != FrameKind::Body || !body->paragraphs() || body == &target) continue;
        if (ParagraphNode* first = body->firstParagraph()) MoveParagraphsToFrame(first, &target);
        body->takeContent();
    }
}

bool MoveOntoPage(WpPage& page, FrameNode& frame, ParagraphNode* p, FrameNode& target) {
    EnsureList(target);
    GatherLaterBodies(page, frame, target);
    MoveParagraphsToFrame(p, &target);
    DeleteEmptyList(frame);
    return true;
}

bool FootnotePassRunning() {
    return LineMetrics().noteMode != 0;
}

bool ContinueOnPage(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* p,
                    bool directlyAfter) {
    if (!document || !page || !frame || !p || frame->kind != FrameKind::Body || FootnotePassRunning())
        return false;
    FrameNode* target = nullptr;
    if (!directlyAfter) {
        FrameNode* lastBody = page->bodyFrames.last();
        target = lastBody ? NextFrameInFlow(*lastBody) : nullptr;
        // Text of a section goes on a page of its own rather than ahead of the next section.
        if (target && BeginsSectionPage(*target, *p)) target = nullptr;
    }
    if (!target) target = InsertPage(document, {.at = page->pageNumber, .before = false, .copySetup = true});
    if (!target) {
        ParkOverflow(document, frame, p);
        return false;
    }
    return MoveOntoPage(*page, *frame, p, *target);
}

// Appends cells [from, to) of source; false when the heap refused a cell.
bool AppendCells(CharArray& out, const CharArray& source, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i)
        if (!out.append(*source.at(i))) return false;
    return true;
}

// A cut cell flows on into its part in the table's next piece.
FrameNode* NextCellFrameInFlow(WpDocument* document, const FrameNode& frame) {
    if (FrameNode* next = NextFrameInFlow(frame)) return next;
    const TableCell* cell = frame.ownerCell;
    if (!cell || (cell->mergeState != MergeState::First && cell->mergeState != MergeState::Continues))
        return nullptr;
    const TableCell* part = tables::findContinuation(document, cell);
    return part ? part->frame() : nullptr;
}

}  // namespace

bool MoveParagraphsToFrame(ParagraphNode* p, FrameNode* target) {
    ParagraphList* from = p ? p->list : nullptr;
    if (!from || !target) return false;
    ParagraphList& to = EnsureList(*target);
    if (&to == from) return true;
    int32_t before = 0;
    for (ParagraphNode* node = from->first(); node && node != p; node = node->next)
        ++before;
    const int32_t moving = from->count() - before;
    if (from->owner && (moving > kNodesMovedOneByOne && moving > to.count())) {
        HandOverList(*from->owner, p, *target);
        return true;
    }
    ParagraphNode* front = to.first();
    for (ParagraphNode* node = p; node;) {
        ParagraphNode* following = node->next;
        MarkForLayout(*node);
        from->unlink(node);
        if (front)
            to.insertBefore(front, node);
        else
            to.append(node);
        node = following;
    }
    return true;
}

bool ContinueInNextFrame(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* p) {
    if (!frame || !p) return false;
    if (frame->kind == FrameKind::Body) {
        FrameNode* next = NextFrameInFlow(*frame);
        if (!next) return ContinueOnPage(document, page, frame, p, false);
        if (next->page != frame->page && (FollowsHardBreak(*p) || BeginsSectionPage(*next, *p)))
            return ContinueOnPage(document, page, frame, p, true);
        MoveParagraphsToFrame(p, next);
        DeleteEmptyList(*frame);
        if (document && document->fromWordReader())
            if (WpPage* now = p->page(); now && now->firstParagraph() == p && now->pageNumber >= 2)
                now->inheritPreviousSetup(*document);
        return true;
    }
    if (frame->kind == FrameKind::Cell) {
        if (FrameNode* next = NextCellFrameInFlow(document, *frame)) {
            MoveParagraphsToFrame(p, next);
            return true;
        }
        if (TableCell* cell = frame->ownerCell) {
            if (cell->mergeState == MergeState::First) cell->mergeState = MergeState::None;
            if (cell->mergeState == MergeState::Continues) cell->mergeState = MergeState::Last;
        }
        return true;
    }
    return false;
}

void ContinueOnNewPage(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* p) {
    ContinueOnPage(document, page, frame, p, false);
}

bool ContinueOnNewPageBefore(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* p) {
    return ContinueOnPage(document, page, frame, p, true);
}

void ParkOverflow(WpDocument* document, FrameNode* frame, ParagraphNode* p) {
    (void)frame;
    WpCursor* cursor = document ? document->cursor.get() : nullptr;
    for (ParagraphNode* node = p; node && node->list;) {
        ParagraphNode* following = node->next;
        if (node->charCount() == 0) {
            RemoveEmptyParagraph(node, cursor, false);
            node = following;
            continue;
        }
        node->lineBottom = kParkedLineBottom;
        NoteParagraphStructureChange();
        node->setFlag(ParaFlagNumber::NeedsLayout, 1);
        const ParagraphNode* previous = node->list->prev(node);
        const bool starts = !previous || previous->endsParagraph();
        node->flags40 = static_cast<uint8_t>(
            (node->flags40 & ~(ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph)) |
            (starts ? ParagraphNode::kStartsParagraph : 0));
        int32_t firstMark = -1;
        for (int32_t i = 0; i < node->charCount(); ++i)
            if (node->charAt(i)->isParagraphMark()) {
                firstMark = i;
                break;
            }
        if (firstMark >= 0) node->flags40 |= ParagraphNode::kEndsParagraph;
        if (firstMark >= 0 && firstMark + 1 < node->charCount())
            following = SplitParagraphAt(node, firstMark + 1, following, cursor);
        node = following;
    }
}

ParagraphNode* SplitParagraphAt(ParagraphNode* p, int32_t index, ParagraphNode* target, WpCursor* cursor) {
    if (!p || index < 0 || index >= p->charCount() || (!target && !p->list)) return nullptr;
    const int32_t moved = p->charCount() - index;
    ParagraphNode* receiver = target;
    // The cells are copied before anything changes: when the heap refuses the copy, both nodes stay
    // as they were and no cell is lost.
    if (receiver) {
        auto cells = std::make_unique<CharArray>();
        if (!AppendCells(*cells, *p->chars, index, p->charCount())) return nullptr;
        if (receiver->chars && !AppendCells(*cells, *receiver->chars, 0, receiver->charCount()))
            return nullptr;
        receiver->chars = std::move(cells);
    } else {
        auto node = std::make_unique<ParagraphNode>();
        node->chars = std::make_unique<CharArray>();
        if (!AppendCells(*node->chars, *p->chars, index, p->charCount())) return nullptr;
        node->paraIndex = p->paraIndex;
        node->flags42 = static_cast<uint8_t>(p->flags42 & 0xF0);
        node->noteId = p->noteId;
        node->listRef = p->listRef;
        receiver = node.get();
        p->list->insertAfter(p, node.release());
    }
    p->chars->resize(index);
    const bool pEnds = EndsWithMark(*p);
    p->flags40 = static_cast<uint8_t>((p->flags40 & ~ParagraphNode::kEndsParagraph) |
                                      (pEnds ? ParagraphNode::kEndsParagraph : 0));
    receiver->flags40 = static_cast<uint8_t>(
        (receiver->flags40 & ~(ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph)) |
        (pEnds ? ParagraphNode::kStartsParagraph : 0) |
        (EndsWithMark(*receiver) ? ParagraphNode::kEndsParagraph : 0));
    for (ParagraphNode* node : {p, receiver}) {
        node->setFlag(ParaFlagNumber::NeedsLayout, 1);
        node->setFlag(ParaFlagNumber::CellXValid, 0);
    }
    if (cursor) {
        if (target && cursor->paragraph == target) cursor->index += moved;
        if (target && cursor->paragraph2 == target) cursor->index2 += moved;
        if (cursor->paragraph == p && cursor->index >= index) {
            cursor->paragraph = receiver;
            cursor->index -= index;
        }
        if (cursor->paragraph2 == p && cursor->index2 >= index) {
            cursor->paragraph2 = receiver;
            cursor->index2 -= index;
        }
    }
    return receiver;
}

bool PullBackFromNextFrame(FrameNode* frame, FrameNode* next) {
    ParagraphNode* p = next ? next->firstParagraph() : nullptr;
    if (!frame || !p || (p->flags72 & ParagraphNode::kSectionStart)) return false;
    // Each round empties a frame further along the flow, so the chain of frames bounds the walk.
    while (frame && next && p) {
        ParagraphList& into = EnsureList(*frame);
        if (p->list) p->list->unlink(p);
        into.append(p);
        p->setFlag(ParaFlagNumber::NeedsLayout, 1);
        if (next->kind != FrameKind::Body) break;
        if (frame->page != next->page && FollowsHardBreak(*p) && next->page && !next->page->firstParagraph())
            break;
        ParagraphNode* q = NextNodeToPull(frame, p, next);
        // A section's first paragraph heads a page of its own: the pull stops before it.
        if (!q || !q->list || !q->list->owner || (q->flags72 & ParagraphNode::kSectionStart)) break;
        frame = next;
        next = q->list->owner;
        p = q;
    }
    return true;
}

}  // namespace kx
