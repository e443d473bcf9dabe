/*
 * Implements table cells: their links within a row, the frame each may own, and the copying,
 * merging and measuring of its contents. The frame holds the rectangle and the text, so a cell
 * without one has no position and measures 0. setFrame and takeFrame keep the frame's ownerCell in
 * step with ownership. copyFrom builds a frame on demand through createContentFrame, and initFrom
 * adds the cell's own settings on top.
 */
#include <algorithm>

#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// The space below a node: its extra line space and, at the end of a logical paragraph, the space after.
int32_t SpaceBelow(const ParagraphNode& node, const ParaProps& props) {
    int32_t space = props.extraLineSpace(&node, false, false);
    if (node.endsParagraph()) space += props.spaceAfter;
    return space;
}

Rect Normalised(const Rect* rect) {
    if (!rect) return kEmptyRect;
    // Swapped edges are put in order: left 500 and right 200 become 200 and 500.
    return {std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
            std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
}

}  // namespace

TableCell::TableCell(TableRow* owner) : row(owner) {}

TableCell::~TableCell() = default;

// Cell b must not be linked anywhere yet, as its old neighbours are not updated. The row's
// firstCell moves to b when a was the first cell.
void TableCell::insertBefore(TableCell* a, TableCell* b) {
    if (!a || !b) return;
    b->next = a;
    b->prev = a->prev;
    if (a->prev) a->prev->next = b;
    a->prev = b;
    b->row = a->row;
    if (a->row && a->row->firstCell == a) a->row->firstCell = b;
}

void TableCell::insertAfter(TableCell* a, TableCell* b) {
    if (!a || !b) return;
    b->prev = a;
    b->next = a->next;
    if (a->next) a->next->prev = b;
    a->next = b;
    b->row = a->row;
}

// Null tells that there is no frame; the edge getters below return 0 in that case, which is also a
// possible real edge.
const Rect* TableCell::rect() const {
    return frame_ ? &frame_->rect : nullptr;
}

int32_t TableCell::left() const {
    return frame_ ? frame_->rect.left : 0;
}

int32_t TableCell::top() const {
    return frame_ ? frame_->rect.top : 0;
}

int32_t TableCell::right() const {
    return frame_ ? frame_->rect.right : 0;
}

int32_t TableCell::bottom() const {
    return frame_ ? frame_->rect.bottom : 0;
}

void TableCell::setBottom(int32_t y) {
    if (frame_) frame_->rect.bottom = y;
}

int32_t TableCell::height() const {
    return frame_ ? frame_->extentY(false, false) : 0;
}

TableContent* TableCell::table() const {
    return row ? row->table : nullptr;
}

FrameNode* TableCell::tableFrame() const {
    const TableContent* content = table();
    return content ? content->tableFrame : nullptr;
}

void TableCell::setFrame(std::unique_ptr<FrameNode> frame) {
    frame_ = std::move(frame);
    if (frame_) frame_->ownerCell = this;
}

// The back pointer is cleared before ownership leaves, so the detached frame does not refer to a
// cell that may be destroyed first.
std::unique_ptr<FrameNode> TableCell::takeFrame() {
    if (frame_) frame_->ownerCell = nullptr;
    return std::move(frame_);
}

// With a template, the page comes from the template and r gives the rectangle; without one, page
// is used, r is ignored and the rectangle starts empty. The cell owns the result, and a frame it
// held before is destroyed.
FrameNode* TableCell::createContentFrame(WpDocument* document, WpPage* page, const Rect* r,
                                         const FrameNode* templateFrame) {
    auto frame = std::make_unique<FrameNode>(FrameKind::Cell);
    if (document) frame->setId(document->newCellFrameId());
    frame->ownerCell = this;
    if (templateFrame) {
        frame->page = templateFrame->page;
        frame->copyContent(*templateFrame);
        constexpr uint8_t kCopiedBits = 0x3C;  // vertical alignment and wrap mode
        frame->flags0 = static_cast<uint8_t>((templateFrame->flags0 & kCopiedBits) & ~0x01);
        frame->setRect(Normalised(r), true);
        frame->distLeft = templateFrame->distLeft;
        frame->distTop = templateFrame->distTop;
        frame->distRight = templateFrame->distRight;
        frame->distBottom = templateFrame->distBottom;
        frame->textRect = templateFrame->textRect;
    } else {
        frame->page = page;
        frame->rect = kEmptyRect;
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::Cell));
        EnsureFrameParagraph(document, *frame);
    }
    setFrame(std::move(frame));
    return frame_.get();
}

void TableCell::copyFrom(WpDocument* document, const TableCell& source, CopyParts parts, const Rect* r,
                         int options) {
    (void)options;
    const FrameNode* from = source.frame();
    // A source without a frame still leaves this cell with an empty frame of its own; nothing
    // further is copied then.
    if (!frame_) createContentFrame(document, from ? from->page : nullptr, r, from);
    if (!from || !frame_) return;
    if (parts.shape) frame_->copyShapeFrom(*from);
    if (parts.rect) {
        frame_->page = from->page;
        frame_->textRect = from->textRect;
        frame_->setRect(from->rect, true);
    }
    frame_->direction = from->direction;
    frame_->textFlow = from->textFlow;
    // Only the bits 0x0C come from the source: 0x35 here and 0x28 there give 0x31 | 0x08 = 0x39.
    frame_->flags0 = static_cast<uint8_t>((frame_->flags0 & ~0x0C) | (from->flags0 & 0x0C));
    if (parts.text) frame_->copyParagraphsFrom(*from);
    if (parts.paragraphSettings) {
        ParagraphNode* target = frame_->firstParagraph();
        const ParagraphNode* model = from->firstParagraph();
        if (target && model) {
            target->paraIndex = model->paraIndex;
            const CharCell* modelCell = model->charAt(0);
            CharCell* targetCell = target->charAt(0);
            // Only the first character's attributes are carried over, and only when the source's
            // first character is plain text.
            if (modelCell && targetCell && modelCell->isPlainText()) targetCell->attr = modelCell->attr;
        }
    }
}

void TableCell::initFrom(WpDocument* document, const TableCell& source, CopyParts parts, bool copyFrame,
                         const Rect* r, int options) {
    if (copyFrame) copyFrom(document, source, parts, r, options);
    minHeight = source.minHeight;
    extra.reset();
    // The cell leaves here unlinked, so it has to be initialised before it is inserted into a row,
    // not after.
    next = prev = nullptr;
    if (source.diagonals) setDiagonals(*source.diagonals);
    borders.assign(source.borders);
}

void TableCell::setDiagonals(const CellBorderPair& pair) {
    if (!diagonals) diagonals = std::make_unique<CellBorderPair>();
    diagonals->assign(&pair);
}

int TableCell::mergeBelow(TableCell& other) {
    if (mergeState == MergeState::None || other.mergeState == MergeState::None) return 0;
    // First joined with Last completes the merge, so the cell becomes an ordinary one. First
    // joined with a continuing cell stays First, while a Continues or Last cell takes over the
    // state of the one below.
    if (mergeState == MergeState::First && other.mergeState == MergeState::Last)
        mergeState = MergeState::None;
    else if (mergeState == MergeState::Continues || mergeState == MergeState::Last)
        mergeState = other.mergeState;
    FrameNode* below = other.frame();
    if (!frame_ || !below) return 1;
    // The height is read before the content moves out of the lower frame. A bottom of 1000 over a
    // cell 300 high becomes 1300.
    const int32_t grow = below->extentY(false, false);
    frame_->takeContentFrom(*below);
    below->setContent(nullptr);  // the cell below keeps no text of its own
    frame_->rect.bottom += grow;
    return 1;
}

// Measures one paragraph node, the first or the last, and not the whole text of the cell. The
// result is at least the minimum height, unless the flag turns that off or there is no frame or
// paragraph, which gives 0.
int32_t TableCell::contentHeight(WpDocument* document, bool fromFirst, bool includeFirstCellSize) const {
    int32_t floor = (flags & kIgnoreMinHeight) ? 0 : minHeight;
    const FrameNode* owner = tableFrame();
    if (owner && owner->positionFlags() != 0 && owner->anchorParagraph) {
        const FrameNode* holder = owner->anchorParagraph->ownerFrame();
        if (holder) {
            const int32_t room = holder->kind == FrameKind::Body
                                     ? BodyTextHeight(*holder) - holder->textRect.top -
                                           holder->textRect.bottom - owner->distTop - owner->distBottom
                                     : holder->rect.bottom - holder->rect.top;
            // A positioned table cannot demand more than its holder offers: a minimum of 2000 with
            // room for 1500 becomes 1500.
            floor = std::min(floor, room);
        }
    }
    if (!frame_) return 0;
    const ParagraphNode* p = fromFirst ? frame_->firstParagraph() : frame_->lastParagraph();
    if (!p) return 0;
    const ParaProps& props = document ? document->paraPropsPool.at(p->paraIndex) : p->props();
    const int32_t before = props.spaceBefore;
    const int32_t after = props.spaceAfter;
    int32_t h = 0;
    if (includeFirstCellSize) {
        const CharCell* first = p->charAt(0);
        const TextAttr& attr = document ? document->textAttrTable.at(first ? first->attr : 0) : TextAttr();
        // Uses the first character's font size in place of the laid-out line heights.
        h = attr.size + frame_->textRect.top;
    } else {
        h = p->lineAbove + frame_->textRect.top + p->lineBelow;
        // A paragraph holding a positioned table returns here, without the space that SpaceBelow
        // would add.
        if (p->hasPositionedTable()) return std::max(before + frame_->textRect.bottom + after + h, floor);
    }
    h += SpaceBelow(*p, props);
    return std::max(before + frame_->textRect.bottom + after + h, floor);
}

}  // namespace kx
