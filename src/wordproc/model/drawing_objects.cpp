/*
 * Mirrors, reshapes, lists and copies the geometry of lines, boxes, corner shapes, polylines and
 * arcs. A polyline stores its vertices relative to the frame, so moving one can resize the frame;
 * an arc stores two angles and derives its points from whatever rectangle it is given. Sums and
 * differences of polyline coordinates are taken in 64 bits and clamped, so extreme values saturate
 * instead of wrapping.
 */
#include "wordproc/model/drawing_objects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/checked.h"
#include "base/math.h"
#include "base/units.h"
#include "shapes/point_transforms.h"
#include "wordproc/model/frame_node.h"

namespace kx {

namespace {

constexpr int32_t kFullTurn = 360;
// The arc code's own single-precision two pi and its pi for the way back.
constexpr float kTwoPiSingle = 6.283184051513672f;
constexpr double kPiApprox = 3.14159;

int32_t Mod360(int32_t degrees) {
    // In C++ the remainder keeps the dividend's sign, hence the added turn: -90 gives -90, then
    // 270.
    return ((degrees % kFullTurn) + kFullTurn) % kFullTurn;
}
double Mod360(double degrees) {
    const double reduced = std::fmod(degrees, kFullTurn);
    return reduced < 0 ? reduced + kFullTurn : reduced;
}

}  // namespace

// Lines.

void LineObject::flipVertical(int32_t) {
    // Exchanging only the y values keeps the line's box: (0, 0)-(100, 40) becomes (0, 40)-(100,
    // 0).
    std::swap(start.y, end.y);
}

void LineObject::flipHorizontal(int32_t) {
    std::swap(start.x, end.x);
}

std::unique_ptr<DrawingObject> LineObject::clone() const {
    auto copy = std::make_unique<LineObject>();
    copy->setFrom(*this);
    return copy;
}

void LineObject::setFrom(const LineObject& other) {
    assign(other);
    start = other.start;
    end = other.end;
}

// Boxes and corner shapes.

std::unique_ptr<DrawingObject> BoxObject::clone() const {
    auto copy = std::make_unique<BoxObject>();
    copy->assign(*this);
    copy->value = value;
    return copy;
}

void CornerObject::flipVertical(int32_t) {
    static constexpr int32_t kMirrored[] = {3, 2, 1,
                                            0};  // top-left <-> bottom-left, top-right <-> bottom-right
    // A value outside 0 to 3 stays as it is, since it would index past the table.
    if (corner >= 0 && corner < 4) corner = kMirrored[corner];
}

void CornerObject::flipHorizontal(int32_t) {
    static constexpr int32_t kMirrored[] = {1, 0, 3, 2};
    if (corner >= 0 && corner < 4) corner = kMirrored[corner];
}

std::unique_ptr<DrawingObject> CornerObject::clone() const {
    auto copy = std::make_unique<CornerObject>();
    copy->assign(*this);
    copy->corner = corner;
    return copy;
}

// Polylines.

void PolylineObject::flipVertical(int32_t axis) {
    // With axis 100 the mirror line is at 50, so y 30 becomes 70.
    for (Point& p : pointData)
        p.y = ClampToInt32(int64_t(axis) - p.y);
}

void PolylineObject::flipHorizontal(int32_t axis) {
    for (Point& p : pointData)
        p.x = ClampToInt32(int64_t(axis) - p.x);
}

void PolylineObject::setPoint(FrameNode& frame, int32_t x, int32_t y, int32_t which) {
    if (which < 0 || size_t(which) >= pointData.size()) return;
    const Rect old = frame.rect;
    pointData[which] = {ClampToInt32(int64_t(x) - old.left), ClampToInt32(int64_t(y) - old.top)};
    const Rect box = BoundingBoxOfPoints(pointData);
    for (Point& p : pointData)
        p = {ClampToInt32(int64_t(p.x) - box.left), ClampToInt32(int64_t(p.y) - box.top)};
    // The box is still relative to the old origin, so that origin is added back. With the frame's
    // left at 1000 and vertices at x 0 and 200, moving the first to page x 900 stores -100; the
    // vertices shift to 0 and 300 and the frame spans 900 to 1200, which leaves the second vertex
    // at page x 1200.
    frame.setRect(ClampToInt32(int64_t(box.left) + old.left), ClampToInt32(int64_t(box.top) + old.top),
                  ClampToInt32(int64_t(box.right) + old.left), ClampToInt32(int64_t(box.bottom) + old.top),
                  false);
}

Vector<Point> PolylineObject::points(const Rect&) const {
    return pointData;
}

Vector<Point> PolylineObject::pointsInRect(const Rect& rect) const {
    Vector<Point> out;
    if (pointData.empty()) return out;
    const Rect box = BoundingBoxOfPoints(pointData);
    const int32_t bw = ClampToInt32(int64_t(box.right) - box.left);
    const int32_t bh = ClampToInt32(int64_t(box.bottom) - box.top);
    const int32_t w = ClampToInt32(int64_t(rect.right) - rect.left);
    const int32_t h = ClampToInt32(int64_t(rect.bottom) - rect.top);
    // Coordinates are scaled without subtracting the box's left or top, so the points are expected
    // to start at (0, 0), as setPoint leaves them. With a box 200 wide and a target 100 wide at
    // left 1000, x 50 becomes 1025.
    auto scale = [](int32_t v, int32_t to, int32_t from, int32_t origin) {
        // Along an axis without extent there is nothing to scale: the points sit at the edge.
        const int32_t scaled = from == 0 ? 0 : MulDivRoundWide(v, to, from);
        return ClampToInt32(int64_t(scaled) + origin);
    };
    out.reserve(pointData.size() + 1);
    for (const Point& p : pointData)
        out.push_back({scale(p.x, w, bw, rect.left), scale(p.y, h, bh, rect.top)});
    // Three points come out as four either way: a, b, c, a when closed and a, b, c, c when open.
    constexpr size_t kOpenTriangle = 3;
    if (closed)
        out.push_back(out.front());
    else if (pointData.size() == kOpenTriangle)
        out.push_back(out.back());
    return out;
}

std::unique_ptr<DrawingObject> PolylineObject::clone() const {
    // Own members are copied one by one, so a member added to PolylineObject needs its line here
    // too.
    auto copy = std::make_unique<PolylineObject>();
    copy->assign(*this);
    copy->pointData = pointData;
    copy->closed = closed;
    copy->extraByte = extraByte;
    copy->extent = extent;
    copy->segments = segments;
    return copy;
}

// Arcs.

Point EllipsePoint(const Rect& rect, double angle) {
    const float radians = float(angle) / 360.0f * kTwoPiSingle;
    const int32_t w = ClampToInt32(int64_t(rect.right) - rect.left);
    const int32_t h = ClampToInt32(int64_t(rect.bottom) - rect.top);
    const float dx = float(w) * 0.5f * float(MathCos(radians));
    const float dy = float(h) * 0.5f * float(MathSin(radians));
    // The sine is subtracted because y grows downwards: in a 200 by 100 rectangle at the origin, 0
    // degrees gives (200, 50) and 90 degrees (100, 0). An odd size is halved down for the centre
    // but not for the radius.
    return {ClampToInt32(int64_t(w / 2) + rect.left + SaturateCast<int32_t>(dx)),
            ClampToInt32(int64_t(h / 2) + rect.top - SaturateCast<int32_t>(dy))};
}

void ArcObject::flipVertical(int32_t) {
    const double s = startAngle, e = endAngle;
    // Mirroring negates the angles and reverses the sweep, so start and end also trade places to
    // keep it counter-clockwise: 30 to 90 becomes 270 to 330.
    startAngle = kFullTurn - e;
    endAngle = kFullTurn - s;
}

void ArcObject::flipHorizontal(int32_t) {
    const double s = startAngle, e = endAngle;
    // The mirror of an angle is 180 minus it; 540 adds a full turn. 30 to 90 becomes 90 to 150.
    startAngle = Mod360(540 - e);
    endAngle = Mod360(540 - s);
}

void ArcObject::setPoint(FrameNode& frame, int32_t x, int32_t y, int32_t which) {
    if (which != 0 && which != 2) return;
    const Rect& r = frame.rect;
    const double cx = (int64_t(r.right) - r.left) / 2 + double(r.left);
    const double cy = (int64_t(r.bottom) - r.top) / 2 + double(r.top);
    // atan2 with x first measures clockwise from 12 o'clock; subtracting from 90 turns that into
    // the counter-clockwise angle from 3 o'clock, and the extra 360 keeps it positive. A point
    // straight above the centre gives 450, stored as 90. Angles set here are whole degrees.
    const int32_t degrees = SaturateCast<int32_t>(450 - MathAtan2(x - cx, cy - y) * 180 / kPiApprox);
    (which == 0 ? startAngle : endAngle) = Mod360(degrees);
}

Vector<Point> ArcObject::points(const Rect& frame) const {
    Point start = EllipsePoint(frame, startAngle), end = EllipsePoint(frame, endAngle);
    const Point centre{ClampToInt32((int64_t(frame.right) - frame.left) / 2),
                       ClampToInt32((int64_t(frame.bottom) - frame.top) / 2)};
    // EllipsePoint answers in the rectangle's coordinates, while the centre above is already
    // relative to its corner, so only the two ends are shifted.
    PointOffset(start, -frame.left, -frame.top);
    PointOffset(end, -frame.left, -frame.top);
    return Vector<Point>{start, centre, end};
}

std::unique_ptr<DrawingObject> ArcObject::clone() const {
    auto copy = std::make_unique<ArcObject>();
    copy->assign(*this);
    copy->startAngle = startAngle;
    copy->endAngle = endAngle;
    return copy;
}

}  // namespace kx
