// Chains of cubic Bezier segments: a start point and three points (control, control, end) per
// segment, or, continuing from the current point, three points per segment alone. The outline is a
// single line of the pen in its colour, shortened for and capped by the pen's arrowheads.
#include <agg_conv_curve.h>
#include <agg_conv_transform.h>

#include "base/checked.h"
#include "graphics/path_builders.h"
#include "graphics/shape_outline.h"
#include "graphics/trimmed_path.h"

namespace kx {

namespace {

// Whether the point count fits whole segments: 1 + 3k points, or 3k from the current point. A chain
// from the current point needs at least one segment, so that its last point exists.
bool ChainFits(const Point* points, int count, bool fromCurrent) {
    // With its own start point a single point passes as a chain of no segments. Seven points make
    // two segments, as do six from the current point.
    if (!points || count < (fromCurrent ? 3 : 1)) return false;
    return (fromCurrent ? count : count - 1) % 3 == 0;
}

// A fill reference rectangle replaces the points' box altogether. Otherwise control points count
// as well as end points, and the current point is added when the chain continues from it.
ShapeBounds ChainBounds(const DeviceContext& dc, const Point* points, int count, const double* current) {
    if (const Rect* ref = dc.fillRefRect())
        return {double(ref->left), double(ref->top), double(ref->right), double(ref->bottom)};
    Rect box = RectBoundingPoints({points, size_t(count)});
    if (current) RectExtendToPoint(box, SaturateCast<int32_t>(current[0]), SaturateCast<int32_t>(current[1]));
    return {double(box.left), double(box.top), double(box.right), double(box.bottom)};
}

// A non-null pointer in ends marks an arrowhead as present and refers to the lengths kept beside
// it. Both any() and the drawing code test these pointers, not the head bytes.
struct ChainArrows {
    ArrowHead end, start;
    ArrowTrimLengths endLengths, startLengths;
    TrimmedEnds ends;
    bool any() const { return ends.end || ends.start; }
};

ChainArrows ArrowsOf(const Pen& pen) {
    ChainArrows a;
    const ArrowPenSize size = ArrowSizeOf(pen);
    a.end = EndArrowOf(pen);
    a.start = StartArrowOf(pen);
    if (a.end.present()) {
        a.endLengths = TrimLengthsOf(ArrowMetrics(size, a.end));
        a.ends.end = &a.endLengths;
    }
    if (a.start.present()) {
        a.startLengths = TrimLengthsOf(ArrowMetrics(size, a.start));
        a.ends.start = &a.startLengths;
    }
    return a;
}

// Here current is both input and output: the builder works on a copy, and what it leaves there is
// written back. A null current means that the first of the points starts the chain.
void BuildPlainChain(agg::path_storage& path, const Point* points, int count, double* current) {
    if (!current) {
        BuildBezierPath(path, nullptr, points, count, nullptr);
        return;
    }
    PathPoint p{current[0], current[1]};
    BuildBezierPath(path, nullptr, points, count, &p);
    current[0] = p.x;
    current[1] = p.y;
}

// Fills first, then strokes, then adds the heads, so the outline lies over the interior. Each
// caller has tested strokingPen() beforehand, since the pen is dereferenced here without a check.
// A chain that does not fit returns false before anything is drawn or the current position
// changes.
bool DrawBezierShape(DeviceContext& dc, const Point* points, int count, bool fill, bool fromCurrent) {
    if (!ChainFits(points, count, fromCurrent)) return false;
    const Pen& pen = *dc.pen();
    const OutlineStyle style = OutlineStyleOf(dc);
    ChainArrows arrows = ArrowsOf(pen);
    // Kept apart from current, which the builders may advance, because the start arrowhead needs
    // the position from before the chain.
    const double start[2] = {dc.curX, dc.curY};
    double current[2] = {dc.curX, dc.curY};
    double* cur = fromCurrent ? current : nullptr;

    // The box serves only the brush and the shape transform. Without either it is not computed,
    // and m stays the identity.
    const bool needBounds = fill || ShapeTransformActive(dc);
    const ShapeBounds bounds = needBounds ? ChainBounds(dc, points, count, cur) : ShapeBounds{};
    agg::trans_affine m;
    if (ShapeTransformActive(dc))
        MakeShapeTransform(dc, m, bounds.left, bounds.top, bounds.right, bounds.bottom, /*snapHalf=*/false);

    agg::path_storage path;
    if (fill) {
        // Passing null is right here because fill is requested only for chains that bring their
        // own start point.
        BuildPlainChain(path, points, count, nullptr);
        agg::conv_curve<agg::path_storage> curve(path);
        agg::conv_transform<decltype(curve)> turned(curve, m);
        // The rasteriser closes the figure from the last point back to the first.
        dc.raster().rasterizer.AddPath(turned);
        dc.FillWithBrush(bounds.left, bounds.top, bounds.right, bounds.bottom, /*roundShape=*/false);
        // The same storage is used again for the outline, which would otherwise stroke the fill's
        // vertices too.
        path.remove_all();
    }
    if (arrows.any())
        BuildTrimmedBezierPath(path, {points, size_t(count)}, arrows.ends, cur);
    else
        BuildPlainChain(path, points, count, cur);
    // Only a continuing chain moves the current position; the other entry points leave it alone.
    if (fromCurrent) {
        dc.curX = current[0];
        dc.curY = current[1];
    }

    // Turns the cubic commands into line segments, which the stroker needs. The transform is
    // handed to AddStroke separately rather than applied to the path here.
    agg::conv_curve<agg::path_storage> curve(path);
    AddStroke(dc, curve, {.width = double(pen.width), .cap = PenCap(pen), .dashes = style.dashing()}, m);
    // The heads sit on the chain's original end points, not on the shortened path. Each direction
    // is the direction point less the tip: a tip at (10,10) with direction point (16,10) gives
    // (6,0), pointing back along the curve.
    const double first[2] = {fromCurrent ? start[0] : double(points[0].x),
                             fromCurrent ? start[1] : double(points[0].y)};
    const double last[2] = {double(points[count - 1].x), double(points[count - 1].y)};
    if (arrows.ends.start)
        DrawArrowHead(dc, arrows.start, m, arrows.ends.startDirection[0] - first[0],
                      arrows.ends.startDirection[1] - first[1], first[0], first[1]);
    if (arrows.ends.end)
        DrawArrowHead(dc, arrows.end, m, arrows.ends.endDirection[0] - last[0],
                      arrows.ends.endDirection[1] - last[1], last[0], last[1]);
    RenderPenColor(dc);
    return true;
}

}  // namespace

// While a path is being recorded the points are only stored, and neither pen nor brush is
// consulted. Otherwise a stroking pen draws the outline, with the interior if there is a brush;
// with a brush alone only the interior is painted, and with neither the result is false.
bool DeviceContext::PolyBezier(const Point* points, int count) {
    if (!hasTarget()) return false;
    if (inPath_) return path_.AddPoints(PathItemKind::Bezier, points, count);
    if (strokingPen())
        return DrawBezierShape(*this, points, count, fillingBrush() != nullptr, /*fromCurrent=*/false);
    return fillingBrush() && FillPolyBezier(points, count);
}

bool DeviceContext::FillPolyBezier(const Point* points, int count) {
    if (!hasTarget()) return false;
    if (inPath_) return path_.AddPoints(PathItemKind::Bezier, points, count);
    // The count must be checked before ChainBounds, which converts it to size_t; a negative count
    // would become a huge span.
    if (!fillingBrush() || !ChainFits(points, count, /*fromCurrent=*/false)) return false;
    const ShapeBounds bounds = ChainBounds(*this, points, count, nullptr);
    agg::trans_affine m;
    if (ShapeTransformActive(*this))
        MakeShapeTransform(*this, m, bounds.left, bounds.top, bounds.right, bounds.bottom,
                           /*snapHalf=*/false);
    agg::path_storage path;
    BuildPlainChain(path, points, count, nullptr);
    agg::conv_curve<agg::path_storage> curve(path);
    agg::conv_transform<decltype(curve)> turned(curve, m);
    raster().rasterizer.AddPath(turned);
    FillWithBrush(bounds.left, bounds.top, bounds.right, bounds.bottom, /*roundShape=*/false);
    return true;
}

// Draws the outline alone even when a filling brush is selected, and returns false without a
// stroking pen.
bool DeviceContext::FramePolyBezier(const Point* points, int count) {
    if (!hasTarget()) return false;
    if (inPath_) return path_.AddPoints(PathItemKind::Bezier, points, count);
    return strokingPen() && DrawBezierShape(*this, points, count, /*fill=*/false, /*fromCurrent=*/false);
}

// Recorded under its own item kind, since these points lack a start of their own. When drawn
// directly, the chain begins at the current position and then updates it.
bool DeviceContext::PolyBezierTo(const Point* points, int count) {
    if (!hasTarget()) return false;
    if (inPath_) return path_.AddPoints(PathItemKind::BezierTo, points, count);
    return strokingPen() && DrawBezierShape(*this, points, count, /*fill=*/false, /*fromCurrent=*/true);
}

}  // namespace kx
