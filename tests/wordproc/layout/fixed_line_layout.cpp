// A line layout of fixed metrics for the page driver's tests: every cell advances 100 twips, every
// line is 240 twips high and breaks after the last space that fits. It keeps the protocol of the
// real line layout (split at the break, move on when the frame is full, place the line's footnotes)
// so that the page driver can be tested on its own.
#include <algorithm>

#include "wordproc/layout/fill_lines.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {
constexpr int32_t kAdvance = 100;
constexpr int32_t kLineHeight = 240;

// The flags are compared as a whole, so a note cell that carries a number mark, or any flag
// besides the reference, does not count.
bool IsNoteReference(const CharCell& cell) {
    return cell.attrKind() == CellKind::Note && cell.attrFlags() == CellFlag::kFootnoteReference;
}
}  // namespace

LineLayoutState::LineLayoutState(const CharMeasurer* m) : measurer(m) {}
LineLayoutState::~LineLayoutState() = default;

bool LineLayoutState::beginNode(WpDocument* d, WpPage* p, FrameNode* f, ParagraphNode* n) {
    if (!d || !f || !n || !f->paragraphs() || n->charCount() == 0) return false;
    document = d;
    page = p;
    frame = f;
    node = n;
    ParagraphNode* before = n->list->prev(n);
    // Text behind a parked node cannot be placed either, so it is parked from here on. The state's
    // fields are already set by then, unlike after the refusal above.
    if (before && before->isParked()) {
        ParkOverflow(d, f, n);
        return false;
    }
    return true;
}

// Needs the fields that beginNode sets. After a node that ends its paragraph at 1000 with 240 of
// space after, y is 1240; after one that was split in mid-paragraph it is 1000.
bool LineLayoutState::prepareNode() {
    ParagraphNode* before = node->list->prev(node);
    const bool body = frame->kind == FrameKind::Body;
    if (before)
        y = before->lineBottom + before->lineBelow + ParagraphSpaceAfter(document, before, false, 1);
    else
        y = frame->textRect.top + (body ? OverlapWithHeader(page, frame) : 0);
    // The left and right of textRect are insets from the frame's edges, not coordinates.
    textWidth =
        std::max(1, frame->rect.right - frame->rect.left - frame->textRect.left - frame->textRect.right);
    bottomLimit = computeBottomLimit();
    forcedBreak = before && before->charCount() &&
                  (before->lastChar()->isPageBreak() || before->lastChar()->isColumnBreak());
    return true;
}

// Measured from the frame's top, as y is. nextStep asks again once footnotes are placed, so the
// value kept by prepareNode can be out of date.
int32_t LineLayoutState::computeBottomLimit() const {
    const bool body = frame->kind == FrameKind::Body;
    return std::max(0, frame->rect.bottom - frame->rect.top - frame->textRect.bottom -
                           (body ? OverlapWithAreaBelow(page, frame) : 0));
}

LineStatus LineLayoutState::placeLine() {
    const bool first = node->list->first() == node;
    // The first node of a frame is placed even if it is too tall, or it would be sent on from
    // frame to frame without end. With a limit of 1000, a line at y 760 still fits and one at 761
    // does not.
    if (!first && !commitAsIs && (forcedBreak || y + kLineHeight > bottomLimit)) return LineStatus::NextFrame;
    lineHeight = kLineHeight;
    return LineStatus::Done;
}

// Has to run before the line is filled and finished, since those steps change both values.
void LineLayoutState::snapshotNode() {
    oldY = node->lineBottom;
    oldCount = node->charCount();
}

LineStatus FillParagraphLines(LineLayoutState& state, bool) {
    ParagraphNode& node = *state.node;
    const int32_t perLine = std::max(1, state.textWidth / kAdvance);
    // The paragraph mark counts as a cell. With 6 cells to a line, "abc defghij" breaks at 4,
    // behind the space; without a space it is cut at 6.
    if (node.charCount() > perLine) {
        int32_t breakAt = perLine;
        for (int32_t i = perLine; i > 0; --i)
            if (node.charAt(i - 1)->unit == u' ') {
                breakAt = i;
                break;
            }
        // The break lies between 1 and charCount - 1, so neither part is left empty.
        SplitParagraphAt(&node, breakAt, nullptr, nullptr);
    }
    return LineStatus::Done;
}

LineStatus LineLayoutState::finishLine(bool) {
    node->lineBottom = y + lineHeight;
    node->lineAbove = lineHeight;
    node->lineBelow = 0;
    node->cellX.clear();
    // One entry more than there are cells, the last being the right edge: three cells give 0, 100,
    // 200, 300.
    for (int32_t i = 0; i <= node->charCount(); ++i)
        node->cellX.append(uint32_t(i * kAdvance));
    node->setFlag(ParaFlagNumber::NeedsLayout, 0);
    node->setFlag(ParaFlagNumber::CellXValid, 1);
    const bool ends = node->lastChar()->isParagraphMark();
    node->flags40 = static_cast<uint8_t>((node->flags40 & ~ParagraphNode::kEndsParagraph) |
                                         (ends ? ParagraphNode::kEndsParagraph : 0));
    return LineStatus::Done;
}

LineStatus LineLayoutState::nextStep() {
    int32_t first = 0;
    int32_t last = 0;
    for (const CharCell& cell : node->cells())
        if (IsNoteReference(cell)) {
            // The unit of a reference cell is its note's number, and 0 stands for none found yet.
            if (!first) first = cell.unit;
            last = cell.unit;
        }
    if (last && frame->kind == FrameKind::Body) {
        PlaceLineFootnotes(document, frame, node, first, last, 0);
        // The notes just placed may have raised the area below, so the line is tested against a
        // fresh limit. The frame's first node is exempt, as in placeLine.
        if (node->list->first() != node && node->lineBottom > computeBottomLimit())
            return LineStatus::Restart;
    }
    if (!node->list->nextInFlow(node)) return LineStatus::PageFull;
    return LineStatus::Continue;
}

// The document is ignored, which lets ParagraphBottom pass null for it.
int32_t ParagraphSpaceAfter(const WpDocument*, const ParagraphNode* p, bool withoutSpaceAfter, int) {
    if (!p) return 0;
    return p->endsParagraph() && !withoutSpaceAfter ? p->props().spaceAfter : 0;
}

int32_t ParagraphBottom(const FrameNode* frame, const ParagraphNode* p) {
    if (!frame || !p) return 0;
    return p->lineBottom + p->lineBelow + ParagraphSpaceAfter(nullptr, p, false, 1);
}

int32_t CollectPageWrapObstacles(const WpPage*, int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

int32_t SetSingleSegment(int32_t start, int32_t end) {
    if (gWpDeviceMetrics) gWpDeviceMetrics->lineSegments[0] = {start, end};
    return 1;
}

int32_t ComputeLineSegments(int32_t count, int32_t, int32_t) {
    return count;
}

}  // namespace kx
