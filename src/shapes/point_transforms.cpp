/*
 * Rotates, bounds, copies and converts lists of integer points for the shape drawing. The
 * functions share no state and can be called in any order. Differences and sums are formed in
 * double or 64 bits, because two int32 coordinates can lie further apart than int32 can hold.
 */
#include "shapes/point_transforms.h"

#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/heap.h"
#include "base/math.h"

namespace kx {

namespace {

// The drawing has always turned by a single-precision degree factor.

int32_t Add(double offset, int32_t origin) {
    // The offset becomes an integer before the origin is added, so rounding does not depend on
    // where the centre lies: -2.7 about 10 gives -2 + 10 = 8, not 7.
    return SaturateCast<int32_t>(static_cast<double>(SaturateCast<int32_t>(offset)) + origin);
}

// p + (q - p) / 2, the half truncated toward zero.
int32_t Midway(int32_t p, int32_t q) {
    // The result lies between p and q, so narrowing loses nothing: p = 5, q = 2 gives 5 - 1 = 4.
    return static_cast<int32_t>(p + (int64_t(q) - p) / 2);
}
Point Midway(Point p, Point q) {
    return {Midway(p.x, q.x), Midway(p.y, q.y)};
}

}  // namespace

Point RotatePointAbout(Point centre, Point point, int32_t degrees) {
    const double angle = static_cast<float>(degrees) * kRadiansPerDegreeFloat;
    const double s = MathSin(angle), c = MathCos(angle);
    const double dx = double(point.x) - centre.x, dy = double(point.y) - centre.y;
    return {Add(dx * c - dy * s, centre.x), Add(dx * s + dy * c, centre.y)};
}

void RotatePoints(Point centre, std::span<Point> points, int32_t degrees) {
    for (Point& p : points)
        p = RotatePointAbout(centre, p, degrees);
}

Rect BoundingBoxOfPoints(std::span<const Point> points) {
    if (points.empty()) return {0, 0, 0, 0};
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points.subspan(1))
        RectExtendToPoint(box, p.x, p.y);
    return box;
}

void HeapPointsFree::operator()(Point* points) const {
    // Pairs with TryMemAlloc in CopyToHeap; the block does not come from new[].
    MemFree(points);
}

HeapPoints CopyToHeap(std::span<const Point> points) {
    if (points.empty()) return nullptr;
    // A byte count that overflows is treated like a failed allocation.
    const std::optional<uint64_t> bytes = CheckedMul(points.size(), sizeof(Point));
    void* block = bytes ? TryMemAlloc(static_cast<size_t>(*bytes)) : nullptr;
    if (!block) return nullptr;
    std::memcpy(block, points.data(), static_cast<size_t>(*bytes));
    return HeapPoints(static_cast<Point*>(block));
}

Vector<Point> QuadraticToCubic(std::span<const Point> points) {
    Vector<Point> cubic;
    if (points.size() < 3) return cubic;
    // Six points give (6 - 1) / 2 = 2 pieces and 7 output points; the sixth is left out.
    const size_t pieces = (points.size() - 1) / 2;
    cubic.reserve(1 + 3 * pieces);
    Point start = points[0];
    cubic.push_back(start);
    for (size_t i = 0; i < pieces; ++i) {
        const Point control = points[1 + 2 * i], end = points[2 + 2 * i];
        // The inner controls lie halfway to the quadratic control: 0, 60, 120 becomes 0, 30, 90,
        // 120.
        cubic.push_back(Midway(start, control));
        cubic.push_back(Midway(control, end));
        cubic.push_back(end);
        start = end;
    }
    return cubic;
}

}  // namespace kx
