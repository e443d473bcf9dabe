/*
 * Works out where a frame anchored to a paragraph stands on its page. Each axis is first resolved
 * from its anchor kind, horizontal alignment may then replace x, and the resulting rectangle is
 * kept inside its surroundings, widened by the text distances and shifted into its owner, in that
 * order. The frame's size is taken from its current rectangle, which is left unchanged, so the
 * caller stores the result. Finding the width of earlier inline anchors can lay out their text,
 * which may lead back here; a shared depth counter bounds that recursion.
 */
#include "wordproc/layout/anchor_placement.h"

#include <algorithm>

#include "base/checked.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/layout/text_wrap.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// A column-anchored frame this far left of its paragraph, and wider than the column, is centred on
// the column: the readers' mark for a frame centred on its column.
constexpr int32_t kCentredOnColumnOffset = -1339;
// These are values of the low four bits of a paragraph's alignment flags. The frame alignments
// below use their own numbering, in which 1 is left.
constexpr uint8_t kAlignCentre = 1;
constexpr uint8_t kAlignRight = 2;
constexpr int kHorzAlignLeft = 1;
constexpr int kHorzAlignRight = 2;
constexpr int kTopAndBottomWrap = 2;

// How deep frames anchored in the text of frames are laid out from one another: a frame whose text
// anchors itself, or a chain of them, stops at the model's nesting limit.
int gAnchoredLayoutDepth = 0;

// Counts one level for as long as it is in scope, so the depth is restored on every way out, an
// exception included. A copy would lower the counter twice, hence no copying.
class AnchoredLayoutLevel {
  public:
    AnchoredLayoutLevel() { ++gAnchoredLayoutDepth; }
    ~AnchoredLayoutLevel() { --gAnchoredLayoutDepth; }
    AnchoredLayoutLevel(const AnchoredLayoutLevel&) = delete;
    AnchoredLayoutLevel& operator=(const AnchoredLayoutLevel&) = delete;
};

int32_t Width(const Rect& r) {
    return r.right - r.left;
}

// Both tests are needed: the flag says the positions are current, and the count makes reading the
// first one valid.
bool HasCellX(const ParagraphNode& node) {
    return node.getFlag(ParaFlagNumber::CellXValid) && !node.cellX.empty();
}

// The first-line indent applies only to the piece that starts the paragraph, not to its
// continuations.
int32_t IndentOf(const ParagraphNode& node) {
    const ParaProps& props = node.props();
    return props.leftIndent + (node.startsParagraph() ? props.firstIndent : 0);
}

// The x of a column- or character-anchored frame, before its alignment.
int32_t ColumnOrCharacterX(const WpDocument& document, const ParagraphNode& m, const FrameNode& frame,
                           const FrameNode& owner, bool column) {
    const Rect& column_ = m.ownerFrame() ? m.ownerFrame()->rect : owner.rect;
    const int32_t inset = owner.textRect.left;
    const int32_t width = Width(frame.rect);
    int32_t x = column_.left;
    if (document.fromWordReader() && column) {
        const uint8_t align = m.props().alignFlags & 0x0F;
        // With an indent of 300, a first cell at 420 moves the frame by 420, while one at exactly
        // 300 adds nothing. Centred or right-aligned text, a wrapping frame or missing cell
        // positions use the paragraph's leftX instead.
        if (frame.wrapMode() == 0 && HasCellX(m) && align != kAlignCentre && align != kAlignRight) {
            const int32_t first = int32_t(m.cellX.at(0));
            if (first != IndentOf(m)) x += first;
        } else {
            x += m.leftX;
        }
        return x + frame.horzOffset + inset;
    }
    if (column || !HasCellX(m)) {
        // The offset and inset taken off here are added back by the return, leaving only the
        // centring. For a column at 0 that is 5000 wide and a frame of 6000, the result is -500,
        // so 500 stands out on each side.
        if (!column && frame.horzOffset == kCentredOnColumnOffset && width > Width(column_))
            x = column_.left - kCentredOnColumnOffset - inset - (width - Width(column_)) / 2;
        return x + frame.horzOffset + inset;
    }
    // The anchor cell's x, when the anchor index names a laid-out cell at all.
    const int32_t index = frame.anchorCell;
    // An anchor cell at or left of the indent counts as having no position of its own, and the
    // column's left edge is used. Only this fallback adds the text inset.
    if (index < 0 || index >= m.cellX.count() || int32_t(m.cellX.at(index)) <= IndentOf(m))
        return column_.left + frame.horzOffset + inset;
    return column_.left + int32_t(m.cellX.at(index)) + frame.horzOffset;
}

int32_t HeaderReach(const FrameNode& owner) {
    return owner.kind == FrameKind::Body ? OverlapWithHeader(owner.page, &owner) : 0;
}

int32_t ParagraphRelativeY(const WpDocument& document, const ParagraphNode& m, const FrameNode& frame,
                           const FrameNode& owner) {
    const ParagraphNode* q = m.list ? m.list->prev(&m) : nullptr;
    if (q) {
        // With the previous line bottom at 1000, the owner's top at 1440 and a space after of 200,
        // y is 2640 before the offset. A negative offset is ignored for top-and-bottom wrap, which
        // keeps such a frame from moving up over the previous paragraph.
        const int32_t y = q->lineBottom + owner.rect.top + ParagraphSpaceAfter(&document, q, false, 1);
        return frame.vertOffset < 0 && frame.wrapMode() == kTopAndBottomWrap ? y : y + frame.vertOffset;
    }
    int32_t y = owner.rect.top;
    // A first paragraph uses its own line values only when it is laid out, since they may be stale
    // before that. Otherwise the owner's top serves.
    if ((owner.kind == FrameKind::Body || owner.verticalAlign() != 0) && !m.needsLayout() &&
        !HasWrappedAnchor(&m))
        y = owner.rect.top + m.lineBottom - m.lineAbove - m.lineBelow;
    return y + frame.vertOffset;
}

// Moves the rectangle without changing its size. For a body frame this can also record a wrap
// region on the page, so it does more than compute a position.
void KeepInside(FrameNode& frame, const FrameNode& owner, Rect& r) {
    const int32_t w = Width(r);
    const int32_t h = r.bottom - r.top;
    if (owner.kind == FrameKind::Cell) {
        if (r.left < owner.rect.left)
            r.left = owner.rect.left;
        else if (r.right > owner.rect.right)
            r.left = owner.rect.right - w;
        if (r.top < owner.rect.top)
            r.top = owner.rect.top;
        else if (r.bottom > owner.rect.bottom)
            r.top = owner.rect.bottom - h;
        r.right = r.left + w;
        r.bottom = r.top + h;
        return;
    }
    if (owner.kind != FrameKind::Body || !owner.page) return;
    const PageSize& size = owner.page->pageSize;
    if (r.left < 0)
        r.left = 0;
    else if (r.right > size.width)
        r.left = std::max(0, size.width - w);
    r.right = r.left + w;
    if (r.top < 0) r.top = 0;
    r.bottom = r.top + h;
    if (r.bottom > size.height) {
        r.top = size.height - h;
        r.bottom = size.height;
        // The page keeps the frame's region where it now stands, the frame its own rectangle.
        const Rect own = frame.rect;
        // AddWrapRegion takes the frame rather than a rectangle, so the frame carries the moved
        // one just for this call.
        frame.rect = r;
        AddWrapRegion(owner.page, frame);
        frame.rect = own;
    }
}

}  // namespace

Rect PlaceAnchoredFrame(ParagraphNode* anchor, FrameNode* frame, bool withDistances) {
    if (!frame || !anchor) return kEmptyRect;
    const FrameNode* owner = anchor->ownerFrame();
    const WpDocument* document = anchor->document();
    if (!owner || !document) return kEmptyRect;
    const WpPage* page = owner->page;
    const int32_t w = Width(frame->rect);
    const int32_t h = frame->rect.bottom - frame->rect.top;

    int32_t x = 0;
    switch (AnchorKind(frame->horzAnchor)) {
        case AnchorKind::Page:
            x = frame->horzOffset;
            break;
        case AnchorKind::Margin:
            x = (page ? page->pageSetup.marginLeft : 0) + frame->horzOffset;
            break;
        case AnchorKind::Frame:
            x = owner->rect.left + frame->horzOffset;
            break;
        case AnchorKind::ColumnOrParagraph:
        case AnchorKind::CharacterOrLine: {
            const bool column = AnchorKind(frame->horzAnchor) == AnchorKind::ColumnOrParagraph;
            // A paragraph may be split into several nodes. Column anchoring refers to its first
            // piece here, while character anchoring needs the very node that holds the anchor
            // cell.
            const ParagraphNode* m = column ? FirstPieceOnPage(anchor) : anchor;
            if (!m) return kEmptyRect;
            x = ColumnOrCharacterX(*document, *m, *frame, *owner, column);
            // A paragraph-anchored frame of a Word document is kept on the page: one left of the page
            // starts at its left edge, one that runs past its right edge ends there (and so a frame
            // wider than the page starts left of it).
            if (column && document->fromWordReader() && page) {
                // For a page 12000 wide, x = 9000 with a width of 4000 becomes 8000. The sum is
                // taken in 64 bits so that an extreme offset cannot wrap round.
                x = std::max(x, 0);
                if (int64_t(x) + w > page->pageSize.width)
                    x = ClampToInt32(int64_t(page->pageSize.width) - w);
            }
            break;
        }
        default:
            x = frame->horzOffset;
            break;
    }
    const int32_t halfLine = owner->shape() ? owner->groupLineWidth() / 2 : 0;
    // Alignment discards the x found above. A left-aligned frame stands after the left-aligned
    // frames anchored in earlier cells of the same node, so they line up side by side.
    if (frame->horzAlign() == kHorzAlignLeft)
        x = owner->rect.left + halfLine + InlineAnchorsWidth(anchor, frame->anchorCell);
    else if (frame->horzAlign() == kHorzAlignRight)
        x = owner->rect.right - halfLine - w;

    int32_t y = 0;
    switch (AnchorKind(frame->vertAnchor)) {
        case AnchorKind::Page:
            y = frame->vertOffset;
            break;
        case AnchorKind::Margin:
        case AnchorKind::Frame:
            // When the body overlaps the header, margin and frame anchors both count from below
            // the overlap: top 1440, reach 300 and offset 100 give 1840. Without overlap they
            // differ again.
            if (const int32_t reach = HeaderReach(*owner); reach > 0)
                y = frame->vertOffset + owner->rect.top + reach;
            else
                y = (AnchorKind(frame->vertAnchor) == AnchorKind::Margin
                         ? (page ? page->pageSetup.marginTop : 0)
                         : owner->rect.top) +
                    frame->vertOffset;
            break;
        case AnchorKind::ColumnOrParagraph:
        case AnchorKind::CharacterOrLine: {
            const bool paragraph = AnchorKind(frame->vertAnchor) == AnchorKind::ColumnOrParagraph;
            const ParagraphNode* m = paragraph ? FirstPieceOnPage(anchor) : anchor;
            if (!m) return kEmptyRect;
            y = ParagraphRelativeY(*document, *m, *frame, *owner);
            break;
        }
        default:
            y = frame->vertOffset;
            break;
    }

    Rect r{x, y, ClampToInt32(int64_t(x) + w), ClampToInt32(int64_t(y) + h)};
    // Runs before the distances are added, so it is the bare frame that is kept inside, not its
    // surrounding space.
    if (document->fromWordReader() && frame->keepInside() && frame->wrapMode() != 0)
        KeepInside(*frame, *owner, r);
    if (withDistances) {
        r.left = ClampToInt32(int64_t(r.left) - frame->distLeft);
        r.top = ClampToInt32(int64_t(r.top) - frame->distTop);
        r.right = ClampToInt32(int64_t(r.right) + frame->distRight);
        r.bottom = ClampToInt32(int64_t(r.bottom) + frame->distBottom);
    }
    // Shifts only right and down: a top of 1400 under an owner's top of 1440 moves by 40. It tests
    // the rectangle as it now is, including any distances added above.
    if (frame->keepInOwner()) {
        const int32_t dy = std::max(0, owner->rect.top - r.top);
        const int32_t dx = std::max(0, owner->rect.left - r.left);
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    return r;
}

Rect PlaceAnchoredFrame(WpDocument* document, FrameNode* frame, ParagraphNode* node) {
    (void)document;
    // The document is taken from the node, and the text distances are left out.
    return PlaceAnchoredFrame(node, frame, false);
}

// Steps back through the node's own list until it meets the start of the paragraph. The result is
// null only for a null node.
ParagraphNode* FirstPieceOnPage(ParagraphNode* node) {
    for (ParagraphNode* n = node; n;) {
        ParagraphNode* before = n->list ? n->list->prev(n) : nullptr;
        // A piece awaiting layout is returned early unless the node before it belongs to the same
        // paragraph and is the first of its list; in that case the walk goes on.
        if (n->needsLayout()) {
            if (!n->list || !before || before->endsParagraph() ||
                (before->list && before->list->first() != before))
                return n;
        }
        if (n->startsParagraph() || !before) return n;
        n = before;
    }
    return nullptr;
}

int32_t InlineAnchorsWidth(ParagraphNode* node, int32_t limit) {
    WpDocument* document = node ? node->document() : nullptr;
    if (!document) return 0;
    int32_t sum = 0;
    // Only cells before the limit count: with anchors in cells 2 and 7 and a limit of 7, just the
    // first adds its width. A limit of zero or less gives 0.
    for (int32_t i = 0; i < std::min(limit, node->charCount()); ++i) {
        const CharCell& cell = *node->charAt(i);
        if (cell.attrKind() != CellKind::Anchor) continue;
        FrameNode* frame = document->floatingFrames.findById(cell.unit);
        if (!frame || frame->horzAlign() != kHorzAlignLeft) continue;
        // Layout comes before the width is read because it can change the frame's rectangle. At
        // the depth limit the width is used as it stands.
        if (ParagraphNode* first = frame->firstParagraph();
            first && first->needsLayout() && gAnchoredLayoutDepth < kMaxNestingDepth) {
            AnchoredLayoutLevel level;
            LayoutFrameText(document, frame);
        }
        sum += frame->distRight + frame->distLeft + Width(frame->rect);
    }
    return sum;
}

bool HasWrappedAnchor(const ParagraphNode* node) {
    const WpDocument* document = node ? node->document() : nullptr;
    // The flag spares a scan of the cells in paragraphs that hold no anchors.
    if (!document || !node->getFlag(ParaFlagNumber::HoldsAnchors)) return false;
    for (const CharCell& cell : *node->chars)
        if (cell.attrKind() == CellKind::Anchor)
            if (const FrameNode* f = document->floatingFrames.findById(cell.unit);
                f && f->positionFlags() == 0 && f->wrapMode() != 0)
                return true;
    return false;
}

}  // namespace kx
