/*
 * Derives spacing, text heights and rectangles from the line positions that layout stored in the
 * nodes and from paragraph properties. Line positions count from the frame's top, and
 * ParagraphBounds alone adds the frame's rectangle to them. ParagraphSpaceAfter is the shared base
 * of BottomOfPrevious and ParagraphBottom, and FrameTextHeight builds on the latter.
 */
#include "wordproc/layout/paragraph_geometry.h"

#include <algorithm>

#include "base/checked.h"
#include "wordproc/document_type.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// What a page body adds below a paragraph's rectangle, and what it takes back for negative spacing.
constexpr int32_t kBodyBoundsExtra = 60;
constexpr int32_t kNegativeSpacingAllowance = 30;

// With a document the properties come from its pool by paraIndex; without one the paragraph looks
// them up itself. The paragraph must not be null.
const ParaProps& PropsOf(const WpDocument* document, const ParagraphNode* paragraph) {
    return document ? document->paraPropsPool.at(paragraph->paraIndex) : paragraph->props();
}

int32_t LineExtra(const WpDocument* document, const ParagraphNode* paragraph, int mode) {
    return PropsOf(document, paragraph)
        .extraLineSpace(paragraph, /*firstLine=*/false, /*paragraphEnd=*/mode != 0);
}

}  // namespace

bool StepwiseGrowth(const WpDocument* document) {
    const auto type = document ? uint32_t(document->documentType) : 0;
    return type == uint32_t(kWpTypeDeck) || type == uint32_t(kWpTypeDeckXml);
}

int32_t ParagraphSpaceAfter(const WpDocument* document, const ParagraphNode* paragraph,
                            bool withoutSpaceAfter, int mode) {
    if (!paragraph) return 0;
    if (!document) document = paragraph->document();
    // The sum is kept in 64 bits until the clamp, so large spacing values cannot overflow on the
    // way.
    int64_t space = LineExtra(document, paragraph, mode);
    if (paragraph->endsParagraph() && !withoutSpaceAfter) space += PropsOf(document, paragraph).spaceAfter;
    return ClampToInt32(space);  // a damaged file's spacing may reach the int range
}

int32_t BottomOfPrevious(const ParagraphNode* paragraph) {
    const ParagraphNode* previous = paragraph && paragraph->list ? paragraph->list->prev(paragraph) : nullptr;
    if (!previous) return 0;
    const WpDocument* document = paragraph->document();
    int64_t bottom = int64_t{previous->lineBottom} + ParagraphSpaceAfter(document, previous, false, 1);
    // Space before applies only where the previous node closes its paragraph, not between two
    // nodes of one paragraph: 800 plus 120 after and 60 before gives 980.
    if (previous->endsParagraph()) bottom += PropsOf(document, paragraph).spaceBefore;
    return ClampToInt32(bottom);
}

int32_t ParagraphBottom(const FrameNode* frame, const ParagraphNode* paragraph) {
    if (!frame || !paragraph) return 0;
    const WpDocument* document = frame->document();
    return ClampToInt32(int64_t{paragraph->lineBottom} + paragraph->lineBelow +
                        ParagraphSpaceAfter(document, paragraph, StepwiseGrowth(document), 1));
}

int32_t FrameTextHeight(const WpDocument* document, const FrameNode* frame) {
    const ParagraphList* list = frame ? frame->paragraphs() : nullptr;
    const ParagraphNode* first = list ? list->first() : nullptr;
    const ParagraphNode* last = list ? list->last() : nullptr;
    if (!first || !last || first->isParked()) return 0;
    int32_t top = first->lineBottom - first->lineAbove;
    // Only top-aligned text counts the space before its first paragraph as part of its height.
    if (first->startsParagraph() && frame->verticalAlign() == 0) top -= PropsOf(document, first).spaceBefore;
    // When the last node has no positive line position, the last node that has one stands in for
    // it.
    if (last->lineBottom < 1) {
        for (const ParagraphNode* p = first; p; p = list->next(p))
            if (p->lineBottom > 0) last = p;
    }
    // A top above the frame counts as 0, so text starting at -20 and ending at 900 is 900 high.
    return ParagraphBottom(frame, last) - std::max(top, 0);
}

bool ParagraphBounds(const WpDocument* document, const FrameNode* frame, const ParagraphNode* paragraph,
                     Rect& out) {
    // Emptied first, so a caller that gets false never sees an old rectangle.
    out = kEmptyRect;
    if (!frame || !paragraph || paragraph->lineBottom == 0 || paragraph->isParked()) return false;
    const ParaProps& props = PropsOf(document, paragraph);
    int32_t top = paragraph->lineBottom - paragraph->lineAbove;
    int32_t height = 0;
    if (frame->kind == FrameKind::Body) {
        const int32_t extra = LineExtra(document, paragraph, 0);
        height = paragraph->lineAbove + paragraph->lineBelow + kBodyBoundsExtra + extra;
        // Negative spacing is taken off a second time, with the allowance: for 250 of line height
        // and an extra of -10, 300 becomes 260.
        if (extra < 0) height += extra - kNegativeSpacingAllowance;
    } else {
        const int32_t extra = LineExtra(document, paragraph, 1);
        height = paragraph->lineAbove + paragraph->lineBelow + extra;
        const ParagraphList* list = frame->paragraphs();
        // The first paragraph of a frame that is not top-aligned leaves out its space before, as
        // in FrameTextHeight.
        const bool firstOfAligned = list && list->first() == paragraph && frame->verticalAlign() != 0;
        if (paragraph->startsParagraph() && !firstOfAligned) {
            top -= props.spaceBefore;
            height += props.spaceBefore;
        }
        // The last paragraph of the list leaves out its space after.
        if (paragraph->endsParagraph() && list && list->last() != paragraph) height += props.spaceAfter;
        if (extra < 0) height += extra;
    }
    out.left = frame->rect.left + props.leftIndent - props.borderSpaceLeft;
    out.right = frame->rect.right - props.rightIndent + props.borderSpaceRight;
    out.top = frame->rect.top + top;
    out.bottom = out.top + height + props.borderSpaceBottom;
    RectNormalize(out);
    return true;
}

}  // namespace kx
