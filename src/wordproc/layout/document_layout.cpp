#include "wordproc/layout/document_layout.h"

#include <algorithm>

#include "base/no_yield_scope.h"
#include "wordproc/layout/header_footer_fit.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

bool WholeDocument(const WpDocument& document) {
    return document.stateBits[1] & WpLayoutStateBits::kWholeDocument;
}

void SetFinished(WpDocument& document, bool finished) {
    if (finished)
        document.stateBits[1] |= WpLayoutStateBits::kLayoutFinished;
    else
        document.stateBits[1] &= static_cast<uint8_t>(~WpLayoutStateBits::kLayoutFinished);
}

// Runs a pass from page `from` to page `limit` and records where layout got to.
void RunPass(WpDocument& document, int32_t from, int32_t limit) {
    WpPage* page = document.pages->at1(from);
    ParagraphNode* start = page ? page->firstParagraph() : nullptr;
    ParagraphNode* stopped = start ? WpLayoutPage(&document, {.start = start, .pageLimit = limit}) : nullptr;
    if (!stopped) {
        document.pendingLayoutPage = 0;
        SetFinished(document, true);
    } else {
        document.pendingLayoutPage = limit + 1;
        SetFinished(document, false);
    }
}

void PlaceMarginFrames(WpDocument& document, int32_t from, int32_t to) {
    for (int32_t n = std::max(from, 1); n <= std::min(to, document.pages->count()); ++n) {
        WpPage* page = document.pages->at1(n);
        for (FrameNode* f = page->marginFrames.first(); f; f = page->marginFrames.next(f))
            if (f->kind != FrameKind::FootnoteArea) PlaceFrame(&document, page, f);
    }
}

constexpr uint8_t kLaidOut = 0x04;  // flags42: the node has been laid out

bool IsHeaderOrFooter(const FrameNode& frame) {
    return frame.kind == FrameKind::Header || frame.kind == FrameKind::Footer;
}

int32_t PageNumberOf(const FrameNode& frame) {
    return frame.page ? frame.page->pageNumber : frame.pageNumber;
}

bool ReachesIntoBody(const WpPage* page, const FrameNode& footer) {
    if (!page) return true;
    for (const FrameNode* f = page->bodyFrames.first(); f; f = page->bodyFrames.next(f))
        if (footer.rect.top < f->rect.bottom) return true;
    return false;
}

// The top of the page's highest body frame.
int32_t BodyTop(const WpPage& page) {
    int32_t top = INT32_MAX;
    for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f))
        top = std::min(top, f->rect.top);
    return top;
}

// The bottom of the page's lowest body frame.
int32_t BodyBottom(const WpPage& page) {
    int32_t bottom = INT32_MIN;
    for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f))
        bottom = std::max(bottom, f->rect.bottom);
    return bottom;
}

// Groups, tables and cells nest as deep as a document makes them; the walk stops at the model's
// nesting limit.
void PlaceFrameAt(WpDocument* document, WpPage* page, FrameNode* frame, int depth) {
    if (!frame || frame->placed() || depth >= kMaxNestingDepth) return;
    switch (frame->kind) {
        case FrameKind::Group:
            if (FrameList* members = frame->members())
                for (FrameNode* f = members->first(); f; f = members->next(f))
                    PlaceFrameAt(document, page, f, depth + 1);
            break;
        case FrameKind::TextBox:
        case FrameKind::Cell:
        case FrameKind::FootnoteArea:
            LayoutFrame(document, page, frame);
            break;
        case FrameKind::Header:
            LayoutFrame(document, page, frame);
            // Text that runs past the frame the reader estimated (lines pushed below a frame
            // anchored in them, say) grows the frame to hold it, and the body starts below.
            GrowHeaderFooter(document, frame);
            // The reader sized the header from an estimate of its text, which counts a line
            // holding an inline picture twice; one that pushes the body down more than its laid-out
            // text needs comes back up to that text.
            if (const WpPage* on = page ? page : frame->page; on && on->bodyFrames.first())
                ShrinkHeaderToText(document, frame, BodyTop(*on));
            break;
        case FrameKind::Footer:
            LayoutFrame(document, page, frame);
            GrowHeaderFooter(document, frame);
            // A footer below the body stands on its distance from the page's bottom edge: a text
            // shorter than its frame brings the frame's top down to it, rather than hanging from the
            // bottom margin. One that reaches into the body was sized from the reader's estimate,
            // which runs taller than the laid-out text (a line holding an inline picture counts
            // twice, as in a header): it comes down to its text, and the body ends above that.
            if (const WpPage* on = page ? page : frame->page; !ReachesIntoBody(on, *frame))
                ShrinkHeaderFooter(document, frame);
            else if (on && on->bodyFrames.first())
                ShrinkFooterToText(document, frame, BodyBottom(*on));
            break;
        case FrameKind::Table:
            if (TableContent* table = frame->table())
                for (TableRow* row = table->firstRow; row; row = row->next)
                    for (TableCell* cell = row->firstCell; cell; cell = cell->next)
                        PlaceFrameAt(document, page, cell->frame(), depth + 1);
            break;
        default:
            break;
    }
    frame->setPlaced(true);
}

}  // namespace

bool IsLayoutFinished(const WpDocument& document) {
    return document.stateBits[1] & WpLayoutStateBits::kLayoutFinished;
}

void LayoutDocumentPages(WpDocument* document, int32_t first, int32_t last) {
    if (!document || !document->pages) return;
    if (WholeDocument(*document) && IsLayoutFinished(*document)) return;
    PlaceMarginFrames(*document, first, last);
    if (document->pendingLayoutPage && document->pendingLayoutPage <= last) {
        RunPass(*document, first, last);
    } else if (!document->pendingLayoutPage && last >= document->pages->count()) {
        SetFinished(*document, true);
    }
}

void LayoutDocumentPage(WpDocument* document, int32_t n) {
    if (!document || !document->pages) return;
    if (WholeDocument(*document) && IsLayoutFinished(*document)) return;
    const int32_t pending = document->pendingLayoutPage;
    if (pending && pending < n) {
        LayoutDocumentPages(document, pending, n);
        return;
    }
    PlaceMarginFrames(*document, n, n);
    if (pending && pending <= n)
        RunPass(*document, n, n);
    else if (!pending && n >= document->pages->count())
        SetFinished(*document, true);
}

void PlaceFrame(WpDocument* document, WpPage* page, FrameNode* frame) {
    if (document) PlaceFrameAt(document, page, frame, 0);
}

void LayoutFrame(WpDocument* document, WpPage* /*page*/, FrameNode* frame) {
    ParagraphNode* first = frame ? frame->firstParagraph() : nullptr;
    if (!document || !first) return;
    const bool laidOut = !first->needsLayout() && (first->flags42 & kLaidOut);
    if (IsHeaderOrFooter(*frame) && !laidOut) {
        NoYieldScope noYield;
        LayoutFrameText(document, frame);
        return;
    }
    LayoutParagraphRange(document, first, frame->lastParagraph());
}

void LayoutParagraphRange(WpDocument* document, ParagraphNode* start, ParagraphNode* stop) {
    if (!document) return;
    NoYieldScope noYield;
    ParagraphNode* p = start;
    while (p && p->list && !p->needsLayout() &&
           ((p->flags42 & kLaidOut) || p->lineBottom == kParkedLineBottom)) {
        if (p == stop) return;
        p = p->nextInFlow();
    }
    if (!p || !p->list) return;
    FrameNode* frame = p->ownerFrame();
    if (!frame) return;
    if (IsHeaderOrFooter(*frame)) {
        LayoutFrameText(document, frame);
        return;
    }
    WpLayoutPage(document,
                 {.start = p, .stop = stop, .pageLimit = PageNumberOf(*frame) + 1, .noPreStep = true});
}

}  // namespace kx
