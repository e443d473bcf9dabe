/*
 * Bends the points of a text outline into one of the WordArt shapes, in place. ApplyTextWarp
 * measures the box of the points once, before anything moves, and each formula works from that box
 * and the point's own position. Most kinds are looked up by number in kPointWarps and applied
 * point by point, while the circle kinds pass over the whole list twice. Results may lie outside
 * the measured box, since nothing here clamps them back or fits them to a rectangle.
 */
#include "shapes/wordart/text_warps.h"

#include <array>
#include <cstdlib>
#include <limits>

#include "base/checked.h"
#include "base/math.h"
#include "base/units.h"

namespace kx {

namespace {

constexpr int32_t kMinWarpBox = 2;

// The box of the points before any warp, with the halves the formulas use.
struct WarpBox {
    // Edges, width and height, then half the width, half the height and a quarter of the height.
    // The shares are integer divisions, so a width of 101 has a W2 of 50.
    int32_t L, T, R, B, W, H, W2, H2, H4;
};

// Computes a * b / c, rounded. The operands arrive as 64-bit sums and are clamped to 32 bits here,
// so callers can add and subtract box values without overflow.
int32_t MD(int64_t a, int64_t b, int64_t c) {
    return MulDivRoundWide(SaturateCast<int32_t>(double(a)), SaturateCast<int32_t>(double(b)),
                           SaturateCast<int32_t>(double(c)));
}
int32_t Trunc(double v) {
    return SaturateCast<int32_t>(v);
}
// Points in the middle half of the width stay put. Outside it, the distance from the horizontal
// centre line shrinks to half at the edges. In a box 400 by 100 at the origin, x = 50 gives e = 50
// and f = 2 * 12 + 50 = 74, so 74 percent of that distance remains.
void Stop(Point& p, const WarpBox& b) {
    const int32_t x1 = b.L + b.W / 4, x2 = b.L + (3 * int64_t(b.W)) / 4;
    if (p.x >= x1 && p.x <= x2) return;
    const int64_t e = p.x < x1 ? p.x - b.L : b.R - p.x;
    const int64_t f = 2 * ((e * b.H) / b.W) + b.H2;
    p.y = b.T + b.H2 + MD(int64_t(p.y) - b.T - b.H2, f, b.H);
}

// In a box 400 by 100 at the origin the rise is 50 at x = 0, 25 at x = 100, 0 at the centre and 50
// again at x = 400.
int32_t TriangleRise(int32_t x, const WarpBox& b, bool inverted) {
    if (x - b.L < b.W2) return MD(int64_t(b.L) - x + b.W2, b.H2, b.W2);
    const int64_t far = inverted ? int64_t(b.R) - x + b.L : int64_t(b.R) - x;
    return b.H2 - MD(far, b.H2, b.W2);
}

// Warps 8, 9 and 13 and the second pass of the circles turn each point about the box.
void ArchUp(Point& p, const WarpBox& b) {
    // Both offsets are taken before p.x is overwritten, because the new y needs them too. The
    // angle runs from -30 to 30 degrees across the width. In a box 400 by 100 at the origin, the
    // middle of the top edge, (200, 0), goes to (200, -50), above the box.
    const double dx = double(p.x) - b.L - b.W2, r = double(p.y) - b.T - b.H;
    const double a = DegreesToRadians(dx * 30 / b.W2);
    p.x = p.x + Trunc(dx * 0.5 * MathCos(a) + r * -0.5 * MathSin(a) + b.L);
    p.y = Trunc(dx * 0.5 * MathSin(a) + r * 0.5 * MathCos(a) + b.T);
}

// The angle runs from 260 degrees at the left edge through 180 at the centre to 100 at the right.
// Subtracting the turned point undoes the half turn, so the middle of the text stays upright while
// its ends rise.
void ArchDown(Point& p, const WarpBox& b) {
    const double dx = double(p.x) - b.L - b.W2, r = double(p.y) - b.T;
    const double a = DegreesToRadians(dx * -80 / b.W2 + 180);
    p.x = p.x - Trunc(dx * MathCos(a) - r * MathSin(a) + b.L);
    p.y = b.B - Trunc(dx * MathSin(a) + r * MathCos(a) + b.T);
}

void Circle(std::span<Point> points, const WarpBox& b) {
    // The first pass flips the heights and stretches them to the scale of the width. In a box 400
    // by 100 at the origin, y = 100 becomes 0 and y = 0 becomes 400.
    const int32_t c0 = MD(b.B, b.W, b.H);
    for (Point& p : points)
        p.y = c0 - MD(p.y, b.W, b.H);
    for (Point& p : points) {
        // The flipped height now serves as a radius: in the same example the bottom of the text
        // lies at 600 and the top at 1000. The angle covers 140 to 220 degrees.
        const double r = double(b.W) - b.T + b.W2 + p.y, dx = double(p.x) - (b.W2 + b.L);
        const double a = DegreesToRadians(dx * 40 / b.W2 + 180);
        p.x = Trunc(dx * MathCos(a) - r * MathSin(a) + b.L);
        p.y = Trunc(dx * MathSin(a) + r * MathCos(a) + b.T);
    }
}

// The offset and the sine change sign together, so the shift is never negative: zero at the centre
// and about half the height at both edges.
int32_t Cascade(int32_t x, const WarpBox& b) {
    const double dx = double(x) - b.L - b.W2;
    return MD(Trunc(dx * MathSin(DegreesToRadians(dx * 30 / b.W2))), b.H, b.W2);
}

// Zero at the centre and at both edges, with opposite signs in the two halves. In a box 400 by 100
// at the origin, x = 300 gives 35 and x = 100 gives -35.
int32_t Wave(int32_t x, const WarpBox& b) {
    const double dx = double(x) - b.L - b.W2;
    return MD(Trunc(dx * MathCos(DegreesToRadians(dx * 90 / b.W2))), b.H, b.W2);
}

// Two full periods across the width, starting at 60 degrees. The peak is a twelfth of the height:
// a height of 120 gives 30 * 0.5 * 2 / 3 = 10.
int32_t SmallWave(int32_t x, const WarpBox& b, bool cosine) {
    const double a = DegreesToRadians((double(x) - b.L) * 720 / b.W + 60);
    const int32_t v = Trunc(b.H4 * (cosine ? MathCos(a) : MathSin(a)) * 0.5);
    return MD(v, 2, 3);
}

// The bottom or top displacement of warps 26 to 29.
int32_t BulgeOffset(int32_t x, const WarpBox& b, bool inflate) {
    // With the box's top at 0, the offset is zero at the centre. At the edges it reaches about
    // -0.34 of the height when inflating and about half the height when deflating.
    const double d = inflate ? double(b.L) - x + b.W2 : double(x) - b.L - b.W2;
    const double a = DegreesToRadians(inflate ? d * 20 / b.W2 + 180 : d * 30 / b.W2);
    return MD(int64_t(Trunc(d * MathSin(a))) + b.T, b.H, b.W2);
}

// In a box that starts at x = 0, the scale of y grows from one half at the left to one and a half
// at the right for up, and runs the other way for down.
void CurveUpDown(Point& p, const WarpBox& b, bool up) {
    const double d = double(p.x) - b.W2;
    const double a = DegreesToRadians(up ? d * 10 / b.W2 + 30 : d * 10 / b.W2 - 30);
    const int32_t v = MD(Trunc(d * MathSin(a)), b.H, b.W2);
    p.y = MD(int64_t(p.y) - v, up ? int64_t(b.W2) + p.x : int64_t(b.W) - p.x + b.W2, b.W);
}

// The bottom edge stays in place while the top edge sinks by the rise, leaving a peak at the
// centre.
void TriangleUp(Point& p, const WarpBox& b) {
    const int32_t s = TriangleRise(p.x, b, false);
    p.y = b.T + s + MD(int64_t(p.y) - b.T, int64_t(b.H) - s, b.H);
}

// The top edge stays in place and the bottom edge is raised towards the sides.
void TriangleDown(Point& p, const WarpBox& b) {
    const int32_t s = TriangleRise(p.x, b, true);
    p.y = b.T + MD(int64_t(p.y) - b.T, int64_t(b.H) - s, b.H);
}

// How far a chevron or slant moves a point: half the height at an edge, none at the centre.
int32_t ChevronRise(int32_t x, const WarpBox& b) {
    // At an edge of a box 400 by 100 this gives 50 * 200 / 400 = 25.
    return MD(b.H2, std::abs(int64_t(b.W2) + b.L - x), b.W);
}
int32_t SlantRise(int32_t x, const WarpBox& b) {
    // Unlike the chevron, the sign is kept: 25 at the left edge of that box and -25 at the right.
    return MD(b.H2, int64_t(b.W2) + b.L - x, b.W);
}

void ArchUpPour(Point& p, const WarpBox& b) {
    // In a box at the origin, k falls from half the width at the top to zero at the bottom, so the
    // scaled offset from the centre is full at the top and half at the bottom.
    const int32_t k = MD(b.W2, int64_t(b.H) - p.y, b.H), xc = b.W2 + b.L;
    const double dx = double(p.x) - b.L - b.W2;
    const int32_t x = p.x;
    p.x = xc + x + MD(int64_t(x) - xc, int64_t(k) + b.W2, b.W);
    p.y += MD(Trunc(dx * MathSin(DegreesToRadians(dx * 30 / b.W2))), b.H, b.W2);
}

void Inflate(Point& p, const WarpBox& b) {
    // The share of the height is full at the centre and about 0.7 at the edges. With a height of
    // 100, a point 50 from the centre line ends up 35 from it at an edge.
    const int32_t v = Trunc(b.H * MathSin(DegreesToRadians((double(p.x) - b.L) * 90 / b.W + 45)));
    p.y = b.T + b.H2 + MD(int64_t(p.y) - b.T - b.H2, v, b.H);
}

void Deflate(Point& p, const WarpBox& b) {
    const double a = DegreesToRadians((double(p.x) - b.L) * 90 / b.W + 45);
    // The result is divided by H2, not H. With a height of 100, v is 30 at the centre and 45 at
    // the edges, so a distance of 50 becomes 30 and 45.
    const int32_t v = Trunc(b.H - b.H2 * MathSin(a) - b.H2 * MathSin(0.39269908169872414));
    p.y = b.T + b.H2 + MD(int64_t(p.y) - b.T - b.H2, v, b.H2);
}

void BulgeBottom(Point& p, const WarpBox& b, bool inflate) {
    p.y = MD(int64_t(p.y) - b.T, int64_t(BulgeOffset(p.x, b, inflate)) + b.H, b.H);
}

void InflateTop(Point& p, const WarpBox& b) {
    // Heights are measured from the bottom edge, which therefore stays level while the top moves.
    p.y = MD(int64_t(p.y) - b.T - b.H, int64_t(BulgeOffset(p.x, b, true)) + b.H, b.H) + b.H;
}

void DeflateTop(Point& p, const WarpBox& b) {
    // The base share is H2 here, so the text is half as high at the centre and reaches about full
    // height at the edges.
    p.y = MD(int64_t(p.y) - b.T - b.H, int64_t(BulgeOffset(p.x, b, false)) + b.H2, b.H) + b.H;
}

// Fades squeeze one axis towards the box's centre line, by a share that changes along the other axis.
void FadeVertically(Point& p, const WarpBox& b, bool right) {
    const int32_t yc = b.H2 + b.T;
    // In a box at the origin, the height is halved at the side that the fade goes to and kept in
    // full at the other.
    const int32_t k = right ? MD(b.H2, int64_t(b.W) - p.x, b.W) : MD(b.H2, p.x, b.W);
    p.y = yc + MD(int64_t(p.y) - yc, int64_t(k) + b.H2, b.H);
}

void FadeHorizontally(Point& p, const WarpBox& b, bool up) {
    const int32_t xc = b.W2 + b.L;
    const int32_t k = up ? MD(b.W2, p.y, b.H) : MD(b.W2, int64_t(b.H) - p.y, b.H);
    p.x = xc + MD(int64_t(p.x) - xc, int64_t(k) + b.W2, b.W);
}

void Can(Point& p, const WarpBox& b, bool up) {
    // In a box 400 by 100 at the origin, k is 50 at the left and 0 at the right. The scale of y
    // thus goes from 100 to 50 percent for up and from 50 to 100 for down.
    const int32_t k = MD(int64_t(b.R) - p.x, b.H2, b.W);
    p.y = MD(p.y, int64_t(b.H) - (up ? int64_t(b.H2) - k : k), b.H);
}

using PointWarp = void (*)(Point&, const WarpBox&);

// The warp of each kind that moves its points one by one, in the order of WarpKind; null for the
// kinds without a formula and for the circles, which work on the whole point list.
constexpr std::array<PointWarp, kLastWarp + 1> kPointWarps{
    nullptr,  // Plain
    Stop,
    TriangleUp,
    TriangleDown,
    [](Point& p, const WarpBox& b) { p.y += ChevronRise(p.x, b); },
    [](Point& p, const WarpBox& b) { p.y -= ChevronRise(p.x, b); },
    nullptr,  // RingInside
    nullptr,  // RingOutside
    ArchUp,
    ArchDown,
    nullptr,  // CircleCurve
    nullptr,  // ButtonCurve
    ArchUpPour,
    ArchDown,
    nullptr,  // CirclePour
    nullptr,  // ButtonPour
    [](Point& p, const WarpBox& b) { CurveUpDown(p, b, true); },
    [](Point& p, const WarpBox& b) { CurveUpDown(p, b, false); },
    [](Point& p, const WarpBox& b) { p.y += Cascade(p.x, b); },
    [](Point& p, const WarpBox& b) { p.y -= Cascade(p.x, b); },
    [](Point& p, const WarpBox& b) { p.y += Wave(p.x, b); },
    [](Point& p, const WarpBox& b) { p.y -= Wave(p.x, b); },
    [](Point& p, const WarpBox& b) { p.y += SmallWave(p.x, b, false); },
    [](Point& p, const WarpBox& b) { p.y += SmallWave(p.x, b, true); },
    Inflate,
    Deflate,
    [](Point& p, const WarpBox& b) { BulgeBottom(p, b, true); },
    [](Point& p, const WarpBox& b) { BulgeBottom(p, b, false); },
    InflateTop,
    DeflateTop,
    [](Point& p, const WarpBox& b) { BulgeBottom(p, b, false); },  // DeflateInflate
    [](Point& p, const WarpBox& b) { BulgeBottom(p, b, false); },  // DeflateInflateDeflate
    [](Point& p, const WarpBox& b) { FadeVertically(p, b, true); },
    [](Point& p, const WarpBox& b) { FadeVertically(p, b, false); },
    [](Point& p, const WarpBox& b) { FadeHorizontally(p, b, true); },
    [](Point& p, const WarpBox& b) { FadeHorizontally(p, b, false); },
    [](Point& p, const WarpBox& b) { p.y += SlantRise(p.x, b); },
    [](Point& p, const WarpBox& b) { p.y -= SlantRise(p.x, b); },
    [](Point& p, const WarpBox& b) { Can(p, b, true); },
    [](Point& p, const WarpBox& b) { Can(p, b, false); },
};
// Ties the table's length to the last kind. It does not check the order of the rows, and a
// forgotten last row would be null and leave its points unmoved.
static_assert(size_t(WarpKind::CanDown) == kPointWarps.size() - 1);

bool IsCircle(WarpKind warp) {
    return warp == WarpKind::CircleCurve || warp == WarpKind::ButtonCurve || warp == WarpKind::CirclePour ||
           warp == WarpKind::ButtonPour;
}

}  // namespace

// An empty list returns an inverted box, with the left edge at the largest value and the right at
// the smallest, so callers have to test for it.
Rect PointBounds(std::span<const Point> points) {
    Rect box{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

bool ApplyTextWarp(std::span<Point> points, int32_t warp) {
    const Rect box = PointBounds(points);
    const int64_t width = int64_t(box.right) - box.left, height = int64_t(box.bottom) - box.top;
    // A side of at least 2 keeps the halves W2 and H2, which the formulas divide by, above zero.
    if (points.empty() || width < kMinWarpBox || height < kMinWarpBox) return false;
    // A kind outside the table counts as success and leaves the points as they are; false is kept
    // for an outline too small to warp.
    if (warp < 1 || warp > kLastWarp) return true;
    const WarpKind kind{warp};
    if (kind == WarpKind::RingInside || kind == WarpKind::RingOutside) return true;
    const int32_t W = SaturateCast<int32_t>(double(width)), H = SaturateCast<int32_t>(double(height));
    const WarpBox b{box.left, box.top, box.right, box.bottom, W, H, W / 2, H / 2, H / 4};
    if (IsCircle(kind)) {
        Circle(points, b);
        return true;
    }
    if (const PointWarp warpPoint = kPointWarps[size_t(warp)])
        for (Point& p : points)
            warpPoint(p, b);
    return true;
}

}  // namespace kx
