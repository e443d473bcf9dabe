#include "wordproc/layout/keep_rules.h"

#include "base/progress_step.h"
#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/anchor_link.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

ParagraphNode* NextInFlow(const ParagraphNode* p) {
    return p && p->list ? p->list->nextInFlow(p) : nullptr;
}

FrameNode* FrameOf(const ParagraphNode* p) {
    return p ? p->ownerFrame() : nullptr;
}

bool FirstOfFrame(const ParagraphNode* p) {
    return p && p->list && p->list->first() == p;
}

bool EndsWithBreak(const ParagraphNode& p) {
    const CharCell* last = p.charAt(p.charCount() - 1);
    return last && (last->isColumnBreak() || last->isPageBreak());
}

// The first node of the node's logical paragraph, walking back while the start bit is clear.
ParagraphNode* LogicalStart(ParagraphNode* p) {
    int32_t guard = 0;
    while (p && !p->startsParagraph() && ++guard < (1 << 20)) {
        ParagraphNode* before = ParagraphNode::prevInFlow(p->list, p);
        if (!before) break;
        p = before;
    }
    return p;
}

ParagraphNode* LogicalEnd(ParagraphNode* p) {
    while (p && !p->endsParagraph()) {
        ParagraphNode* after = NextInFlow(p);
        if (!after) break;
        p = after;
    }
    return p;
}

// The piece that must move to keep its paragraph's rules, and the frame it goes to; null to go on.
struct Move {
    ParagraphNode* piece = nullptr;
    FrameNode* to = nullptr;
};

Move KeepLinesTogether(ParagraphNode* p, FrameNode* f) {
    ParagraphNode* s = LogicalStart(p);
    if (!s || FrameOf(s) == f || FirstOfFrame(s)) return {};
    return {s, f};
}

Move KeepWithNext(ParagraphNode* p) {
    ParagraphNode* s = LogicalStart(p);
    ParagraphNode* n = NextInFlow(p);
    if (!n || !s || FirstOfFrame(s) || FrameOf(s) == FrameOf(n)) return {};
    return {s, FrameOf(n)};
}

Move WidowControl(ParagraphNode* p, FrameNode* f) {
    ParagraphNode* q = ParagraphNode::prevInFlow(p->list, p);
    if (!q || !FirstOfFrame(p) || FrameOf(q) == f || FirstOfFrame(q)) return {};
    if (const ParagraphNode* before = q->list->prev(q);
        before && !before->startsParagraph() && FirstOfFrame(before))
        return {};
    ParagraphNode* start = LogicalStart(q);
    if (start && q->list && start == q->list->prev(q)) {
        if (FrameOf(start) != FrameOf(q) || FirstOfFrame(start)) return {};
        q = start;
    }
    return {q, f};
}

Move RuleFor(ParagraphNode* p, FrameNode* f) {
    const uint8_t flags = p->props().paraFlags;
    const bool starts = p->startsParagraph();
    const bool ends = p->endsParagraph();
    if (ends && !starts) {
        if (EndsWithBreak(*p)) return {};
        if (flags & ParaFlag::kKeepTogether) return KeepLinesTogether(p, f);
        if (flags & ParaFlag::kKeepWithNext) return KeepWithNext(p);
        if (flags & ParaFlag::kWidowControl) return WidowControl(p, f);
        return {};
    }
    if (starts && !ends && (flags & ParaFlag::kWidowControl)) {
        ParagraphNode* n = NextInFlow(p);
        if (!n || FrameOf(n) == f || FirstOfFrame(p)) return {};
        return {p, FrameOf(n)};
    }
    if (starts && ends && (flags & ParaFlag::kKeepWithNext)) {
        if (EndsWithBreak(*p)) return {};
        ParagraphNode* n = NextInFlow(p);
        if (!n || FirstOfFrame(p) || FrameOf(n) == f) return {};
        return {p, FrameOf(n)};
    }
    return {};
}

}  // namespace

ParagraphNode* ApplyKeepRules(WpDocument* document, ParagraphNode* first, ParagraphNode* stop,
                              int32_t pageLimit) {
    if (!first) return stop;
    // A move sends a piece forward only, to a later frame, so the walk always advances; the count
    // still bounds it against a model that loops.
    int32_t moves = 0;
    constexpr int32_t kMaxMoves = 4096;
    // Laying a moved piece out again may take the stop's text into an earlier node and delete it:
    // the stop is held by a link, and once it is lost the walk ends after the paragraph that took
    // the text, where the pass had ended.
    AnchorLink end;
    end = stop;
    ParagraphNode* p = first;
    while (p && p != end) {
        OpenEndedProgressStep();
        if (const WpPage* page = p->page(); page && pageLimit && page->pageNumber > pageLimit) return p;
        FrameNode* f = FrameOf(p);
        if (!f || p->getFlag(ParaFlagNumber::TableBits) != 0) {
            p = NextInFlow(p);
            continue;
        }
        const Move move = RuleFor(p, f);
        if (!move.piece || !move.to || move.to == FrameOf(move.piece) || ++moves > kMaxMoves) {
            p = NextInFlow(p);
            continue;
        }
        MoveParagraphsToFrame(move.piece, move.to);
        // A piece moved past the page limit waits, unlaid, for the next pass, which starts at its
        // page: the walk ends there, before the bounds of its paragraph, which its layout sets, are
        // read.
        if (const WpPage* page = move.piece->page(); page && pageLimit && page->pageNumber > pageLimit)
            return move.piece;
        LayoutParagraphRun(document, move.piece, pageLimit);
        p = NextInFlow(LogicalEnd(move.piece));
        if (end.lost()) return p;
    }
    return p;
}

}  // namespace kx
