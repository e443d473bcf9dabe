/*
 * Fitting a header or footer takes two steps: its text is laid out in a temporarily resized frame,
 * then the frame's real edge is set from the bottom the text reached. MeasureHeaderFooter does the
 * first step and puts the old edge back, so the functions that shrink and grow compare the text
 * with the true height. A header moves its bottom edge and a footer its top edge, which takes
 * anchored frames and footnote areas along. The last paragraph decides the direction: the
 * shrinking functions need it shown, the growing one needs it parked.
 */
#include "wordproc/layout/header_footer_fit.h"

#include <algorithm>

#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/footnote_layout.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// Comes off half the page both in the measuring height and in the limit for growth: a page 15840
// high gives 7920 - 720 = 7200.
constexpr int32_t kHeaderFooterReserve = 720;

int32_t HalfPage(const FrameNode& frame) {
    return frame.page ? frame.page->pageSize.height / 2 : 0;
}

bool Attached(const WpDocument* document) {
    return document && document->cursor && document->cursor->view;
}

// A footer's new top carries its anchored frames and the footnote areas above it.
void FooterTopMoved(WpDocument* document, FrameNode& footer, int32_t dy) {
    if (dy == 0) return;
    MoveAnchoredFrames(document, &footer, 0, dy);
    // Reads the footer's new position, so callers store rect.top before they call this function.
    AdjustFootnoteAreas(footer.page, footer.rect.top - footer.textRect.top);
}

}  // namespace

// Needs a current layout. An answer of 0 stands for an empty frame or a last paragraph that is
// parked, which HeaderFooterNeededHeight turns into -1.
int32_t FrameContentBottom(const WpDocument* document, const FrameNode& frame) {
    (void)document;
    const ParagraphNode* last = frame.lastParagraph();
    if (!last || last->isParked()) return 0;
    return ParagraphBottom(&frame, last) + frame.textRect.bottom;
}

int32_t MeasureHeaderFooter(WpDocument* document, FrameNode* frame) {
    if (!frame) return 0;
    const int32_t bottom = frame->rect.bottom;
    frame->rect.bottom = frame->rect.top - kHeaderFooterReserve + HalfPage(*frame);
    // Each paragraph is measured afresh: one parked by an earlier, shorter frame would otherwise
    // count as not shown, and the frames anchored in it would not wrap its lines.
    for (ParagraphNode* p = frame->firstParagraph(); p; p = p->next) {
        if (p->isParked()) p->lineBottom = 0;
        p->setFlag(ParaFlagNumber::NeedsLayout, 1);
    }
    LayoutFrameText(document, frame);
    // The real bottom returns before the answer does, because HeaderFooterSlack subtracts the real
    // height.
    frame->rect.bottom = bottom;
    return FrameContentBottom(document, *frame);
}

int32_t HeaderFooterSlack(WpDocument* document, FrameNode* frame) {
    if (!frame) return 0;
    return MeasureHeaderFooter(document, frame) - (frame->rect.bottom - frame->rect.top);
}

int32_t HeaderFooterNeededHeight(WpDocument* document, FrameNode* frame) {
    if (!frame) return -1;
    const int32_t needed = MeasureHeaderFooter(document, frame);
    return needed > 0 ? needed : -1;
}

void ShrinkHeaderFooter(WpDocument* document, FrameNode* frame) {
    if (!Attached(document) || !frame) return;
    const ParagraphNode* last = frame->lastParagraph();
    if (!last || last->isParked()) return;
    const int32_t slack = HeaderFooterSlack(document, frame);
    if (slack >= 0) return;
    if (frame->kind == FrameKind::Header) {
        // Slack is negative here: text of 500 in a frame 700 high gives -200, so a header's bottom
        // comes up by 200, or a footer's top goes down by 200.
        frame->rect.bottom += slack;
    } else if (frame->kind == FrameKind::Footer) {
        frame->rect.top -= slack;
        FooterTopMoved(document, *frame, -slack);
    }
}

void ShrinkHeaderToText(WpDocument* document, FrameNode* frame, int32_t bodyTop) {
    if (!Attached(document) || !frame || frame->kind != FrameKind::Header || frame->rect.bottom <= bodyTop)
        return;
    const ParagraphNode* last = frame->lastParagraph();
    if (!last || last->isParked()) return;
    const int32_t slack = HeaderFooterSlack(document, frame);
    if (slack < 0) frame->rect.bottom = std::max(frame->rect.bottom + slack, bodyTop);
}

void ShrinkFooterToText(WpDocument* document, FrameNode* frame, int32_t bodyBottom) {
    if (!Attached(document) || !frame || frame->kind != FrameKind::Footer || frame->rect.top >= bodyBottom)
        return;
    const ParagraphNode* last = frame->lastParagraph();
    if (!last || last->isParked()) return;
    const int32_t slack = HeaderFooterSlack(document, frame);
    if (slack >= 0) return;
    // With a top of 14000, slack of -500 and bodyBottom 14300, the text would allow 14500, but the
    // top stops at 14300 and dy is 300.
    const int32_t top = std::min(frame->rect.top - slack, bodyBottom);
    const int32_t dy = top - frame->rect.top;
    frame->rect.top = top;
    FooterTopMoved(document, *frame, dy);
}

void GrowHeaderFooter(WpDocument* document, FrameNode* frame) {
    if (!Attached(document) || !frame) return;
    const ParagraphNode* last = frame->lastParagraph();
    if (!last || !last->isParked()) return;
    const int32_t h = HeaderFooterNeededHeight(document, frame);
    // A frame without a page has a limit of -720, so it does not grow.
    if (h < 0 || h >= HalfPage(*frame) - kHeaderFooterReserve) return;
    if (frame->kind == FrameKind::Header) {
        frame->rect.bottom = frame->rect.top + h;
    } else if (frame->kind == FrameKind::Footer) {
        const int32_t top = frame->rect.bottom - h;
        const int32_t dy = top - frame->rect.top;
        frame->rect.top = top;
        FooterTopMoved(document, *frame, dy);
    }
    // Measuring laid the text out against the temporary height, so it is laid out once more
    // between the final edges.
    LayoutFrameText(document, frame);
}

}  // namespace kx
