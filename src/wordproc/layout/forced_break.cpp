// What a page or column break at the end of a line does to the nodes after it.
#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// Document types that lay their text out as one flow without page or column breaks.
constexpr uint32_t kSingleFlowTypes[] = {1, 14, 17};

bool IsSingleFlow(const WpDocument* document) {
    const uint32_t type = static_cast<uint32_t>(document->documentType);
    for (uint32_t t : kSingleFlowTypes)
        if (t == type) return true;
    return false;
}

bool PageLaidOutUpTo(const WpPage* page, const ParagraphNode* node) {
    for (const ParagraphNode* p = node; p && p->page() == page; p = p->prev())
        if (!IsLaidOutAndClean(p) && p != node) return false;
    return true;
}

}  // namespace

void LineLayoutState::handleForcedBreak(int32_t index) {
    RemoveEmptyParagraphs(node->nextInFlow(), cursor);
    if (IsSingleFlow(document)) return;
    const CharCell* cell = cells ? cells->at(index) : nullptr;
    ParagraphNode* next = node->nextInFlow();
    const int32_t pageNumber = page ? page->pageNumber : 0;
    if (!next) {
        if (PageLaidOutUpTo(page, node)) RemoveTrailingPages(document, pageNumber + 1);
        return;
    }
    if (cell && cell->isPageBreak()) {
        forcedBreak = 1;
        const bool startsSection = next->flags72 & ParagraphNode::kSectionStart;
        if (startsSection) {
            next->flags72 = static_cast<uint16_t>(next->flags72 & ~ParagraphNode::kSectionStart);
            if (moveToMatchingPage(next)) return;
        }
        FrameNode* owner = next->ownerFrame();
        if (owner && owner->page == page) {
            if (const int32_t note = FirstFootnoteNumberInFrames(document, page, owner, next))
                MoveFootnotesToNextPage(document, page, note);
            ContinueOnNewPage(document, page, owner, next);
            return;
        }
        // The text after the break begins the next page, not a later one with pages between that
        // hold none of the text (as a reader's estimate of a long block may leave them).
        WpPage* following =
            page && owner && owner->page && owner->page->pageNumber > pageNumber + 1 && page->ownerList
                ? page->ownerList->at1(pageNumber + 1)
                : nullptr;
        // A section's text stays on the page its reader started the section on: the blank pages
        // before it go instead.
        if (following && startsSection && owner->page->sectionApplied) {
            RemoveBlankPagesBetween(document, pageNumber, owner->page->pageNumber);
            following = nullptr;
        }
        FrameNode* target = following && !following->sectionApplied ? following->bodyFrames.first() : nullptr;
        if (target && !target->firstParagraph()) MoveParagraphsToFrame(next, target);
        RemoveTrailingPages(document, pageNumber + 1);
        return;
    }
    if (cell && cell->isColumnBreak()) {
        forcedBreak = 1;
        if (ParagraphNode* following = paragraphList ? paragraphList->next(node) : nullptr) {
            if (const int32_t note = FirstFootnoteNumberFrom(document, frame, following))
                MoveFootnoteForward(document, page, frame, note);
            ContinueInNextFrame(document, page, frame, following);
            const FrameNode* owner = following->ownerFrame();
            if (owner && owner->page == page) return;
        }
        RemoveTrailingPages(document, pageNumber + 1);
    }
}

bool LineLayoutState::moveToMatchingPage(ParagraphNode* from) {
    const PageList* pages = document->pages.get();
    if (!pages || !page || !from) return false;
    for (int32_t n = page->pageNumber + 1; n <= pages->count(); ++n) {
        WpPage* candidate = pages->at1(n);
        const bool sameSize = candidate->pageSize.width == page->pageSize.width &&
                              candidate->pageSize.height == page->pageSize.height;
        if (sameSize && candidate->pageSetup.columnCounts[0] == page->pageSetup.columnCounts[0]) continue;
        FrameNode* body = candidate->bodyFrames.first();
        ParagraphNode* target = body ? body->firstParagraph() : nullptr;
        if (!target || target == from || from->page() == nullptr ||
            from->page()->pageNumber >= candidate->pageNumber)
            return false;
        ParagraphList moved;
        for (ParagraphNode* p = from; p && p != target;) {
            ParagraphNode* following = p->nextInFlow();
            if (p->list) p->list->unlink(p);
            p->lineBottom = 0;
            MarkForLayout(p);
            moved.append(p);
            p = following;
        }
        target->list->insertAllBefore(target, moved);
        if (n > page->pageNumber + 1) {
            // The pages between held only text that now stands on the page of its size.
            RemoveBlankPagesBetween(document, page->pageNumber, n);
            RemoveTrailingPages(document, page->pageNumber + 1);
        }
        return true;
    }
    return false;
}

}  // namespace kx
