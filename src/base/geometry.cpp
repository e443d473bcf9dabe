/*
 * Does the arithmetic of integer points and of rectangles with inclusive edges, without any shared
 * state. Sums and differences are widened to 64 bits and clamped back, so they stop at the 32-bit
 * limits instead of wrapping. The functions built on minimum and maximum treat kEmptyMark as an
 * ordinary number, so a caller that may hold an empty rectangle has to test for it.
 */
#include "base/geometry.h"

#include <algorithm>
#include <limits>

#include "base/checked.h"

namespace kx {
namespace {

int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t AddSat(int32_t a, int32_t b) {
    return Saturate(int64_t{a} + b);
}
int32_t SubSat(int32_t a, int32_t b) {
    return Saturate(int64_t{a} - b);
}

// Counts both end coordinates: 0 to 9 gives 10, 9 to 0 gives -10 and 5 to 5 gives 1. The result is
// never 0, which leaves 0 free to mean an empty mark.
int32_t Extent(int32_t from, int32_t to) {
    const int64_t d = int64_t{to} - from;
    return Saturate(d >= 0 ? d + 1 : d - 1);
}

// Halving the difference rounds toward `from`: 0 to 9 gives 4, while 9 to 0 gives 5.
int32_t Middle(int32_t from, int32_t to) {
    return Saturate(from + (int64_t{to} - from) / 2);
}

// One axis of RectRemainder: [aLow, aHigh] against b's [bLow, bHigh]; writes the uncovered span.
bool RemainderOnAxis(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh, int32_t& low, int32_t& high) {
    // b covers the low end of a: 0 to 100 against 0 to 40 leaves 40 to 100.
    if (aLow >= bLow && bLow <= bHigh && bHigh <= aHigh) {
        low = bHigh;  // the part past b
        high = aHigh;
        return true;
    }
    // What passes here has b covering the high end: 0 to 100 against 60 to 200 leaves 0 to 60.
    // With b at 40 to 60 two pieces would remain, which one span cannot hold, so the answer is
    // false.
    if (aLow > bLow || aHigh < bLow || aHigh > bHigh) return false;
    low = aLow;  // the part before b
    high = bLow;
    return true;
}

}  // namespace

void PointAdd(Point& p, const Point& other) {
    p = {AddSat(p.x, other.x), AddSat(p.y, other.y)};
}
void PointSubtract(Point& p, const Point& other) {
    p = {SubSat(p.x, other.x), SubSat(p.y, other.y)};
}
void PointOffset(Point& p, int32_t dx, int32_t dy) {
    p = {AddSat(p.x, dx), AddSat(p.y, dy)};
}

Point PointFromDoubles(double x, double y) {
    return {SaturateCast<int32_t>(x), SaturateCast<int32_t>(y)};
}

Point PointFromPacked(uint32_t v) {
    // The casts to 16 bits restore the sign: 0xFFFF0005 gives x 5 and y -1.
    return {static_cast<int16_t>(v & 0xFFFF), static_cast<int16_t>(v >> 16)};
}

int32_t RectWidth(const Rect& r) {
    // Each axis looks at its own mark only, so a rectangle with just its right edge marked has
    // width 0 but still a height.
    return r.right == kEmptyMark ? 0 : Extent(r.left, r.right);
}
int32_t RectHeight(const Rect& r) {
    return r.bottom == kEmptyMark ? 0 : Extent(r.top, r.bottom);
}

Point RectCenter(const Rect& r) {
    if (RectIsEmpty(r)) return {r.left, r.top};
    return {Middle(r.left, r.right), Middle(r.top, r.bottom)};
}

Point RectLeftMid(const Rect& r) {
    if (RectIsEmpty(r)) return {r.left, r.top};
    return {std::min(r.left, r.right), Middle(r.top, r.bottom)};
}

Point RectRightMid(const Rect& r) {
    if (RectIsEmpty(r)) return {r.left, r.top};
    return {std::max(r.left, r.right), Middle(r.top, r.bottom)};
}

Point RectBottomRight(const Rect& r) {
    return {r.right == kEmptyMark ? r.left : r.right, r.bottom == kEmptyMark ? r.top : r.bottom};
}

void RectOffset(Rect& r, int32_t dx, int32_t dy) {
    r.left = AddSat(r.left, dx);
    r.top = AddSat(r.top, dy);
    // A shifted mark would turn into an ordinary coordinate, and the rectangle would stop being
    // empty.
    if (r.right != kEmptyMark) r.right = AddSat(r.right, dx);
    if (r.bottom != kEmptyMark) r.bottom = AddSat(r.bottom, dy);
}

void RectMoveTo(Rect& r, const Point& topLeft) {
    // Right and bottom go first because they need the old left and top. Moving 10 to 19 so that it
    // starts at 100 gives 19 + 100 - 10 = 109, and the width stays 10.
    if (r.right != kEmptyMark) r.right = Saturate(int64_t{r.right} + topLeft.x - r.left);
    if (r.bottom != kEmptyMark) r.bottom = Saturate(int64_t{r.bottom} + topLeft.y - r.top);
    r.left = topLeft.x;
    r.top = topLeft.y;
}

void RectInflate(Rect& r, int32_t dx, int32_t dy) {
    RectInflateSides(r, dx, dy, dx, dy);
}

void RectInflateSides(Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    r = {SubSat(r.left, left), SubSat(r.top, top), AddSat(r.right, right), AddSat(r.bottom, bottom)};
}

void RectNormalize(Rect& r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

void RectExtendToPoint(Rect& r, int32_t x, int32_t y) {
    r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
}

Rect RectBoundingPoints(std::span<const Point> points) {
    if (points.empty()) return kEmptyRect;
    // Starting from kEmptyRect would keep its left and top of 0: the single point (50, 60) would
    // give {0, 0, 50, 60}.
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points.subspan(1))
        RectExtendToPoint(r, p.x, p.y);
    return r;
}

// Rectangles that do not meet give inverted edges, for example left 20 and right 9, which the
// caller has to check.
Rect RectIntersectCopy(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool RectIntersect(Rect& dest, const Rect& a, const Rect& b) {
    dest = RectIntersectCopy(a, b);
    if (dest.left > dest.right || dest.top > dest.bottom) dest = kEmptyRect;
    return !RectIsEmpty(dest);
}

bool RectIntersectStrict(Rect& dest, const Rect& a, const Rect& b) {
    dest = RectIntersectCopy(a, b);
    if (dest.left < dest.right && dest.top < dest.bottom) return true;
    // By its edges this is a one-pixel rectangle and RectIsEmpty denies that it is empty, so
    // callers must go by the return value.
    dest = {0, 0, 0, 0};
    return false;
}

bool RectUnion(Rect& dest, const Rect& a, const Rect& b) {
    // All four edges are computed before the assignment, so dest may be a or b itself.
    dest = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
    return dest.left != dest.right && dest.top != dest.bottom;
}

bool RectRemainder(Rect& dest, const Rect& a, const Rect& b) {
    // b spans the full width of a, so only the vertical axis can leave something: {0, 0, 100, 100}
    // less {0, 0, 100, 40} gives {0, 40, 100, 100}.
    if (b.left <= a.left && a.right <= b.right) {
        dest.left = a.left;
        dest.right = a.right;
        return RemainderOnAxis(a.top, a.bottom, b.top, b.bottom, dest.top, dest.bottom);
    }
    if (a.top < b.top || a.bottom > b.bottom) return true;
    // These edges are written before the answer is known, so after a false result dest is partly
    // changed.
    dest.top = a.top;
    dest.bottom = a.bottom;
    return RemainderOnAxis(a.left, a.right, b.left, b.right, dest.left, dest.right);
}

bool RectsOverlap(const Rect& a, const Rect& b) {
    // Edges are inclusive, so 0 to 9 meets 9 to 12 but not 10 to 12.
    return std::min(a.right, b.right) >= std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) >= std::max(a.top, b.top);
}

bool RectContainsRect(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

}  // namespace kx
