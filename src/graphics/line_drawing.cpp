#include "graphics/line_drawing.h"

#include <agg_path_storage.h>

#include <cmath>

#include "base/math.h"
#include "graphics/segment_clip.h"
#include "graphics/stroke_render.h"
#include "graphics/trimmed_path.h"

namespace kx {

namespace {

enum CompoundStyle : int32_t {
    kSingle = 1,
    kDouble = 2,
    kThickThin = 3,
    kThinThick = 4,
    kTriple = 5,
};

// Offsets and widths of the sub-lines, in effective widths.
struct SubLineShape {
    double offset, width;
};

bool FlipsVertically(uint8_t flipMode) {
    return flipMode == kFlipVertical || flipMode == kFlipBoth;
}

// The part of a-b inside the box; false when none of it is.
bool ClipSegment(double a[2], double b[2], const double box[4]) {
    double t0, t1;
    if (!ClipSegmentRange(a[0], a[1], b[0], b[1], box, t0, t1) || !(t0 <= t1)) return false;
    const double ax = a[0], ay = a[1], dx = b[0] - ax, dy = b[1] - ay;
    a[0] = ax + dx * t0;
    a[1] = ay + dy * t0;
    b[0] = ax + dx * t1;
    b[1] = ay + dy * t1;
    return true;
}

// The single stroke of a segment. A solid one is first cut to what can be seen, so that the
// rasteriser never meets the far ends of a huge line; a dashed one is cut by the dasher, which keeps
// the pattern's phase.
void AddSegmentStroke(DeviceContext& dc, double a[2], double b[2], const StrokeSpec& spec,
                      const agg::trans_affine& m) {
    if (!spec.dashes) {
        double box[4];
        VisibleStrokeBox(dc, m, spec.width, box);
        if (!ClipSegment(a, b, box)) return;
    }
    agg::path_storage path;
    path.move_to(a[0], a[1]);
    path.line_to(b[0], b[1]);
    AddStroke(dc, path, spec, m);
}

void AddCompoundStrokes(DeviceContext& dc, int32_t lineStyle, const CompoundSubLine* lines,
                        const DashArray* dashes, const agg::trans_affine& m) {
    auto strokeOf = [&](std::initializer_list<int> which, double width) {
        agg::path_storage path;
        double box[4];
        VisibleStrokeBox(dc, m, width, box);
        for (int i : which) {
            double a[2] = {lines[i].x0, lines[i].y0}, b[2] = {lines[i].x1, lines[i].y1};
            // Solid sub-lines are cut to what can be seen, as single lines are.
            if (!dashes && !ClipSegment(a, b, box)) continue;
            path.move_to(a[0], a[1]);
            path.line_to(b[0], b[1]);
        }
        AddStroke(dc, path, StrokeSpec{.width = width, .cap = agg::butt_cap, .dashes = dashes}, m);
    };
    switch (lineStyle) {
        case kDouble:
            strokeOf({0, 1}, lines[0].width);
            break;
        case kThickThin:
        case kThinThick:
            strokeOf({0}, lines[0].width);
            strokeOf({1}, lines[1].width);
            break;
        case kTriple:
            strokeOf({0, 2}, lines[0].width);
            strokeOf({1}, lines[1].width);
            break;
        default:
            break;
    }
}

}  // namespace

int CompoundLineStrokes(const Pen& pen, uint8_t flipMode, double x0, double y0, double x1, double y1,
                        CompoundSubLine out[3]) {
    static constexpr SubLineShape kDoubleLines[] = {{1.0 / 3, 1.0 / 3}, {-1.0 / 3, 1.0 / 3}};
    static constexpr SubLineShape kThickThinLines[] = {{3.0 / 8, 1.0 / 4}, {-1.0 / 4, 1.0 / 2}};
    static constexpr SubLineShape kThinThickLines[] = {{1.0 / 4, 1.0 / 2}, {-3.0 / 8, 1.0 / 4}};
    static constexpr SubLineShape kTripleLines[] = {{1.0 / 2, 1.0 / 6}, {0, 1.0 / 3}, {-1.0 / 2, 1.0 / 6}};
    std::span<const SubLineShape> shapes;
    switch (pen.lineStyle) {
        case kDouble:
            shapes = kDoubleLines;
            break;
        case kThickThin:
            shapes = FlipsVertically(flipMode) ? std::span(kThinThickLines) : std::span(kThickThinLines);
            break;
        case kThinThick:
            shapes = FlipsVertically(flipMode) ? std::span(kThickThinLines) : std::span(kThinThickLines);
            break;
        case kTriple:
            shapes = kTripleLines;
            break;
        default:
            return 0;
    }
    const double w = pen.effectiveWidth;
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = MathSqrt(dx * dx + dy * dy);
    if (!(length > 0)) return 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const double o = shapes[i].offset * w;
        const double sx = x0 - dy * o / length, sy = y0 + dx * o / length;
        out[i] = {sx, sy, sx + dx, sy + dy, shapes[i].width * w};
    }
    return int(shapes.size());
}

void StrokeLine(DeviceContext& dc, const double from[2], const double to[2], const ArrowHead* endArrow,
                const ArrowHead* startArrow) {
    const Pen& pen = *dc.pen();
    const ArrowPenSize size = ArrowSizeOf(pen);
    double startTrim = startArrow ? ArrowMetrics(size, *startArrow).trim : 0;
    double endTrim = endArrow ? ArrowMetrics(size, *endArrow).trim : 0;

    agg::trans_affine m;
    if (ShapeTransformActive(dc))
        MakeReferenceTransform(dc, m, from[0], from[1], to[0], to[1], /*snapHalf=*/true);

    double a[2], b[2];
    if (TrimLine(from, to, &startTrim, &endTrim, a, b) != 0) {
        DashArray dashes;
        const DashArray* dashing = PenDashes(dc, dashes) ? &dashes : nullptr;
        CompoundSubLine lines[3];
        const int32_t lineStyle = dc.quickDraw ? kSingle : pen.lineStyle;
        const int count =
            lineStyle == kSingle ? 0 : CompoundLineStrokes(pen, dc.flipMode, a[0], a[1], b[0], b[1], lines);
        if (count > 0) {
            AddCompoundStrokes(dc, lineStyle, lines, dashing, m);
        } else if (lineStyle == kSingle || !(a[0] == b[0] && a[1] == b[1])) {
            AddSegmentStroke(dc, a, b, {.width = double(pen.width), .cap = PenCap(pen), .dashes = dashing},
                             m);
        }
    }
    if (endArrow) DrawArrowHead(dc, *endArrow, m, from[0] - to[0], from[1] - to[1], to[0], to[1]);
    if (startArrow) DrawArrowHead(dc, *startArrow, m, to[0] - from[0], to[1] - from[1], from[0], from[1]);
    RenderStroke(dc);
}

namespace {

struct PolylineArrows {
    ArrowHead end, start;
    ArrowTrimLengths endLengths, startLengths;
    bool hasEnd = false, hasStart = false;
};

PolylineArrows ArrowsOf(const Pen& pen) {
    PolylineArrows arrows;
    const ArrowPenSize size = ArrowSizeOf(pen);
    arrows.end = EndArrowOf(pen);
    arrows.start = StartArrowOf(pen);
    arrows.hasEnd = arrows.end.present();
    arrows.hasStart = arrows.start.present();
    if (arrows.hasEnd) arrows.endLengths = TrimLengthsOf(ArrowMetrics(size, arrows.end));
    if (arrows.hasStart) arrows.startLengths = TrimLengthsOf(ArrowMetrics(size, arrows.start));
    return arrows;
}

// The stroke of a point list and its arrowheads; `current` makes it start at the current point.
void StrokePointList(DeviceContext& dc, const Point* points, int count, bool closed, bool withArrows,
                     double* current) {
    const Pen& pen = *dc.pen();
    PolylineArrows arrows;
    if (withArrows) arrows = ArrowsOf(pen);
    TrimmedEnds ends;
    if (arrows.hasEnd) ends.end = &arrows.endLengths;
    if (arrows.hasStart) ends.start = &arrows.startLengths;
    const double firstTip[2] = {current ? (current[0] == 0 ? 1.0 : current[0]) : NudgeZero(points[0].x),
                                current ? (current[1] == 0 ? 1.0 : current[1]) : NudgeZero(points[0].y)};
    const double lastTip[2] = {double(NudgeZero(points[count - 1].x)),
                               double(NudgeZero(points[count - 1].y))};

    const bool transform = ShapeTransformActive(dc);
    Rect bounds{};
    agg::path_storage path;
    const bool built = BuildTrimmedPolylinePath(path, transform && !dc.fillRefRect() ? &bounds : nullptr,
                                                {points, size_t(count)}, ends, current);
    if (closed) path.close_polygon();
    agg::trans_affine m;
    if (transform)
        MakeReferenceTransform(dc, m, bounds.left, bounds.top, bounds.right, bounds.bottom,
                               /*snapHalf=*/true);
    if (built) {
        DashArray dashes;
        AddStroke(dc, path,
                  {.width = double(pen.width),
                   .cap = PenCap(pen),
                   .dashes = PenDashes(dc, dashes) ? &dashes : nullptr},
                  m);
    }
    if (arrows.hasEnd)
        DrawArrowHead(dc, arrows.end, m, ends.endDirection[0] - lastTip[0], ends.endDirection[1] - lastTip[1],
                      lastTip[0], lastTip[1]);
    if (arrows.hasStart)
        DrawArrowHead(dc, arrows.start, m, ends.startDirection[0] - firstTip[0],
                      ends.startDirection[1] - firstTip[1], firstTip[0], firstTip[1]);
}

}  // namespace

bool StrokePolyline(DeviceContext& dc, const Point* points, int count, bool closed) {
    if (count < 2 || !points) return false;
    if (dc.inPath())
        return closed ? dc.recordedPath().AddPolygon(points, count)
                      : dc.recordedPath().AddPolyline(points, count);
    if (!dc.strokingPen()) return false;
    if (count == 2) {
        const double savedX = dc.curX, savedY = dc.curY;
        dc.curX = points[0].x;
        dc.curY = points[0].y;
        dc.LineTo(points[1].x, points[1].y);
        dc.curX = savedX;
        dc.curY = savedY;
        return true;
    }
    StrokePointList(dc, points, count, closed, /*withArrows=*/!closed, nullptr);
    RenderStroke(dc);
    return true;
}

void DeviceContext::MoveTo(double x, double y) {
    if (inPath_) {
        if (hasTarget()) path_.AddMoveTo(x, y);
        return;
    }
    curX = x;
    curY = y;
}

void DeviceContext::LineTo(double x, double y) {
    if (!hasTarget()) return;
    if (inPath_) {
        path_.AddPoint(x, y);
        return;
    }
    if (x == curX && y == curY) return;
    const PatternPen* pen = strokingPen();
    if (!pen) return;
    const ArrowHead end = EndArrowOf(*pen), start = StartArrowOf(*pen);
    const double from[2] = {curX, curY}, to[2] = {x, y};
    StrokeLine(*this, from, to, end.present() ? &end : nullptr, start.present() ? &start : nullptr);
    curX = x;
    curY = y;
}

bool DeviceContext::Polyline(const Point* points, int count) {
    return hasTarget() && StrokePolyline(*this, points, count, /*closed=*/false);
}

bool DeviceContext::FramePolygon(const Point* points, int count) {
    return hasTarget() && StrokePolyline(*this, points, count, /*closed=*/true);
}

bool DeviceContext::PolylineTo(const Point* points, int count) {
    if (count <= 0 || !points || !hasTarget()) return false;
    if (count == 1) {
        LineTo(points[0].x, points[0].y);
        return true;
    }
    if (inPath_) return path_.AddPolylineTo(points, count);
    if (!strokingPen()) return false;
    double current[2] = {curX, curY};
    StrokePointList(*this, points, count, /*closed=*/false, /*withArrows=*/true, current);
    curX = current[0];
    curY = current[1];
    // Painted in the pen's colour: a pen's pattern is not used here.
    RenderPenColor(*this);
    return true;
}

}  // namespace kx
