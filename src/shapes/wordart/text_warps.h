// The text warps of WordArt: fixed point-by-point formulas that bend the glyph outline of a whole text
// over the bounding box of its points. Points are font pixels, y growing downwards. No warp reads the
// shape's adjust values; only the shape of the result matters, because the outline is fitted to the
// shape's rectangle afterwards, but the integer results are exact.
#pragma once

#include <cstdint>
#include <span>

#include "base/geometry.h"

namespace kx {

// The warp of a text-effect shape: its shape type - 136.
enum class WarpKind : int32_t {
    Plain = 0,
    Stop = 1,
    Triangle,
    TriangleInverted,
    Chevron,
    ChevronInverted,
    RingInside,
    RingOutside,
    ArchUpCurve,
    ArchDownCurve,
    CircleCurve,
    ButtonCurve,
    ArchUpPour,
    ArchDownPour,
    CirclePour,
    ButtonPour,
    CurveUp,
    CurveDown,
    CascadeUp,
    CascadeDown,
    Wave1,
    Wave2,
    Wave3,
    Wave4,
    Inflate,
    Deflate,
    InflateBottom,
    DeflateBottom,
    InflateTop,
    DeflateTop,
    DeflateInflate,
    DeflateInflateDeflate,
    FadeRight,
    FadeLeft,
    FadeUp,
    FadeDown,
    SlantUp,
    SlantDown,
    CanUp,
    CanDown,
};
inline constexpr int32_t kLastWarp = 39;

// {min x, min y, max x, max y}; for no points the minima are INT32_MAX and the maxima INT32_MIN.
Rect PointBounds(std::span<const Point> points);

// Bends the points in place. False, with nothing changed, when their box is narrower or lower than
// 2 pixels; true and nothing changed for warp numbers without a formula (0, the two rings, and
// anything outside 1..39).
bool ApplyTextWarp(std::span<Point> points, int32_t warp);

}  // namespace kx
