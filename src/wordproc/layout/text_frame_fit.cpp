/*
 * Enlarges a frame whose text overflows, brings its edge back to the end of the text, and shifts
 * laid-out lines to the frame's vertical alignment. Growing sets a bit in flags6, and fitting acts
 * on frames that carry it, so a fit follows a growth. Alignment changes the paragraphs' lineBottom
 * and leaves the frame's edges alone. Positions run down from the frame's top edge, or leftwards
 * from its right edge for vertical text. Shifts stop at the first parked paragraph, and when the
 * first paragraph is itself parked no text is moved.
 */
#include "wordproc/layout/text_frame_fit.h"

#include <algorithm>

#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/layout/paragraph_layout.h"
#include "wordproc/layout/relayout.h"
#include "wordproc/layout/text_wrap.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr uint8_t kGrown = 0x01;          // flags6
// Read but not set here: it turns stepwise growth into the single jump to the page edge.
constexpr uint8_t kGrowthLimited = 0x02;  // flags6
constexpr uint8_t kPlacingFrames = 0x10;  // stateBits[3]
constexpr int kBottomAligned = 2;
constexpr int kCentred = 1;
constexpr int kJustified = 3;

bool Vertical(const FrameNode& f) {
    return f.direction == TextDirection::Vertical;
}

// Shares its origin with the text insets, so the two can be subtracted directly.
int32_t TopEdge(const ParagraphNode& p) {
    return p.lineBottom - p.lineAbove;
}

void ShiftText(WpDocument* document, FrameNode& frame, int32_t offset, bool moveAnchored) {
    if (offset == 0) return;
    for (ParagraphNode* p = frame.firstParagraph(); p && !p->isParked(); p = p->next) {
        p->lineBottom += offset;
        p->setFlag(ParaFlagNumber::BeingFilled, 1);
    }
    // Vertical lines stack from right to left, so a positive offset moves the anchored frames
    // left, hence the minus sign.
    if (moveAnchored) {
        if (Vertical(frame))
            MoveAnchoredFrames(document, &frame, -offset, 0);
        else
            MoveAnchoredFrames(document, &frame, 0, offset);
    }
}

// How far below the top of its text the objects in line with a table cell's text reach (a picture
// taller than a line of exact height hangs below it): Word aligns the cell's content with them.
int32_t InlineObjectsReach(const WpDocument& document, const FrameNode& cell, int32_t textTop) {
    int32_t reach = 0;
    for (const ParagraphNode* p = cell.firstParagraph(); p && !p->isParked(); p = p->next) {
        if (p->needsLayout() || !p->getFlag(ParaFlagNumber::HoldsAnchors) || !p->chars) continue;
        for (const CharCell& c : *p->chars) {
            if (c.attrKind() != CellKind::Anchor) continue;
            const FrameNode* object = document.floatingFrames.findById(c.unit);
            // Measured from the first line's top, to compare with the text's own extent: cell top
            // 2000, textTop 100 and object bottom 5100 give 3000.
            if (object && object->positionFlags() != 0)
                reach = std::max(reach, object->rect.bottom - cell.rect.top - textTop);
        }
    }
    return reach;
}

}  // namespace

bool AutoGrowFrame(WpDocument* document, WpPage* page, FrameNode* frame) {
    if (!frame || !page) return false;
    if (frame->verticalAlign() != 0) {
        const ParagraphNode* last = frame->lastParagraph();
        // Aligned text may leave room above its first line. That room is used first, and growth
        // goes on only if the retry names a paragraph that still does not fit.
        if (last && last->isParked() && !TopAlignAndRetry(document, frame)) return false;
    }
    const bool stepwise = StepwiseGrowth(document) && !(frame->flags6 & kGrowthLimited);
    if (!Vertical(*frame)) {
        if (stepwise) {
            frame->rect.bottom += kStepwiseGrowth;
        } else {
            // False at the page edge tells the caller that another pass would gain nothing; the
            // stepwise branch has no such stop.
            if (frame->rect.bottom >= page->pageSize.height) return false;
            frame->rect.bottom = page->pageSize.height;
        }
    } else {
        if (stepwise) {
            frame->rect.left -= kStepwiseGrowth;
        } else {
            if (frame->rect.left <= 0) return false;
            frame->rect.left = 0;
        }
    }
    frame->flags6 |= kGrown;
    return true;
}

void FitFrameToText(WpDocument* document, WpPage* page, FrameNode* frame) {
    if (!frame || !(frame->flags6 & kGrown)) return;
    const ParagraphNode* last = frame->lastParagraph();
    if (!last) return;
    const int32_t extent = ParagraphBottom(frame, last);
    bool moved = false;
    if (!Vertical(*frame)) {
        // The extent already includes the top inset, so only the bottom one is added: top 1000,
        // extent 5200 and inset 100 give 6300.
        const int32_t bottom = frame->rect.top + extent + frame->textRect.bottom;
        moved = bottom != frame->rect.bottom;
        frame->rect.bottom = bottom;
    } else {
        const int32_t left = frame->rect.right - frame->textRect.left - extent;
        moved = left != frame->rect.left;
        frame->rect.left = left;
    }
    // The new edge stays even when the relayout is skipped.
    if (!moved || !document || (document->stateBits[3] & kPlacingFrames)) return;
    if (frame->positionFlags() != 0) {
        RelayoutAtAnchor(document, frame, false);
    } else if (frame->wrapMode() != 0 && page) {
        // The regions must hold the new edge before body lines are cut around them. A page at or
        // after the pending one is left to that layout: with 3 pending, page 5 is skipped and page
        // 2 relaid.
        RebuildWrapRegions(page);
        if (!(document->pendingLayoutPage && document->pendingLayoutPage <= page->pageNumber))
            RelayoutPageFrom(document, page, false);
    }
}

ParagraphNode* TopAlignAndRetry(WpDocument* document, FrameNode* frame) {
    ParagraphNode* first = frame ? frame->firstParagraph() : nullptr;
    if (!first || first->isParked()) return nullptr;
    // The unused room above the text: a first line starting at 700 with an inset of 100 gives 600.
    const int32_t d = TopEdge(*first) - (Vertical(*frame) ? frame->textRect.right : frame->textRect.top);
    if (d < 1) return nullptr;
    ParagraphNode* parked = nullptr;
    for (ParagraphNode* p = first; p; p = p->next) {
        if (p->isParked()) {
            parked = p;
            break;
        }
        if (!p->getFlag(ParaFlagNumber::HoldsAnchors)) p->lineBottom -= d;
    }
    // Must follow the shift, which frees the room at the end that these paragraphs need. They are
    // tried in order, and the first one reported as PageFull ends the retry.
    for (ParagraphNode* p = parked; p;) {
        if (p->charCount() == 0) return nullptr;
        const LineStatus status = LayoutParagraph(document, p, {.fill = true, .pull = true});
        if (status == LineStatus::PageFull) return p;
        p = p->list ? p->list->next(p) : nullptr;
    }
    return nullptr;
}

void AlignFrameTextVertically(WpDocument* document, FrameNode* frame, bool moveAnchored) {
    ParagraphNode* first = frame ? frame->firstParagraph() : nullptr;
    ParagraphNode* last = frame ? frame->lastParagraph() : nullptr;
    if (!first || !last || first->isParked() || last->isParked()) return;
    const bool vertical = Vertical(*frame);
    int32_t used = ParagraphBottom(frame, last) - TopEdge(*first);
    const int32_t available =
        vertical ? (frame->rect.right - frame->rect.left) - frame->textRect.left - frame->textRect.right
                 : (frame->rect.bottom - frame->rect.top) - frame->textRect.top - frame->textRect.bottom;
    // Capped at the available extent, so a tall object cannot by itself make the slack negative.
    // With 5000 available, text of 1000 and a reach of 3000, centring leaves 1000 above instead of
    // 2000.
    if (frame->kind == FrameKind::Cell && !vertical && document && document->fromWordReader())
        used = std::max(used, std::min(InlineObjectsReach(*document, *frame, TopEdge(*first)), available));
    if (frame->kind != FrameKind::Cell && used >= available && !StepwiseGrowth(document)) return;
    int32_t slack = 0;
    switch (frame->verticalAlign()) {
        case kJustified:
            // Justified text is placed like top-aligned text; no space is spread between
            // paragraphs.
            slack = 0;
            break;
        case kCentred:
            slack = (available - used) / 2;
            break;
        case kBottomAligned:
            slack = available - used;
            break;
        default:
            return;
    }
    const int32_t inset = vertical ? frame->textRect.right : frame->textRect.top;
    // Taken from where the first line stands now, so repeating it with the same slack moves
    // nothing: inset 100 and slack 1000 shift a line from 100 to 1100, and then the offset is 0.
    ShiftText(document, *frame, inset - TopEdge(*first) + slack, moveAnchored);
}

void MoveTextToFrameTop(WpDocument* document, FrameNode* frame, bool moveAnchored) {
    ParagraphNode* first = frame ? frame->firstParagraph() : nullptr;
    if (!first || first->isParked()) return;
    const int32_t inset = Vertical(*frame) ? frame->textRect.right : frame->textRect.top;
    // Unlike the retry above, this also moves paragraphs that hold anchors, goes in either
    // direction, and leaves parked paragraphs parked.
    ShiftText(document, *frame, inset - TopEdge(*first), moveAnchored);
}

}  // namespace kx
