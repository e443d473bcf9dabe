/*
 * Walks a document's frames one step at a time, children before siblings. Nothing is kept between
 * calls: each step is worked out from the links of the frame passed in, so that frame must still
 * be linked when the next one is asked for. With no child or sibling left, the walk climbs through
 * the owners until one has a sibling. Body frames then go on to later pages, and frames of the
 * floating list go on by page number.
 */
#include "wordproc/layout/frame_walk.h"

#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// A lost anchor also reads as null, so lost() is what keeps a frame whose anchor paragraph has
// gone from counting as free.
bool IsFreeFloating(const FrameNode& frame) {
    return !frame.anchorParagraph && !frame.anchorParagraph.lost() && frame.positionFlags() == 0;
}

bool InFloatingList(const FrameNode& frame) {
    const WpDocument* document = frame.document();
    return document && frame.ownerList == &document->floatingFrames;
}

// The frame that holds the list, row or table the frame sits in.
FrameNode* OwnerOf(const FrameNode& frame) {
    if (frame.ownerCell) return frame.ownerCell->tableFrame();
    return frame.ownerList ? frame.ownerList->ownerFrame : nullptr;
}

FrameNode* NextSibling(const FrameNode& frame) {
    if (TableCell* cell = frame.ownerCell) {
        for (TableCell* next = cell->next; next; next = next->next)
            if (next->frame()) return next->frame();
        return nullptr;
    }
    // Floating frames report no sibling because their list order is not page order;
    // NextFloatingFrameOnPages picks their successor.
    if (!frame.ownerList || InFloatingList(frame)) return nullptr;
    return frame.ownerList->next(&frame);
}

FrameNode* FirstChild(const FrameNode& frame) {
    if (const TableContent* table = frame.table())
        for (TableRow* row = table->firstRow; row; row = row->next)
            for (TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (cell->frame()) return cell->frame();
    if (const FrameList* members = frame.members()) return members->first();
    return nullptr;
}

FrameNode* FirstBodyAfter(const WpPage& page) {
    const PageList* pages = page.ownerList;
    if (!pages) return nullptr;
    // The page number serves as the one-based list index: from page 2 of 4 this tries 3, then 4,
    // passing over pages without a body.
    for (int32_t n = page.pageNumber + 1; n <= pages->count(); ++n)
        if (FrameNode* body = pages->at1(n)->bodyFrames.first()) return body;
    return nullptr;
}

}  // namespace

FrameNode* NextFrameInDocument(const FrameNode* frame) {
    if (!frame) return nullptr;
    if (FrameNode* child = FirstChild(*frame)) return child;
    const FrameNode* at = frame;
    // The bound ends the walk with null if the owner links run too deep or form a loop.
    for (int depth = 0; at && depth < kMaxNestingDepth; ++depth) {
        if (FrameNode* sibling = NextSibling(*at)) return sibling;
        if (InFloatingList(*at)) return NextFloatingFrameOnPages(at);
        if (at->kind == FrameKind::Body && at->page) return FirstBodyAfter(*at->page);
        at = OwnerOf(*at);
    }
    return nullptr;
}

FrameNode* NextFloatingFrameOnPages(const FrameNode* frame) {
    if (!frame || !InFloatingList(*frame) || !IsFreeFloating(*frame) || !frame->page) return nullptr;
    const WpDocument* document = frame->document();
    const FrameList& floating = document->floatingFrames;
    const int32_t pageNumber = frame->page->pageNumber;
    FrameNode* best = nullptr;
    for (FrameNode* f = floating.first(); f; f = floating.next(f)) {
        if (f == frame || !IsFreeFloating(*f) || !f->page || f->page->ownerList != document->pages.get())
            continue;
        const int32_t n = f->page->pageNumber;
        if (n == pageNumber && !best) {
            // The next one on the same page comes after the frame in the list.
            for (FrameNode* g = floating.next(frame); g; g = floating.next(g))
                if (IsFreeFloating(*g) && g->page == frame->page) return g;
        }
        // The strict comparison keeps the earlier list entry on a tie: from page 2, candidates on
        // pages 5, 3 and 3 give the first one on 3.
        if (n > pageNumber && (!best || n < best->page->pageNumber)) best = f;
    }
    return best;
}

}  // namespace kx
