#include "wordproc/layout/relayout.h"

#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

void RelayoutAtAnchor(WpDocument* document, FrameNode* frame, bool fromEdit) {
    (void)fromEdit;
    if (!document || !frame || frame->positionFlags() == 0) return;
    if (!frame->anchorParagraph) ResolveAnchor(document, frame);
    ParagraphNode* anchor = frame->anchorParagraph;
    if (!anchor || !anchor->list) return;
    ParagraphNode* start = frame->anchorCell == 0 ? ParagraphNode::prevInFlow(anchor->list, anchor) : nullptr;
    LayoutParagraphSpan(document, start ? start : anchor, anchor, true);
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
