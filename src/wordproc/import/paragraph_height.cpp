/*
 * Estimates a paragraph's height from its first cell's font, its spacing properties and the inline
 * frames anchored in it, without laying anything out.
 */
#include "wordproc/import/paragraph_height.h"

#include "base/checked.h"
#include "wordproc/import/char_measure.h"
#include "wordproc/import/line_spacing.h"
#include "wordproc/import/open_document.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// The height of an inline frame anchored by the cell, or nothing.
std::optional<int32_t> InlineFrameHeight(const CharCell& cell) {
    // An anchor cell holds the frame's id in its unit, not a character.
    if (!gWpDocument || cell.attrKind() != CellKind::Anchor) return std::nullopt;
    const FrameNode* frame = gWpDocument->floatingFrames.findById(cell.unit);
    // Frames with no position flags are not inline and leave the estimate alone.
    if (!frame || frame->positionFlags() == 0) return std::nullopt;
    return frame->extentY(false, false);
}

}  // namespace

int32_t EstimateParagraphHeight(const ParagraphNode& paragraph, int32_t paraIndex, CharCell firstCell,
                                double& extra) {
    const int32_t fontHeight = CharFontHeight(firstCell.unit, OpenTextAttr(firstCell.attr));
    extra = ParaLineSpacingExtra(paraIndex, fontHeight);
    const ParaProps& props = OpenParaProps(paraIndex);
    // The sum is formed in double and saturated, so large spacings cannot overflow the integer.
    int32_t height = SaturateCast<int32_t>(extra + fontHeight + props.spaceBefore + double(props.spaceAfter));
    for (int32_t i = 0; i < paragraph.charCount(); ++i) {
        const auto frameHeight = InlineFrameHeight(*paragraph.charAt(i));
        // The frame is compared with the extra, not the height: with extra 30 and height 230, a
        // frame of 100 makes the height 100.
        if (frameHeight && *frameHeight > extra) height = *frameHeight;
    }
    return height;
}

}  // namespace kx
