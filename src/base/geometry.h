// Integer points and rectangles of the view, the page objects and the readers.
//
// Right and bottom are inclusive, so {0, 0, 9, 9} is ten pixels wide. A rectangle whose right or bottom
// holds kEmptyMark is empty; most operations keep that mark rather than moving it. Widths, heights and
// centres are computed in 64 bits and saturate, so extreme coordinates from a document never overflow.
#pragma once

#include <cstdint>
#include <span>

namespace kx {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The mark that a right or bottom edge holds in the empty rectangle.
inline constexpr int32_t kEmptyMark = -32767;
inline constexpr Rect kEmptyRect{0, 0, kEmptyMark, kEmptyMark};

// Points.
inline void PointSet(Point& p, int32_t x, int32_t y) {
    p = {x, y};
}
inline void PointCopy(Point& dest, const Point& src) {
    dest = src;
}
void PointAdd(Point& p, const Point& other);
void PointSubtract(Point& p, const Point& other);
void PointOffset(Point& p, int32_t dx, int32_t dy);
// Each coordinate truncated toward zero (saturating, NaN gives 0).
Point PointFromDoubles(double x, double y);
inline Point PointFromInts(int32_t x, int32_t y) {
    return {x, y};
}
// x from the low 16 bits and y from the high 16 bits of v, both sign-extended.
Point PointFromPacked(uint32_t v);

// Construction and copies.
inline void RectSetEmpty(Rect& r) {
    r = kEmptyRect;
}
inline void RectSet(Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    r = {left, top, right, bottom};
}
inline Rect RectFromPoints(const Point& topLeft, const Point& bottomRight) {
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
inline void RectCopy(Rect& dest, const Rect& src) {
    dest = src;
}
inline bool RectIsEmpty(const Rect& r) {
    return r.right == kEmptyMark || r.bottom == kEmptyMark;
}

// Measures: right - left + 1 (or the difference - 1 when it is negative); 0 for an empty mark.
int32_t RectWidth(const Rect& r);
int32_t RectHeight(const Rect& r);
// (left + (right - left) / 2, top + (bottom - top) / 2), rounding toward zero; the top-left when empty.
Point RectCenter(const Rect& r);
Point RectLeftMid(const Rect& r);
Point RectRightMid(const Rect& r);
// (right, bottom), each replaced by left or top when it holds the empty mark.
Point RectBottomRight(const Rect& r);

// Moves and growth. Offsets and moves keep an empty mark in place; the inflations do not look at it.
void RectOffset(Rect& r, int32_t dx, int32_t dy);
void RectMoveTo(Rect& r, const Point& topLeft);
void RectInflate(Rect& r, int32_t dx, int32_t dy);
void RectInflateSides(Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom);
inline void RectInflateByRect(Rect& r, const Rect& by) {
    RectInflateSides(r, by.left, by.top, by.right, by.bottom);
}
void RectNormalize(Rect& r);
// Moves each edge only outward so that the rectangle holds (x, y).
void RectExtendToPoint(Rect& r, int32_t x, int32_t y);
// The rectangle of the first point extended by the others; an empty span gives the empty rectangle.
Rect RectBoundingPoints(std::span<const Point> points);

// Combinations.
Rect RectIntersectCopy(const Rect& a, const Rect& b);
inline void RectIntersectInPlace(Rect& r, const Rect& other) {
    r = RectIntersectCopy(r, other);
}
// dest = the overlap; an inverted result becomes the empty rectangle. True when dest is not empty;
// touching rectangles give a one-pixel-wide overlap.
bool RectIntersect(Rect& dest, const Rect& a, const Rect& b);
// The same bounds, but true only for a strictly positive overlap; otherwise dest becomes {0, 0, 0, 0}.
bool RectIntersectStrict(Rect& dest, const Rect& a, const Rect& b);
// The bounding rectangle of both (the empty mark is not treated specially); false when the result has
// equal left and right or equal top and bottom.
bool RectUnion(Rect& dest, const Rect& a, const Rect& b);
// The part of a that b leaves uncovered, when that part is one rectangle: dest then holds it and the
// answer is true. When a is not crossed by b on either axis, the answer is true and dest is untouched.
// Callers set dest to the empty rectangle first and use it only when its width and height are not zero.
bool RectRemainder(Rect& dest, const Rect& a, const Rect& b);

// Comparisons.
inline bool RectEquals(const Rect& a, const Rect& b) {
    return a == b;
}
inline bool RectNotEquals(const Rect& a, const Rect& b) {
    return !(a == b);
}
// True when the rectangles overlap or only touch.
bool RectsOverlap(const Rect& a, const Rect& b);
bool RectContainsRect(const Rect& outer, const Rect& inner);

}  // namespace kx
