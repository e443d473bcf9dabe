#include "wordproc/layout/paragraph_layout.h"

#include "base/progress_step.h"
#include "wordproc/layout/cell_metrics.h"
#include "wordproc/layout/fill_lines.h"
#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/anchor_link.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr uint32_t kCancelInterval = 50;
constexpr uint32_t kProgressInterval = 1000;

// Counts paragraph-step rounds over the whole engine; it paces the yield point and the progress
// nudge.
uint32_t gLayoutRounds = 0;

const CharMeasurer* gLayoutMeasurer = nullptr;

void CountRound() {
    const uint32_t before = gLayoutRounds++;
    if (before % kCancelInterval == 0) CheckLayoutCancel();
    if (gLayoutRounds % kProgressInterval == 0) OpenEndedProgressStep();
}

// The frame is full: footnotes of the node move on first, then the node follows the flow.
bool MoveOnFromFullFrame(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* p) {
    if (frame->kind == FrameKind::Body) {
        const int32_t n = FirstFootnoteNumberFrom(document, frame, p);
        if (n && MoveFootnoteForward(document, page, frame, n)) return true;
        return ContinueInNextFrame(document, page, frame, p);
    }
    if (frame->kind == FrameKind::Cell) return ContinueInNextFrame(document, page, frame, p);
    return false;
}

// A fresh page's body holds one empty paragraph until text flows into it.
void DropPlaceholder(FrameNode& frame) {
    ParagraphList* list = frame.paragraphs();
    if (!list || list->count() != 1) return;
    ParagraphNode* only = list->first();
    if (only->charCount() == 1 && only->firstChar()->isParagraphMark() && only->needsLayout())
        list->removeAndDelete(only);
}

// A continuous section that balanced the columns above it left their text to be laid out again: that
// is done before the section's own text, so that what the first columns no longer hold moves on to
// the next ones and the section starts below all of them.
void LayOutBalancedColumns(WpDocument* document, ParagraphNode& opening) {
    ParagraphNode* last = ParagraphNode::prevInFlow(opening.list, &opening);
    WpPage* page = last ? last->page() : nullptr;
    if (!page || !last->needsLayout()) return;
    ParagraphNode* first = last;
    for (ParagraphNode* p = first->prev(); p && p->needsLayout() && p->page() == page; p = p->prev())
        first = p;
    // Laying a node out may empty and delete the nodes after it, the last one too: the link lets go
    // of it then, and the walk ends.
    AnchorLink end;
    end = last;
    const ParagraphLayoutOptions options{.fill = true, .pull = true, .noPreStep = true};
    for (ParagraphNode* p = first; p && end;) {
        const bool reachedEnd = p == end.get();
        if (p->charCount() > 0) LayoutParagraph(document, p, options);
        if (reachedEnd) break;
        p = p->nextInFlow();
    }
}

// A continuous section begins where the text before it ends. Its reader may have put the first
// paragraph on a later page, guessing at a page's worth of text, while the column the text before
// it ends in still has room: the paragraph then comes back to the end of that column.
void BackToEndOfText(WpDocument* document, ParagraphNode* paragraph) {
    ParagraphNode* previous = ParagraphNode::prevInFlow(paragraph->list, paragraph);
    FrameNode* column = previous ? previous->ownerFrame() : nullptr;
    FrameNode* frame = paragraph->ownerFrame();
    if (!column || column->kind != FrameKind::Body || column->page == frame->page || !column->page ||
        previous->list->last() != previous || frame->firstParagraph() != paragraph)
        return;
    const CharCell* last = previous->lastChar();
    if (last && (last->isPageBreak() || last->isColumnBreak())) return;
    const int32_t room = RoomBelowInFrame(document, column->page, column, previous->lineBottom);
    if (room < CellHeight(document, paragraph, 0)) return;
    paragraph->list->unlink(paragraph);
    previous->list->append(paragraph);
    paragraph->setFlag(ParaFlagNumber::NeedsLayout, 1);
}

// A Word document starts a section where its first paragraph first comes to a page body, once: a
// new page or column closes the paragraph before it with a break and the section's text goes on in
// the next page, which the start gave the section's page setup, or the next column; a continuous
// section takes its own band of columns. The record is marked applied before the text moves, so a
// layout that the start sets off never starts it again, and no flag is left behind by a failure that
// unwinds through it.
void StartSection(WpDocument* document, ParagraphNode* paragraph) {
    const uint8_t start = paragraph->sectionStartRecord()->section.start;
    if (start == SectionSetup::Continuous) BackToEndOfText(document, paragraph);
    FrameNode* frame = paragraph->ownerFrame();
    WpPage* page = frame->page;
    PageList* pages = page ? page->ownerList : nullptr;
    const int32_t pagesBefore = pages ? pages->count() : 0;
    if (!paragraph->applySectionStart(*document)) return;
    if (start == SectionSetup::Continuous) {
        LayOutBalancedColumns(document, *paragraph);
        return;
    }
    const ParagraphNode* previous = ParagraphNode::prevInFlow(paragraph->list, paragraph);
    if (!previous || previous->ownerFrame() != frame || !pages) return;
    if (start == SectionSetup::NewColumn) {
        ContinueInNextFrame(document, page, frame, paragraph);
        return;
    }
    WpPage* sectionPage = pages->at1(page->pageNumber + 1);
    FrameNode* target = sectionPage ? sectionPage->bodyFrames.first() : nullptr;
    if (!target) return;
    if (pages->count() > pagesBefore) DropPlaceholder(*target);
    MoveParagraphsToFrame(paragraph, target);
}

// A paragraph that the reader marked to begin a frame moves on to the next one at once, unless it
// already stands in the upper half of a column that follows another while its column's first
// paragraph carries no such mark; one that does begin a page from the second on takes the page
// setup of the page before when their columns differ.
void BeginFrameAtHint(WpDocument* document, ParagraphNode* paragraph) {
    FrameNode* frame = paragraph->ownerFrame();
    const ParagraphNode* first = frame->firstParagraph();
    if (paragraph != first) {
        const bool staysInColumn = !first->hasPageStartHint() &&
                                   paragraph->lineBottom < (frame->rect.bottom - frame->rect.top) / 2 &&
                                   PrevFrameInFlow(*frame);
        const bool widowControl = paragraph->props().paraFlags & ParaFlag::kWidowControl;
        if (!staysInColumn && (paragraph->startsParagraph() || widowControl))
            ContinueInNextFrame(document, frame->page, frame, paragraph);
        return;
    }
    WpPage* page = frame->page;
    if (page && page->firstParagraph() == paragraph && page->pageNumber >= 2)
        page->inheritPreviousSetup(*document);
}

// The Word documents' step before a paragraph of a page body is laid out: the start of its section,
// else the frame that its reader marked it to begin.
void WordLayoutPreStep(WpDocument* document, ParagraphNode* paragraph,
                       const ParagraphLayoutOptions& options) {
    if (!document->fromWordReader() || options.noPreStep) return;
    const FrameNode* frame = paragraph->ownerFrame();
    if (!frame || frame->kind != FrameKind::Body) return;
    if (paragraph->sectionStartPending())
        StartSection(document, paragraph);
    else if (paragraph->hasPageStartHint())
        BeginFrameAtHint(document, paragraph);
}

// One round of the line steps over the node. Retry asks for another round.
LineStatus RunLineSteps(LineLayoutState& state, WpDocument* document, ParagraphNode* p,
                        const ParagraphLayoutOptions& options, bool lastChance) {
    FrameNode* frame = p->ownerFrame();
    if (!frame) return LineStatus::Failed;
    WpPage* page = p->page();
    if (!state.beginNode(document, page, frame, p)) return LineStatus::PageFull;
    if (page) LineMetrics().currentPageNumber = page->pageNumber;
    if (!state.prepareNode()) return LineStatus::PageFull;
    state.commitAsIs = lastChance ? 1 : 0;
    switch (state.placeLine()) {
        case LineStatus::NextFrame:
            state.tableRetry = 1;
            if (lastChance) {
                // No more moves: the text waits, parked, for a later pass to find it room.
                ParkOverflow(document, frame, p);
                return LineStatus::PageFull;
            }
            return MoveOnFromFullFrame(document, page, frame, p) ? LineStatus::Restart : LineStatus::PageFull;
        case LineStatus::Restart:
            return LineStatus::Restart;
        case LineStatus::PageFull:
            return LineStatus::PageFull;
        case LineStatus::Failed:
            return LineStatus::Failed;
        default:
            break;
    }
    state.snapshotNode();
    switch (FillParagraphLines(state, options.fill)) {
        case LineStatus::Restart:
            state.tableRetry = 0;
            return lastChance ? LineStatus::Done : LineStatus::Restart;
        case LineStatus::Failed:
            return LineStatus::Failed;
        case LineStatus::Done:
            break;
        default:
            return LineStatus::PageFull;
    }
    const LineStatus finished = state.finishLine(options.pull);
    if (finished == LineStatus::Restart) return lastChance ? LineStatus::Continue : LineStatus::Restart;
    if (finished != LineStatus::Done) return LineStatus::Done;
    const LineStatus next = state.nextStep();
    if (next == LineStatus::Restart) return lastChance ? LineStatus::Continue : LineStatus::Restart;
    return next;
}

}  // namespace

void UseCharMeasurer(const CharMeasurer* measurer) {
    gLayoutMeasurer = measurer;
}

LineStatus LayoutParagraph(WpDocument* document, ParagraphNode* paragraph,
                           const ParagraphLayoutOptions& options) {
    LineLayoutState state(gLayoutMeasurer);
    return LayoutParagraph(state, document, paragraph, options);
}

LineStatus LayoutParagraph(LineLayoutState& state, WpDocument* document, ParagraphNode* paragraph,
                           const ParagraphLayoutOptions& options) {
    if (!document || !paragraph) return LineStatus::Failed;
    if (!paragraph->list || !paragraph->ownerFrame()) return LineStatus::Failed;
    WordLayoutPreStep(document, paragraph, options);
    state.reset();
    // A node is started again when it moved to another frame, when footnotes moved on or when a step
    // asks for it; each round can only move text forward, but the rounds are capped so that a step
    // that keeps asking cannot hold layout: the last round commits the line as it stands.
    for (int round = 0;; ++round) {
        CountRound();
        if (paragraph->charCount() == 0) return LineStatus::Done;
        const LineStatus status = RunLineSteps(state, document, paragraph, options,
                                               options.asItStands || round >= kMaxNodeRestarts);
        if (status != LineStatus::Restart) return status;
    }
}

}  // namespace kx
