// The outline that a word-processing shape keeps in its 1000 x 1000 box: runs of point records in
// building order. Only the bounds calculation reads them here; the page geometry draws the shapes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

// The side of the box that shape outlines and text rectangles are written in.
inline constexpr int32_t kShapeBoxSide = 1000;
inline constexpr Rect kShapeBox{0, 0, kShapeBoxSide, kShapeBoxSide};

enum class PathPointKind : uint8_t {
    Next = 0,         // a further point, or a data record of the arc or curve before it
    FigurePoint = 1,  // a point of the figure
    LineTo = 2,
    SpanRecord = 8,  // known to the bounds only: its point and its point plus the next record
    EllipseArc = 9,  // top-left of the arc's ellipse box; then its size, then start and end angles
    EllipseArcAlt = 10,
    CurveFrom = 11,   // a cubic curve from here; then two control points and the end point
    WideRecord = 12,  // known to the bounds only
    FigureStart = 13,
    CloseFigure = 16,
    FigureEnd = 14,
    FigureSecond = 15,
    PolygonStart = 6,
};

struct ShapePathPoint {
    double x = 0.0, y = 0.0;  // box units, y down
    PathPointKind kind = PathPointKind::Next;
};

class ShapePathRun : public HeapObject {
  public:
    ShapePathRun(size_t count, uint8_t flag1, uint8_t flag2) : points(count), flag1(flag1), flag2(flag2) {}

    // Stores point i; an index past the run is ignored.
    void SetPoint(size_t i, const ShapePathPoint& point) {
        if (i < points.size()) points[i] = point;
    }

    Vector<ShapePathPoint> points;
    uint8_t flag1, flag2;
};

// The points of the ellipse inscribed in (x, y, w, h) at the start angle and, when endOut is given,
// the end angle: degrees counter-clockwise from 3 o'clock, rounded to whole units.
void ShapeArcEndPoints(double x, double y, double w, double h, float startAngle, Point& startOut,
                       float endAngle, Point* endOut);
// One point of the same ellipse.
Point ShapeArcPoint(double x, double y, double w, double h, float angle);

}  // namespace kx
