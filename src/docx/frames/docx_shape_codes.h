// Small conversions the drawing builders share: VML arrow heads and sizes into the model's codes,
// adjust values into a shape's slots, and a VML group's rotation and flips onto its shape.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

class FrameNode;
class ShapeBase;

// "block" 1, "open" 2, "classic" 3, "diamond" 4, "oval" 5; any other 0.
int32_t ArrowHeadCode(std::string_view name);
// 3 x width + length + 1, each 0 narrow or short, 1 medium (or anything else), 2 wide or long: 1..9.
int32_t ArrowSizeCode(std::string_view width, std::string_view length);

// Stores a given adjust value into slot `index` (0..9); a value of 0 or a slot past 9 changes nothing.
void SetShapeAdjustValue(int32_t value, int32_t index, ShapeBase& shape);

// What a VML group's style turns its shape by.
struct VmlGroupTurn {
    int32_t rotation = 0;  // degrees
    bool flipH = false, flipV = false;
};
// The group's shape loses its dash and takes the turn (null: none given); its transform is then set.
// Nothing for a frame without a shape.
void ApplyVmlGroupTransform(const VmlGroupTurn* turn, FrameNode* group);

}  // namespace kx
