// Elliptic arcs, pies and arcs joined to the current point. Angles are degrees from 3 o'clock,
// counterclockwise on screen; the context's arc direction 1 runs the figure counterclockwise from
// the start angle to the end angle, any other value clockwise.
#include <agg_conv_transform.h>

#include "base/math.h"
#include "base/units.h"
#include "graphics/arc_path.h"
#include "graphics/line_drawing.h"
#include "graphics/shape_outline.h"

namespace kx {

namespace {

// Draws, fills or records arcs and pies given by a bounding rectangle and two angles. The
// DeviceContext methods pack their arguments into an ArcShape and pass it to FillArcShape or
// DrawArcWithTools, which return early without a target and hand the shape to the recorded path
// while one is open. Otherwise an ArcPath generates the vertices, which go through one transform
// to the rasteriser. That path is shared, mutable state: bounds and fill need the whole arc, so
// they come before arrowheads shorten it, and the stroke comes last.
constexpr uint8_t kCounterclockwise = 1;

// Passed by value, so putting the rectangle's corners in order changes only the callee's copy.
// Angles stay in the caller's degrees until MakeArcPath converts them.
struct ArcShape {
    int32_t left, top, right, bottom;
    float start, end;
    ArcKind kind;
};

// Negating the angles turns the counterclockwise convention into y-down coordinates: 90 degrees
// becomes -pi/2, whose sine puts the point at cy - ry, the top. With direction 1, 0 to 90 runs
// from 0 down to -pi/2, a quarter turn; with any other value a whole turn is added to the end,
// giving 0 to 3pi/2, the other three quarters.
ArcPath MakeArcPath(const DeviceContext& dc, const ArcShape& s, double rx, double ry) {
    // Widened to double before subtracting, since the width of a rectangle spanning most of the
    // int32 range would overflow. Left 10 and right 30 give centre 20 and radius 10.
    const double cx = s.left + (double(s.right) - s.left) * 0.5,
                 cy = s.top + (double(s.bottom) - s.top) * 0.5;
    // The generator turns with increasing angles on the y-down target: clockwise on screen.
    ArcPath arc(cx, cy, rx, ry, -DegreesToRadians(double(s.start)), -DegreesToRadians(double(s.end)),
                /*ccw=*/dc.arcDirection != kCounterclockwise);
    // For a pie the vertex walk starts at the centre and returns to it after the end point, so the
    // stroke includes both straight sides.
    arc.SetPie(s.kind == ArcKind::Pie);
    return arc;
}

double RadiusX(const ArcShape& s) {
    return (double(s.right) - s.left) * 0.5;
}
double RadiusY(const ArcShape& s) {
    return (double(s.bottom) - s.top) * 0.5;
}

// A reference rectangle set on the context replaces the figure's own box for both the brush and
// the transform. Otherwise the box covers the generated vertices, including a pie's centre or the
// line from the current point, cut to whole units.
ShapeBounds ArcBounds(const DeviceContext& dc, ArcPath& arc) {
    if (const Rect* ref = dc.fillRefRect())
        return {double(ref->left), double(ref->top), double(ref->right), double(ref->bottom)};
    int32_t l, t, r, b;
    arc.GetBounds(&l, &t, &r, &b);
    return {double(l), double(t), double(r), double(b)};
}

agg::trans_affine ArcTransform(const DeviceContext& dc, const ShapeBounds& b) {
    // Default construction gives the identity, which is what remains when no shape transform is
    // active.
    agg::trans_affine m;
    if (ShapeTransformActive(dc))
        MakeShapeTransform(dc, m, b.left, b.top, b.right, b.bottom, /*snapHalf=*/false);
    return m;
}

// An ArcPath in the protocol of the stroke converters.
class ArcSource {
  public:
    // Only a reference is held, and the walk position lives in the ArcPath itself. The path must
    // outlive this adapter, and two adapters on one path would disturb each other.
    explicit ArcSource(ArcPath& arc) : arc_(arc) {}
    void rewind(unsigned id) { arc_.Rewind(id); }
    unsigned vertex(double* x, double* y) { return arc_.Vertex(x, y); }

  private:
    ArcPath& arc_;
};

void AddArcFill(DeviceContext& dc, ArcPath& arc, const ShapeBounds& bounds, const agg::trans_affine& m) {
    agg::trans_affine matrix = m;
    ArcSource source(arc);
    // The converter refers to the source and the matrix rather than copying them, so both locals
    // must stay alive until AddPath has read the vertices.
    agg::conv_transform<ArcSource> turned(source, matrix);
    // The rasteriser closes the figure: the chord region of an arc, the sector of a pie.
    dc.raster().rasterizer.AddPath(turned);
    dc.FillWithBrush(bounds.left, bounds.top, bounds.right, bounds.bottom, /*roundShape=*/true);
}

// Shortens the arc for its arrowheads and adds them. Returns false when nothing of the arc is left
// to stroke (the arrowheads, and any straight remainder, are drawn already).
bool TrimAndAddArrows(DeviceContext& dc, ArcPath& arc, const agg::trans_affine& m) {
    const Pen& pen = *dc.pen();
    const ArrowHead end = EndArrowOf(pen), start = StartArrowOf(pen);
    if (!end.present() && !start.present()) return true;
    const ArrowPenSize size = ArrowSizeOf(pen);
    ArrowTrim endTrim, startTrim;
    if (end.present()) {
        const ArrowMeasures e = ArrowMetrics(size, end);
        endTrim.trimLength = e.trim;
        endTrim.directionLength = e.directionLength;
    }
    if (start.present()) {
        const ArrowMeasures s = ArrowMetrics(size, start);
        startTrim.trimLength = s.trim;
        startTrim.directionLength = s.directionLength;
    }
    // The trims carry lengths in and bring tips, direction points and new angles back. A null
    // pointer leaves that end uncut.
    const ArcTrimResult result =
        arc.TrimForArrows(end.present() ? &endTrim : nullptr, start.present() ? &startTrim : nullptr);
    if (start.present())
        DrawArrowHead(dc, start, m, startTrim.directionX - startTrim.tipX,
                      startTrim.directionY - startTrim.tipY, startTrim.tipX, startTrim.tipY);
    if (end.present())
        DrawArrowHead(dc, end, m, endTrim.directionX - endTrim.tipX, endTrim.directionY - endTrim.tipY,
                      endTrim.tipX, endTrim.tipY);
    switch (result) {
        case ArcTrimResult::ArcRemains:
            // SetAngles normalises again and would add a whole turn if the cuts had crossed.
            // ArcRemains rules that out: it is returned only while the new start still precedes
            // the new end in the drawing direction.
            arc.SetAngles(startTrim.trimmed ? startTrim.newAngle : arc.startAngle(),
                          endTrim.trimmed ? endTrim.newAngle : arc.endAngle());
            return true;
        case ArcTrimResult::SegmentOnly: {
            // What is left of the line to the current point, painted with the arrowheads.
            double from[2], to[2];
            arc.RemainingSegment(&from[0], &from[1], &to[0], &to[1]);
            StrokeLine(dc, from, to, nullptr, nullptr);
            return false;
        }
        case ArcTrimResult::Nothing:
            // The arrowheads still mark the ends of a figure too short to show.
            RenderPenColor(dc);
            return false;
    }
    return false;
}

void DrawArcShape(DeviceContext& dc, ArcShape s, bool fill) {
    NormalizeRectCoords(s.left, s.top, s.right, s.bottom);
    const OutlineStyle style = OutlineStyleOf(dc);
    const Pen& pen = *dc.pen();
    ArcPath arc = MakeArcPath(dc, s, RadiusX(s), RadiusY(s));
    // Also moves the context's current point to the arc's end, unless the shape has non-finite
    // values. It precedes ArcBounds so that the box takes in the joining line.
    if (s.kind == ArcKind::ArcFromCurrent) arc.StartFromPoint(&dc.curX, &dc.curY);
    CompoundEllipseStroke outlines[3];
    // Parallel outlines apply only to plain arcs; a count of zero, as for pies and joined arcs,
    // falls back to the single stroke below.
    const int outlineCount = s.kind == ArcKind::Arc && style.lineStyle != kSingleLine
                                 ? CompoundEllipseStrokes(pen, RadiusX(s), RadiusY(s), outlines)
                                 : 0;
    const ShapeBounds bounds = ArcBounds(dc, arc);
    const agg::trans_affine m = ArcTransform(dc, bounds);

    // Filled before trimming, so the brush covers the full figure even where an arrowhead shortens
    // the outline.
    if (fill && s.kind != ArcKind::ArcFromCurrent) AddArcFill(dc, arc, bounds, m);
    // A pie has no open ends and gets no arrowheads. On false, the painting is already finished.
    if (s.kind != ArcKind::Pie && !TrimAndAddArrows(dc, arc, m)) return;

    if (outlineCount == 0) {
        ArcSource source(arc);
        AddStroke(dc, source, {.width = double(pen.width), .cap = PenCap(pen), .dashes = style.dashing()}, m);
    }
    for (int i = 0; i < outlineCount; ++i) {
        const CompoundEllipseStroke& o = outlines[i];
        ArcPath part = MakeArcPath(dc, s, o.rx, o.ry);
        // Takes over the main arc's angles, already in radians and possibly trimmed, so the
        // parallel lines stop at the same angles as the arc cut for its arrowheads.
        part.SetAngles(arc.startAngle(), arc.endAngle());
        ArcSource source(part);
        AddStroke(dc, source, {.width = o.width, .dashes = style.dashing(), .dashScale = o.dashScale}, m);
    }
    RenderPenColor(dc);
}

void FillArcShape(DeviceContext& dc, ArcShape s) {
    if (!dc.hasTarget()) return;
    NormalizeRectCoords(s.left, s.top, s.right, s.bottom);
    // Recording comes before the brush test, so the shape is stored whether or not a brush would
    // fill it.
    if (dc.inPath()) {
        dc.recordedPath().AddArc(s.left, s.top, s.right, s.bottom, s.start, s.end, s.kind, dc.arcDirection);
        return;
    }
    if (!dc.fillingBrush()) return;
    ArcPath arc = MakeArcPath(dc, s, RadiusX(s), RadiusY(s));
    const ShapeBounds bounds = ArcBounds(dc, arc);
    AddArcFill(dc, arc, bounds, ArcTransform(dc, bounds));
}

// The forms that outline with the pen and, for the plain forms, fill with the brush.
void DrawArcWithTools(DeviceContext& dc, ArcShape s, bool withBrush) {
    if (!dc.hasTarget()) return;
    NormalizeRectCoords(s.left, s.top, s.right, s.bottom);
    if (dc.inPath()) {
        dc.recordedPath().AddArc(s.left, s.top, s.right, s.bottom, s.start, s.end, s.kind, dc.arcDirection);
        return;
    }
    // With a pen, DrawArcShape does both fill and outline from one path and transform; without
    // one, only the fill is left to do.
    if (dc.strokingPen())
        DrawArcShape(dc, s, withBrush && dc.fillingBrush() != nullptr);
    else if (withBrush && dc.fillingBrush())
        FillArcShape(dc, s);
}

}  // namespace

void DeviceContext::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                        float endAngle) {
    DrawArcWithTools(*this, {left, top, right, bottom, startAngle, endAngle, ArcKind::Arc},
                     /*withBrush=*/true);
}

void DeviceContext::FillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                            float endAngle) {
    FillArcShape(*this, {left, top, right, bottom, startAngle, endAngle, ArcKind::Arc});
}

void DeviceContext::FrameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                             float endAngle) {
    DrawArcWithTools(*this, {left, top, right, bottom, startAngle, endAngle, ArcKind::Arc},
                     /*withBrush=*/false);
}

// Never fills, and unlike the other forms it reads and updates the current point when drawn.
void DeviceContext::ArcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                          float endAngle) {
    DrawArcWithTools(*this, {left, top, right, bottom, startAngle, endAngle, ArcKind::ArcFromCurrent},
                     /*withBrush=*/false);
}

void DeviceContext::Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                        float endAngle) {
    DrawArcWithTools(*this, {left, top, right, bottom, startAngle, endAngle, ArcKind::Pie},
                     /*withBrush=*/true);
}

void DeviceContext::FillPie(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                            float endAngle) {
    FillArcShape(*this, {left, top, right, bottom, startAngle, endAngle, ArcKind::Pie});
}

void DeviceContext::FramePie(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                             float endAngle) {
    DrawArcWithTools(*this, {left, top, right, bottom, startAngle, endAngle, ArcKind::Pie},
                     /*withBrush=*/false);
}

}  // namespace kx
