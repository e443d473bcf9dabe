/*
 * Supplies the built-in text layout for table cells and the switch that puts an installed layout
 * in its place. Layout works on line heights that are already measured: the lines are stacked from
 * the frame's text top, and the measuring methods read the resulting lineBottom values, so a frame
 * must be laid out before its content height means anything. The other layout entry points run
 * through the virtual layoutContent, so an override of that method changes them too.
 */
#include "wordproc/tables/table_text_layout.h"

#include <algorithm>
#include <memory>

#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

TableTextLayout gBuiltInLayout;
TableTextLayout* gInstalledLayout = nullptr;

constexpr uint8_t kAnchoredToParagraph = 2, kAnchoredToLine = 3;  // FrameNode::vertAnchor

// A floating object that the text wraps around and that stands in the frame's text, placed from
// its paragraph or line: it takes room in the frame as its lines do.
bool TakesRoomIn(const FrameNode& object, const FrameNode& frame) {
    return &object != &frame && object.positionFlags() == 0 && object.wrapMode() != 0 &&
           !object.behindText() &&
           (object.vertAnchor == kAnchoredToParagraph || object.vertAnchor == kAnchoredToLine) &&
           object.rect.top >= frame.rect.top;
}

// The lowest bottom, with its distance from the text, of the wrapped objects anchored in the
// frame's lines; the frame's top when there are none.
int64_t WrappedObjectsBottom(WpDocument* document, const FrameNode& frame) {
    int64_t bottom = frame.rect.top;
    const ParagraphList* list = frame.paragraphs();
    if (!document || !list) return bottom;
    for (const ParagraphNode* p = list->first(); p; p = list->next(p)) {
        // The flag spares a scan of lines without anchors. An anchor in a line that lacks it would
        // not be counted in the height.
        if (!p->getFlag(ParaFlagNumber::HoldsAnchors)) continue;
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            const FrameNode* object = cell.isAnchor() ? cell.frameById(document) : nullptr;
            if (object && TakesRoomIn(*object, frame))
                bottom = std::max(bottom, int64_t{object->rect.bottom} + std::max(0, object->distBottom));
        }
    }
    return bottom;
}

}  // namespace

// The built-in layout keeps each line's measured height and stacks the lines from the text top.
void TableTextLayout::layoutFrameText(WpDocument* document, FrameNode& frame) {
    layoutContent(document, frame);
}

// Each line's lineBottom leaves out the space below it, which only pushes the next line down. With
// a text top of 100, a line of 200 above and 50 below and a spacing of 30, lineBottom is 350 and
// the next line starts at 380.
void TableTextLayout::layoutContent(WpDocument* document, FrameNode& frame) {
    ParagraphList* list = frame.paragraphs();
    if (!list) return;
    int32_t y = frame.textRect.top;
    for (ParagraphNode* p = list->first(); p; p = list->next(p)) {
        y += p->lineAbove + p->lineBelow;
        p->lineBottom = y;
        y += paragraphSpacing(document, *p);
        p->setFlag(ParaFlagNumber::NeedsLayout, 0);
    }
}

// Stacking the lines again is as cheap as shifting them.
void TableTextLayout::layoutMovedLines(WpDocument* document, FrameNode& frame) {
    layoutContent(document, frame);
}

void TableTextLayout::layoutParkedLines(WpDocument* document, FrameNode& frame) {
    layoutContent(document, frame);
}

int32_t TableTextLayout::contentHeight(WpDocument* document, const FrameNode& frame) {
    const ParagraphNode* last = frame.lastParagraph();
    if (!last || last->isParked()) return 0;
    int64_t bottom = lineBottom(document, frame, *last) - frame.textRect.top;
    // Object rectangles share the frame's coordinates, while textRect is relative to the frame, so
    // both tops are subtracted. An object ending at 1550, distance included, in a frame at 1000
    // with a text top of 100 reaches 450 into the text.
    const int64_t objects = WrappedObjectsBottom(document, frame) - frame.rect.top - frame.textRect.top;
    bottom = std::max(bottom, objects);
    return bottom > 0 ? static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX)) : 0;
}

int32_t TableTextLayout::paragraphSpacing(WpDocument* document, const ParagraphNode& node) {
    const ParaProps& props = document ? document->paraPropsPool.at(node.paraIndex) : node.props();
    int32_t space = props.extraLineSpace(&node, false, false);
    if (node.endsParagraph()) space += props.spaceAfter;
    return space;
}

int32_t TableTextLayout::lineBottom(WpDocument* document, const FrameNode&, const ParagraphNode& node) {
    return node.lineBottom + paragraphSpacing(document, node);
}

ParagraphNode* TableTextLayout::splitNode(WpDocument* document, ParagraphNode& node, int32_t index) {
    ParagraphList* list = node.list;
    const int32_t count = node.charCount();
    // An index of 0 or at the count would leave one of the two lines empty, so the split is
    // refused and the node stays unchanged.
    if (!list || index <= 0 || index >= count) return nullptr;
    auto next = std::make_unique<ParagraphNode>();
    next->paraIndex = node.paraIndex;
    next->listRef = node.listRef;
    next->cells().copyRange(node.chars.get(), index, count, true);
    next->flags40 = node.flags40 & ParagraphNode::kEndsParagraph;
    next->flags41 = node.flags41;
    // Both halves keep the flag even if the anchors all end up in one of them, so it means that a
    // line may hold anchors.
    next->setFlag(ParaFlagNumber::HoldsAnchors, node.getFlag(ParaFlagNumber::HoldsAnchors));
    ParagraphNode* made = next.release();
    list->insertAfter(&node, made);
    node.chars->resize(index);
    // cellX may hold fewer entries than the line has characters, so it is only ever shortened
    // here, never grown.
    node.cellX.resize(std::min(node.cellX.count(), index));
    node.flags40 &= static_cast<uint8_t>(~ParagraphNode::kEndsParagraph);
    node.setFlag(ParaFlagNumber::NeedsLayout, 1);
    // The frames anchored in the moved cells follow them.
    for (int32_t i = 0; i < made->charCount(); ++i) {
        const CharCell& cell = *made->charAt(i);
        FrameNode* frame = cell.isAnchor() ? cell.frameById(document) : nullptr;
        // Only frames that name this node as their anchor paragraph are moved. For a split at 7,
        // an anchor at index 10 is found at index 3 of the new line, which becomes its anchorCell.
        if (frame && frame->anchorParagraph == &node) {
            frame->anchorParagraph = made;
            frame->anchorCell = i;
        }
    }
    return made;
}

void TableTextLayout::applyVerticalAlign(WpDocument*, FrameNode&, bool) {}

void TableTextLayout::clearVerticalAlign(WpDocument*, FrameNode&, bool) {}

bool TableTextLayout::moveFootnotes(WpDocument*, WpPage*, FrameNode*, int32_t) {
    return false;
}

TableTextLayout& TableTextLayoutInUse() {
    return gInstalledLayout ? *gInstalledLayout : gBuiltInLayout;
}

void InstallTableTextLayout(TableTextLayout* layout) {
    gInstalledLayout = layout;
}

}  // namespace kx
