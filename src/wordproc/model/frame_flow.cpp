/*
 * Steps forwards and backwards through the frames that one text runs through, and answers how high
 * a body's text area is and whether a paragraph list ends its page. Both steps try the direct
 * neighbour in the frame's own list first; bodies and footnote areas then search the other pages
 * of the page list, while cells stop at their list.
 */
#include "wordproc/model/frame_flow.h"

#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// The 1-based place of the page in its list, 0 when it is in none.
int32_t PageIndex(const WpPage& page) {
    const PageList* pages = page.ownerList;
    if (!pages) return 0;
    // The stored page number is only a first guess; if another page stands at that place, the list
    // is searched.
    if (pages->at1(page.pageNumber) == &page) return page.pageNumber;
    for (int32_t n = 1; n <= pages->count(); ++n)
        if (pages->at1(n) == &page) return n;
    return 0;
}

const FrameList* FlowListOf(const WpPage& page, FrameKind kind) {
    return kind == FrameKind::Body ? &page.bodyFrames : &page.marginFrames;
}

FrameNode* FirstOfKind(const FrameList& list, FrameKind kind) {
    for (FrameNode* f = list.first(); f; f = list.next(f))
        if (f->kind == kind) return f;
    return nullptr;
}

FrameNode* LastOfKind(const FrameList& list, FrameKind kind) {
    for (FrameNode* f = list.last(); f; f = list.prev(f))
        if (f->kind == kind) return f;
    return nullptr;
}

bool FlowsAcrossPages(FrameKind kind) {
    return kind == FrameKind::Body || kind == FrameKind::FootnoteArea;
}

}  // namespace

FrameNode* NextFrameInFlow(const FrameNode& frame) {
    if (!FlowsAcrossPages(frame.kind) && frame.kind != FrameKind::Cell) return nullptr;
    if (const FrameList* list = frame.ownerList) {
        FrameNode* sibling = list->next(&frame);
        // Just the direct neighbour counts: a frame of another kind in between ends the search in
        // this list.
        if (sibling && sibling->kind == frame.kind) return sibling;
    }
    if (!FlowsAcrossPages(frame.kind) || !frame.page || !frame.page->ownerList) return nullptr;
    const PageList& pages = *frame.page->ownerList;
    // A page that is in no list has index 0, so n starts at 1 and the n > 1 test ends the loop
    // instead of searching from the first page. From page 3 the search starts at page 4.
    for (int32_t n = PageIndex(*frame.page) + 1; n > 1 && n <= pages.count(); ++n)
        if (FrameNode* next = FirstOfKind(*FlowListOf(*pages.at1(n), frame.kind), frame.kind)) return next;
    return nullptr;
}

FrameNode* PrevFrameInFlow(const FrameNode& frame) {
    if (!FlowsAcrossPages(frame.kind) && frame.kind != FrameKind::Cell) return nullptr;
    if (const FrameList* list = frame.ownerList) {
        FrameNode* sibling = list->prev(&frame);
        if (sibling && sibling->kind == frame.kind) return sibling;
    }
    if (!FlowsAcrossPages(frame.kind) || !frame.page || !frame.page->ownerList) return nullptr;
    const PageList& pages = *frame.page->ownerList;
    for (int32_t n = PageIndex(*frame.page) - 1; n >= 1; --n) {
        const FrameList& list = *FlowListOf(*pages.at1(n), frame.kind);
        if (frame.kind == FrameKind::Body) {
            if (FrameNode* previous = LastOfKind(list, frame.kind)) return previous;
            continue;
        }
        // Going back, footnote areas without a paragraph are passed over, on to earlier frames and
        // pages. The neighbour in the frame's own list is returned above without this test.
        for (FrameNode* f = list.last(); f; f = list.prev(f))
            if (f->kind == frame.kind && f->firstParagraph()) return f;
    }
    return nullptr;
}

int32_t BodyTextHeight(const FrameNode& body) {
    // A body without a page has no other frames to subtract, so its plain rectangle is used.
    const Rect area = body.page ? body.page->bodyArea(body, true) : body.rect;
    return area.bottom - area.top;
}

bool ParagraphNode::listEndsPage() const {
    // A paragraph outside a list stands for itself; an empty list ends no page.
    const ParagraphNode* last = list ? list->last() : this;
    if (!last) return false;
    if (const CharCell* cell = last->charAt(last->charCount() - 1); cell && cell->isPageBreak()) return true;
    if (!last->endsWithColumnBreak()) return false;
    const WpPage* owner = page();
    // A column break ends the page only if there is no further column to go to, that is, with one
    // band of one column. With two columns the answer is false.
    return owner && owner->pageSetup.bandCount() == 1 && owner->pageSetup.columnCounts[0] == 1;
}

}  // namespace kx
