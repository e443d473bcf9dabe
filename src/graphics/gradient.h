// Two-colour gradients: the colour table laid over a fill and the distance functions that pick an
// entry for each pixel. Only the brush fill includes this.
#pragma once

#include <agg_span_gradient.h>

#include <cstdint>

#include "base/allocator.h"
#include "graphics/raster/pixel_ops.h"

namespace kx {

class Brush;

// Entries red, green, blue, alpha; the alpha of every entry is the fill's opacity.
using GradientLut = Vector<SpanColor>;

// The colour table of a gradient brush laid over the integer rectangle; empty for another kind, a
// style or variant without a table, or colours that leave no step between them. A banded
// horizontal gradient (style 2, variant 3) may store its band in the brush.
GradientLut BuildGradientLut(Brush& brush, uint8_t alpha, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Distances in 1/16 pixel. Every function folds its distance into 0 .. d by reflection, so a
// gradient repeats mirrored beyond its end distance; an end distance of 0 or less folds nothing.
enum class GradientShape : uint8_t { AlongX, AlongY, Diamond, Radial, RadialFocus, Corner, Diagonal };

struct CornerGradient {
    double ratio = 1.0;
    uint8_t mode = 0xFF;  // unset: max(x, y)
    int32_t x0 = 0, y0 = 0;
    void Setup(double xc, double yc, double xo, double yo);
    int32_t Distance(int32_t x, int32_t y) const;
};

struct DiagonalGradient {
    int32_t mirror = 0;
    double k = 0.0, c = 0.0;
    int32_t x0 = 0, y0 = 0;
    void Setup(double xa, double ya, double xb, double yb);
    int32_t Distance(int32_t x, int32_t y) const;
};

struct GradientFunction {
    GradientShape shape = GradientShape::AlongX;
    CornerGradient corner;
    DiagonalGradient diagonal;
    agg::gradient_radial_focus focus;  // radius and focus in pixels
    // The folded distance of (x, y) for the end distance d.
    int32_t operator()(int32_t x, int32_t y, int32_t d) const;
};

uint32_t IntegerSquareRoot(uint64_t v);

}  // namespace kx
