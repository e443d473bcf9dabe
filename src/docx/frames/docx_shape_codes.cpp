/*
 * Turns VML attribute text into the model's small codes and writes adjust values and a group's
 * turn straight into a shape, with no state kept between calls.
 */
#include "docx/frames/docx_shape_codes.h"

#include <iterator>

#include "wordproc/model/frame_node.h"
#include "wordproc/model/shape_base.h"

namespace kx {

int32_t ArrowHeadCode(std::string_view name) {
    constexpr std::string_view kHeads[] = {"block", "open", "classic", "diamond", "oval"};
    for (size_t i = 0; i < std::size(kHeads); ++i)
        if (name == kHeads[i]) return int32_t(i + 1);
    return 0;
}

int32_t ArrowSizeCode(std::string_view width, std::string_view length) {
    const int32_t w = width == "narrow" ? 0 : width == "wide" ? 2 : 1;
    const int32_t l = length == "short" ? 0 : length == "long" ? 2 : 1;
    // A wide, short head gives 3 * 2 + 0 + 1 = 7; an unknown or empty name counts as medium, so
    // two of them give 5.
    return 3 * w + l + 1;
}

void SetShapeAdjustValue(int32_t value, int32_t index, ShapeBase& shape) {
    // Zero returns before the slot is marked as set, so such a value leaves no trace in adjustSet.
    if (value == 0 || index < 0 || index >= kShapeAdjustCount) return;
    shape.adjust[size_t(index)] = value;
    shape.adjustSet[size_t(index)] = 1;
}

void ApplyVmlGroupTransform(const VmlGroupTurn* turn, FrameNode* group) {
    ShapeBase* shape = group ? group->shape() : nullptr;
    if (!shape) return;
    shape->line().dash = 0;
    if (turn) {
        // A rotation of 0 or an absent flip leaves what the shape already holds; nothing is
        // cleared here.
        if (turn->rotation != 0) shape->rotation = turn->rotation;
        if (turn->flipH) shape->flipHByte = shape->flipH = 1;
        if (turn->flipV) shape->flipVByte = shape->flipV = 1;
    }
    // The group's rotation and flips are now valid for the group pipeline.
    shape->childSpaceA = 1;
}

}  // namespace kx
