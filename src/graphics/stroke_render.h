// What every outline of the device context shares: the pen made into a stroke (width, cap, dashes,
// the snapping stroker), the rotation and flip of a shape about a centre, arrowheads, and the
// painting of a figure's accumulated coverage in one pass.
//
// A drawing operation builds its figure, adds its stroke (and its other pieces: compound sub-lines,
// arrowheads) to the context's rasteriser through the shape transform, then paints once, so that
// overlapping pieces of one figure are painted once. Private to the graphics layer.
#pragma once

#include <agg_conv_transform.h>
#include <agg_trans_affine.h>

#include <type_traits>

#include "graphics/arrowhead.h"
#include "graphics/clipped_dash.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/raster/raster_state.h"
#include "graphics/snapped_stroke.h"

namespace kx {

// Whether shapes turn or mirror about a centre.
inline bool ShapeTransformActive(const DeviceContext& dc) {
    return dc.rotation != 0 || dc.flipMode != kFlipNone;
}
// Multiplies m by the context's flip and rotation about (left + halfWidth, top + halfHeight).
void MakeCentredTransform(const DeviceContext& dc, agg::trans_affine& m, double left, double top,
                          double halfWidth, double halfHeight);
// The same about the centre of the box (x1, y1)-(x2, y2); with snapHalf, under a rotation that is a
// multiple of 90 degrees, the half extents are whole pixels so the pivot stays on the grid.
void MakeShapeTransform(const DeviceContext& dc, agg::trans_affine& m, double x1, double y1, double x2,
                        double y2, bool snapHalf);
// MakeShapeTransform about the fill reference rectangle when one is set, else about the given box.
void MakeReferenceTransform(const DeviceContext& dc, agg::trans_affine& m, double x1, double y1, double x2,
                            double y2, bool snapHalf);

// How one outline is stroked.
struct StrokeSpec {
    double width = 1;
    agg::line_cap_e cap = agg::butt_cap;
    const DashArray* dashes = nullptr;  // null: solid
    double dashScale = 1;               // multiplies every dash and gap
    agg::line_join_e join = agg::miter_join;
};

// The pen's dash pairs when its style strokes dashed and quick drawing is off.
bool PenDashes(const DeviceContext& dc, DashArray& out);
// The pen's cap as the stroker takes it.
agg::line_cap_e PenCap(const Pen& pen);
inline ArrowPenSize ArrowSizeOf(const Pen& pen) {
    return {pen.effectiveWidth, pen.scalePercent};
}

// The box outside which a stroke of this width leaves no pixel of the target, in the figure's
// coordinates (before the transform).
void VisibleStrokeBox(const DeviceContext& dc, const agg::trans_affine& m, double width, double box[4]);

// Adds the stroke of a vertex source to the rasteriser through the transform.
template <class VertexSource>
void AddStroke(DeviceContext& dc, VertexSource& source, const StrokeSpec& spec, const agg::trans_affine& m) {
    Rasterizer& ras = dc.raster().rasterizer;
    auto finish = [&](auto& outline) {
        SnappedStroke<std::remove_reference_t<decltype(outline)>> stroke(outline);
        stroke.width(spec.width);
        stroke.line_cap(spec.cap);
        stroke.line_join(spec.join);
        agg::trans_affine matrix = m;
        agg::conv_transform<decltype(stroke)> turned(stroke, matrix);
        ras.AddPath(turned);
    };
    if (!spec.dashes || spec.dashes->pairs == 0) {
        finish(source);
        return;
    }
    ClippedDash<VertexSource> dashed(source);
    for (int i = 0; i < spec.dashes->pairs; ++i)
        dashed.add_dash(spec.dashes->lengths[2 * i], spec.dashes->lengths[2 * i + 1]);
    dashed.scale(spec.dashScale);
    double box[4];
    VisibleStrokeBox(dc, m, spec.width, box);
    dashed.visible_box(box[0], box[1], box[2], box[3]);
    finish(dashed);
}

// Adds an arrowhead at the tip, pointing from the tip along (dx, dy) into the figure.
void DrawArrowHead(DeviceContext& dc, ArrowHead head, const agg::trans_affine& m, double dx, double dy,
                   double tipX, double tipY);
inline ArrowHead EndArrowOf(const Pen& pen) {
    return {pen.endArrowType, pen.endArrowSize};
}
inline ArrowHead StartArrowOf(const Pen& pen) {
    return {pen.startArrowType, pen.startArrowSize};
}

// Paints the rasteriser's coverage with the pen: its pattern when it carries one, else its colour
// at its alpha; resets the rasteriser.
void RenderStroke(DeviceContext& dc);
// The same, always in the pen's colour (the figures that never paint a pen pattern).
void RenderPenColor(DeviceContext& dc);

}  // namespace kx
