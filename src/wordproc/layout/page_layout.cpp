#include "wordproc/layout/page_layout.h"

#include "base/progress_step.h"
#include "base/yield.h"
#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/footnote_layout.h"
#include "wordproc/layout/keep_rules.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/layout/paragraph_layout.h"
#include "wordproc/layout/text_frame_fit.h"
#include "wordproc/model/anchor_link.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// Set by the placement of a line's anchored objects when a floating frame moved onto text that was
// already laid out: the frame's text is laid out again from its first paragraph.
constexpr uint16_t kRestartFrame = 0x10;  // flags72

// Document types whose body text is not re-paginated.
bool SkipsKeepRules(const WpDocument& document) {
    const auto type = uint32_t(document.documentType);
    return type == 1 || type == 14 || type == 17;
}

constexpr int kFlowYieldInterval = 1000;

bool IsClean(const ParagraphNode& p) {
    return !p.needsLayout() && p.getFlag(ParaFlagNumber::CellXValid);
}

WpCursor* CursorOf(WpDocument* document) {
    return document ? document->cursor.get() : nullptr;
}

// The first paragraph with cells from start on; the empty nodes before it are deleted.
ParagraphNode* FirstWithCells(WpDocument* document, ParagraphNode* start) {
    ParagraphNode* p = start;
    while (p && p->charCount() == 0) {
        ParagraphNode* following = p->list ? p->list->nextInFlow(p) : nullptr;
        RemoveEmptyParagraph(p, CursorOf(document), false);
        p = following;
    }
    return p;
}

int32_t PageNumberOf(const ParagraphNode& p) {
    const WpPage* page = p.page();
    return page ? page->pageNumber : 0;
}

ParagraphNode* NextInFlow(const ParagraphNode* p) {
    return p && p->list ? p->list->nextInFlow(p) : nullptr;
}

bool FootnotesRenumberPerPage(const WpDocument& document) {
    if (!document.engineRecord) return false;
    const NoteSettings& notes = document.engineRecord->footnotes;
    return notes.count > 0 && notes.restart != 0;
}

bool FootnotePassRunning() {
    return LineMetrics().noteMode != 0;
}

void RenumberAfterPass(WpDocument* document, ParagraphNode* first, ParagraphNode* result) {
    if (FootnotePassRunning() || !FootnotesRenumberPerPage(*document) || result == first) return;
    // Each page of the pass numbers its references from 1.
    const WpPage* page = first->page();
    const WpPage* last = result ? result->page() : nullptr;
    if (!page)
        return RenumberFootnoteReferences(document, first, last ? last->lastParagraph() : nullptr, 0, 0);
    bool reached = false;
    for (int32_t k = 1; k <= document->pages->count(); ++k) {
        WpPage* current = document->pages->at1(k);
        reached = reached || current == page;
        if (!reached) continue;
        if (ParagraphNode* from = current->firstParagraph())
            RenumberFootnoteReferences(document, from, current->lastParagraph(), 0, 1);
        if (current == last) return;
    }
}

// The follow-ups on the frame of the pass's first paragraph that shapes and table cells share.
ParagraphNode* FitTextFrame(WpDocument* document, FrameNode& frame, ParagraphNode* result) {
    if (frame.kind == FrameKind::TextBox && frame.growsWithText() && frame.rect.left != frame.rect.right) {
        if (!EndParagraph(&frame))
            FitFrameToText(document, frame.page, &frame);
        else if (AutoGrowFrame(document, frame.page, &frame))
            result = LayoutFlow(document, EndParagraph(&frame));
    }
    if ((frame.kind == FrameKind::TextBox || frame.kind == FrameKind::Cell) && frame.verticalAlign() != 0) {
        ParagraphNode* last = frame.lastParagraph();
        if (!last) return nullptr;
        if (last->isParked()) result = TopAlignAndRetry(document, &frame);
        AlignFrameTextVertically(document, &frame, true);
    }
    return result;
}

// The paragraph a body pass began at, or when layout deleted it, the first of the page it stood on.
ParagraphNode* PassStart(const WpDocument& document, const AnchorLink& first, int32_t firstPage) {
    if (first) return first;
    WpPage* page = document.pages ? document.pages->at1(firstPage) : nullptr;
    return page ? page->firstParagraph() : nullptr;
}

// A body pass without a page limit ends at the page a table relayout left, which it takes from the
// document; layout from that page on is owed again.
int32_t TakeLayoutTargetPage(WpDocument& document, bool bodyPass) {
    const int32_t target = document.layoutTargetPage;
    if (!bodyPass || target == 0) return 0;
    document.layoutTargetPage = 0;
    if (document.pendingLayoutPage == 0 || document.pendingLayoutPage > target)
        document.pendingLayoutPage = target;
    return target;
}

// What the loop of a pass does after one paragraph's status.
enum class PassStep { Next, Jump, Stop };

PassStep StepAfter(LineStatus status, bool armed, bool skippedClean) {
    if (!armed) return PassStep::Next;
    if (skippedClean || status == LineStatus::PageFull) return PassStep::Stop;
    if (status == LineStatus::Unchanged) return PassStep::Jump;
    return PassStep::Next;
}

}  // namespace

void CheckLayoutCancel() {
    YieldPoint();
}

ParagraphNode* WpLayoutPage(WpDocument* document, const PageLayoutRequest& request) {
    ParagraphNode* start = request.start;
    if (!document || !start || !start->list || !start->ownerFrame() || !start->page()) return nullptr;
    ParagraphNode* first = FirstWithCells(document, start);
    if (!first) return nullptr;
    FrameNode* frame = first->ownerFrame();
    // A section that starts inside the pass rebuilds its page's body columns, and the body frame
    // the pass began in goes with them: only what it was is kept.
    const bool bodyPass = frame->kind == FrameKind::Body;
    const int32_t pageLimit =
        request.pageLimit ? request.pageLimit : TakeLayoutTargetPage(*document, bodyPass);
    const ParagraphLayoutOptions options{.fill = true, .pull = true, .noPreStep = request.noPreStep};
    // Laying out pulls lines back into earlier nodes and deletes the nodes it empties, and a frame's
    // restart or a keep rule lays out text before `first` again: `first` itself may go. What runs
    // after the loop finds it through a link, or else the page the pass began on.
    AnchorLink passFirst;
    passFirst = first;
    const int32_t firstPage = PageNumberOf(*first);

    bool armed = false;
    bool skipClean = request.skipClean;
    int frameRestarts = 0;
    ParagraphNode* result = nullptr;
    for (ParagraphNode* p = first; p;) {
        // The pass yields between paragraphs, where the model is whole: a cancel leaves the text laid
        // out as far as the pass got.
        OpenEndedProgressStep();
        if (p->charCount() == 0) {
            // An empty node is no end of the content: go past it.
            p = NextInFlow(p);
            continue;
        }
        if (pageLimit && PageNumberOf(*p) > pageLimit) {
            result = p;
            break;
        }
        document->currentLayoutPage = PageNumberOf(*p);
        ParagraphNode* before = NextInFlow(p);
        const bool skipped = skipClean && IsClean(*p);
        LineStatus status = LineStatus::Done;
        if (!skipped) {
            status = LayoutParagraph(document, p, options);
            skipClean = false;
        }
        if ((p->flags72 & kRestartFrame) && p->ownerFrame()) {
            p->flags72 &= static_cast<uint16_t>(~kRestartFrame);
            if (++frameRestarts <= kMaxFrameRestarts) {
                p = p->ownerFrame()->firstParagraph();
                continue;
            }
        }
        if (p == request.stop) armed = true;
        if (p->isParked()) {
            result = p;
            break;
        }
        const PassStep step = StepAfter(status, armed, skipped);
        if (step == PassStep::Stop) {
            result = p;
            break;
        }
        ParagraphNode* following =
            step == PassStep::Jump ? NextParagraphToLayout(document, p) : NextInFlow(p);
        if (!armed && before == request.stop && request.stop) armed = true;
        p = following;
    }

    if (bodyPass) {
        if (ParagraphNode* from = PassStart(*document, passFirst, firstPage);
            from && !SkipsKeepRules(*document) && document->pages &&
            document->pages->count() <= kMaxKeepRulePages)
            result = ApplyKeepRules(document, from, result, pageLimit);
        // Text that the pass took back may have emptied pages its reader opened before a section's
        // first page: they go, as they would have at the end of the pages had the reader not yet
        // opened the section's.
        if (!FootnotePassRunning() && document->pages) {
            const WpPage* after = result ? result->page() : nullptr;
            RemoveBlankPagesBeforeSections(document, passFirst ? PageNumberOf(*passFirst) : firstPage,
                                           after ? after->pageNumber + 1 : document->pages->count());
        }
        if (ParagraphNode* from = PassStart(*document, passFirst, firstPage))
            RenumberAfterPass(document, from, result);
    } else {
        result = FitTextFrame(document, *frame, result);
    }
    return result;
}

ParagraphNode* LayoutFlow(WpDocument* document, ParagraphNode* start) {
    if (!document || !start) return nullptr;
    ParagraphNode* first = FirstWithCells(document, start);
    if (!first || !first->ownerFrame()) return nullptr;
    FrameNode* frame = first->ownerFrame();
    // As in a page pass: a section start rebuilds the page's body columns, the flow's frame among
    // them, and laying out may delete `first`. A body flow keeps only what its frame was, and its
    // first paragraph by a link.
    const bool bodyFlow = frame->kind == FrameKind::Body;
    AnchorLink flowFirst;
    flowFirst = first;
    const int32_t firstPage = PageNumberOf(*first);
    ParagraphNode* result = nullptr;
    int count = 0;
    for (ParagraphNode* p = first; p;) {
        if (count++ % kFlowYieldInterval == 0) OpenEndedProgressStep();
        if (p->charCount() == 0) {
            p = NextInFlow(p);
            continue;
        }
        document->currentLayoutPage = PageNumberOf(*p);
        const LineStatus status = LayoutParagraph(document, p, {});
        if (p->isParked() || status == LineStatus::PageFull) {
            result = p;
            break;
        }
        p = status == LineStatus::Unchanged ? NextParagraphToLayout(document, p) : NextInFlow(p);
    }
    if (!bodyFlow) return FitTextFrame(document, *frame, result);
    if (ParagraphNode* from = PassStart(*document, flowFirst, firstPage))
        RenumberAfterPass(document, from, result);
    return result;
}

WpPage* LayoutParagraphSpan(WpDocument* document, ParagraphNode* a, ParagraphNode* b, bool layout) {
    if (!a) return nullptr;
    WpPage* page = a->page();
    if (!layout) return page;
    if (a != b)
        WpLayoutPage(document, {.start = a, .stop = b});
    else
        LayoutFlow(document, a);
    return page;
}

ParagraphNode* LayoutFrameText(WpDocument* document, FrameNode* frame) {
    ParagraphNode* first = frame ? frame->firstParagraph() : nullptr;
    if (!first) return nullptr;
    return WpLayoutPage(document, {.start = first});
}

ParagraphNode* LayoutParagraphRun(WpDocument* document, ParagraphNode* paragraph, int32_t pageLimit) {
    for (ParagraphNode* p = paragraph; p;) {
        if (p->charCount() == 0) {
            p = NextInFlow(p);
            continue;
        }
        if (pageLimit && PageNumberOf(*p) > pageLimit) return p;
        const LineStatus status = LayoutParagraph(document, p, {});
        if (status == LineStatus::PageFull || p->isParked()) return p;
        p = status == LineStatus::Unchanged ? NextParagraphToLayout(document, p) : NextInFlow(p);
    }
    return nullptr;
}

namespace {

// Lays out the frame's own paragraphs in place from `from` (null: the first). With `moved` the
// lines came whole from a frame of the same width, so their breaks stand: they are not refilled,
// and the lines after one whose step says they are unchanged move by its change instead of being
// laid out again.
void LayoutOwnParagraphs(WpDocument* document, FrameNode* frame, bool moved, ParagraphNode* from = nullptr) {
    ParagraphList* list = frame ? frame->paragraphs() : nullptr;
    if (!list) return;
    for (ParagraphNode* p = from ? from : list->first(); p;) {
        const LineStatus status = LayoutParagraph(document, p, {.fill = !moved, .pull = false});
        if (p->list != list) {
            if (p->list) p->list->unlink(p);
            list->append(p);
            p->lineBottom = kParkedLineBottom;
            NoteParagraphStructureChange();
            break;
        }
        if (moved && status == LineStatus::Unchanged && p->next) {
            ParagraphNode* q = NextParagraphToLayout(document, p);
            // The shift walks this frame's list only; past it, layout goes on line by line.
            p = q && q->list == list ? q : p->next;
        } else {
            p = p->next;
        }
    }
}

}  // namespace

void LayoutFrameParagraphs(WpDocument* document, FrameNode* frame) {
    LayoutOwnParagraphs(document, frame, false);
}

void LayoutMovedFrameParagraphs(WpDocument* document, FrameNode* frame) {
    LayoutOwnParagraphs(document, frame, true);
}

void LayoutParkedFrameParagraphs(WpDocument* document, FrameNode* frame) {
    ParagraphList* list = frame ? frame->paragraphs() : nullptr;
    ParagraphNode* first = list ? list->last() : nullptr;
    if (!first || !first->isParked()) return;
    while (ParagraphNode* before = list->prev(first)) {
        if (!before->isParked()) break;
        first = before;
    }
    LayoutOwnParagraphs(document, frame, true, first);
}

ParagraphNode* NextParagraphToLayout(WpDocument* document, ParagraphNode* paragraph) {
    ParagraphNode* q = NextInFlow(paragraph);
    if (!q || !q->ownerFrame()) return q;
    const FrameNode& frame = *q->ownerFrame();
    const int32_t height = frame.rect.bottom - frame.rect.top;
    const WpPage* page = frame.page;
    const bool pageWraps =
        frame.kind == FrameKind::Body && page && page->movedFrames && page->movedFrames->count();
    // Footnote references are looked for as line layout looks for them: only in a document with
    // footnotes.
    const bool hasFootnotes =
        document && document->engineRecord && document->engineRecord->footnotes.count > 0;
    bool firstMove = true;
    int32_t offset = 0;
    for (; q; q = q->next) {
        const ParagraphNode* previous = q->list->prev(q);
        if (!q->getFlag(ParaFlagNumber::CellXValid) || q->needsLayout() ||
            q->getFlag(ParaFlagNumber::HoldsAnchors) || q->getFlag(ParaFlagNumber::TableBits) || q->noteId ||
            pageWraps || !previous || !q->next)
            return q;
        int32_t first = 0;
        int32_t last = 0;
        if (hasFootnotes && q->chars && q->chars->scanNumberedReferences(first, last) > 0) return q;
        if (firstMove) {
            int32_t y = previous->lineBottom + previous->lineBelow +
                        ParagraphSpaceAfter(document, previous, false, 1);
            if (previous->endsParagraph()) y += q->props().spaceBefore;
            const int32_t newBottom = y + q->lineAbove;
            offset = newBottom - q->lineBottom;
            firstMove = false;
        }
        if (q->lineBottom + offset > height) return q;
        q->lineBottom += offset;
        q->setFlag(ParaFlagNumber::NeedsLayout, 0);
    }
    return q;
}

bool RemoveEmptyParagraphs(ParagraphNode* paragraph, WpCursor* cursor, bool pull) {
    bool removed = false;
    for (ParagraphNode* p = paragraph; p;) {
        ParagraphNode* following = NextInFlow(p);
        if (p->charCount() > 0) {
            if (p != paragraph) break;
        } else {
            RemoveEmptyParagraph(p, cursor, pull);
            removed = true;
        }
        p = following;
    }
    return removed;
}

bool RemoveEmptyParagraphs(ParagraphNode* paragraph, WpCursor* cursor) {
    return RemoveEmptyParagraphs(paragraph, cursor, true);
}

void RemoveEmptyParagraph(ParagraphNode* paragraph, WpCursor* cursor, bool pull) {
    ParagraphList* list = paragraph ? paragraph->list : nullptr;
    if (!list) return;
    if (cursor && (cursor->paragraph == paragraph || cursor->paragraph2 == paragraph)) {
        ParagraphNode* following = list->nextInFlow(paragraph);
        ParagraphNode* previous = ParagraphNode::prevInFlow(list, paragraph);
        ParagraphNode*& slot = cursor->paragraph == paragraph ? cursor->paragraph : cursor->paragraph2;
        int32_t& index = cursor->paragraph == paragraph ? cursor->index : cursor->index2;
        if (following) {
            slot = following;
            index = 0;
        } else if (previous) {
            slot = previous;
            index = previous->charCount();
        } else {
            cursor->reset();
        }
    }
    FrameNode* frame = list->owner;
    const bool last = list->last() == paragraph;
    const bool pulls =
        pull && frame && last &&
        (frame->kind == FrameKind::Body || (frame->kind == FrameKind::FootnoteArea && FootnotePassRunning()));
    if (pulls) {
        FrameNode* next = NextFrameInFlow(*frame);
        ParagraphNode* nextFirst = next ? next->firstParagraph() : nullptr;
        const bool footnoteAllows = frame->kind != FrameKind::FootnoteArea ||
                                    (nextFirst && nextFirst->noteId <= LineMetrics().noteLimitNumber);
        if (next && footnoteAllows) PullBackFromNextFrame(frame, next);
    }
    list->removeAndDelete(paragraph);
}

}  // namespace kx
