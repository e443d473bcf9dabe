/*
 * Answers the page output's questions about geometry and measures straight from lines that are
 * already laid out. Vertical positions build on LineTop, which paragraphBounds shifts into page
 * coordinates, and text widths are summed one character at a time. The class keeps no fields, so
 * LaidOutLinesLayout can hand out one shared instance.
 */
#include "wordproc/output/output_layout.h"

#include "wordproc/import/char_measure.h"
#include "wordproc/layout/cell_metrics.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"

namespace kx {

int32_t LineTop(const ParagraphNode& node) {
    return node.lineBottom - node.lineAbove;
}

int32_t WpOutputLayout::spaceAfter(const WpDocument& /*document*/, const ParagraphNode& node,
                                   bool withoutSpaceAfter) const {
    return withoutSpaceAfter ? 0 : node.props().spaceAfter;
}

bool WpOutputLayout::paragraphBounds(const WpDocument& /*document*/, const FrameNode& frame,
                                     const ParagraphNode& node, Rect& out) const {
    if (node.isParked()) return false;
    const ParaProps& props = node.props();
    // With a frame top of 1000, an inset of 100, lineBottom 500 and lineAbove 240, the top is 1000
    // + 100 + 260 = 1360. textRect holds insets, hence the subtraction at the right edge.
    const int32_t top = frame.rect.top + frame.textRect.top + LineTop(node);
    out = {frame.rect.left + frame.textRect.left + props.leftIndent, top,
           frame.rect.right - frame.textRect.right - props.rightIndent,
           top + node.lineAbove + node.lineBelow};
    // Indents that use up the width give false although out is already filled; a parked node
    // leaves it untouched.
    return out.right > out.left;
}

int32_t WpOutputLayout::fontMetric(const WpDocument& document, const ParagraphNode& node,
                                   FontMetric metric) const {
    return MaxAscentOrDescent(&document, &node, metric);
}

int32_t WpOutputLayout::measureText(const WpDocument& /*document*/, const char* text, uint16_t face,
                                    int32_t size, uint16_t style) const {
    TextAttr attr;
    attr.latinFace = attr.eastAsianFace = face;
    attr.size = attr.smallCapsSize = static_cast<uint16_t>(size);
    attr.style = style;
    int32_t width = 0;
    // Null text measures 0.
    for (const char* c = text; c && *c; ++c)
        width += MeasureCharWidth(static_cast<unsigned char>(*c), attr, false);
    return width;
}

void WpOutputLayout::fieldText(const WpDocument& /*document*/, int32_t page, int /*style*/,
                               WString& out) const {
    out = WString::FromInt(page, 10);
}

WpOutputLayout& LaidOutLinesLayout() {
    static WpOutputLayout layout;
    return layout;
}

}  // namespace kx
