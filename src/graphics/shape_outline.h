// The outline rules that the closed shapes share: the pen's style and compound line style as
// quick drawing leaves them, the compound outlines of ellipses and arcs, and the one-pixel fill of
// a shape that has collapsed to a line. Private to the graphics layer.
#pragma once

#include <agg_path_storage.h>

#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/stroke_render.h"

namespace kx {

inline constexpr int32_t kSingleLine = 1;

// The style and line style that an outline is drawn with, and its dashes.
struct OutlineStyle {
    int32_t lineStyle = kSingleLine;
    DashArray dashes;
    bool dashed = false;
    const DashArray* dashing() const { return dashed ? &dashes : nullptr; }
};
OutlineStyle OutlineStyleOf(const DeviceContext& dc);

// One outline of a compound pen around an ellipse or arc: the radii grown by an offset, the width,
// and the factor that stretches its dashes with its circumference.
struct CompoundEllipseStroke {
    double rx, ry, width, dashScale;
};
int CompoundEllipseStrokes(const Pen& pen, double rx, double ry, CompoundEllipseStroke out[3]);

// A rectangle or polygon collapsed to a line, drawn one pixel wide in the brush over the given
// bounds.
void FillThinRect(DeviceContext& dc, agg::path_storage& path, int32_t left, int32_t top, int32_t right,
                  int32_t bottom);

// The transform of a closed shape about the fill reference rectangle or its own box (exact halves).
agg::trans_affine ShapeTransformOf(const DeviceContext& dc, double left, double top, double right,
                                   double bottom);

// The bounds a fill is laid out against: the fill reference rectangle when set, else the shape's.
struct ShapeBounds {
    double left, top, right, bottom;
};
ShapeBounds ShapeBoundsOf(const DeviceContext& dc, double left, double top, double right, double bottom);

}  // namespace kx
