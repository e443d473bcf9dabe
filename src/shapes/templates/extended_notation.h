// The less common operands and commands of the template notation, and the two DrawingML adjust
// conversions that the single-value presets share.
#pragma once

#include <cstdint>

#include "shapes/outline.h"

namespace kx::templates {

namespace notation_more {
using notation::Arg;
// The box sides times the aspect factors: the far edges of a shape that keeps its proportions.
inline constexpr Arg Wx{guide_ref::kBoxRight, true};
inline constexpr Arg Hy{guide_ref::kBoxBottom, true};

// A quarter ellipse that leaves the current point horizontally (X) or vertically (Y).
constexpr PathSegment X(int n = 1) {
    return notation::Cmd(PathCommand::QuadrantX, n);
}
constexpr PathSegment Y(int n = 1) {
    return notation::Cmd(PathCommand::QuadrantY, n);
}
constexpr PathSegment Q(int n = 1) {
    return notation::Cmd(PathCommand::QuadTo, n);
}
}  // namespace notation_more

// A DrawingML fraction bounded to 0..bound, as 21600-box units; the 21600-box default when not given.
int32_t BoundedFraction(const OutlineSource& source, int slot, int32_t fallback, int32_t bound);

// A DrawingML value measured on one side of the frame (the width, or the height) against the shorter
// side: bounded to 0..factor x side / shorter, default `fallback` unbounded, then as 21600-box units.
enum class FrameSide : uint8_t { Width, Height };
int32_t FrameRelative(const OutlineSource& source, int slot, int32_t fallback, int32_t factor,
                      FrameSide side);

}  // namespace kx::templates
