// Group transforms: once a group's shape tree is read, its members are moved from the group's
// child space into slide coordinates through the chain of enclosing groups, with their rotations
// and flips composed with the groups'. Shapes at a quarter turn are stored with width and height
// exchanged, since their unrotated box is drawn turned by 90 degrees.
#pragma once

#include <cstdint>

#include "present/model/slide_model.h"

namespace kx {

// Whether a rotation (degrees) turns a box on its side: 45..134 or 225..314.
bool IsQuarterTurn(int32_t rotation);
// Exchanges width and height about the box's centre.
void SwapExtents(int32_t& left, int32_t& top, int32_t& width, int32_t& height);
inline void SwapExtents(SlideShape& shape) {
    SwapExtents(shape.left, shape.top, shape.width, shape.height);
}

// Places every member of a top-level group in slide coordinates.
void FinishGroup(QbGroup& group);

}  // namespace kx
