/*
 * Derives arrowhead measures from the pen's width and the size byte, lays the head out around its
 * tip, and shortens straight segments to make room for it. ArrowBaseSize feeds ArrowMetrics, which
 * in turn feeds ArrowOutlineOf, so the trim and the drawn shape scale from the same base. TrimLine
 * stands apart: it takes trim lengths through pointers and writes back what it could not use, so a
 * caller can carry the rest on to the next segment.
 */
#include "graphics/arrowhead.h"

#include <initializer_list>
#include <utility>

#include "base/math.h"

namespace kx {

namespace {

constexpr double kOpenMinimumBase = 2.4;
constexpr double kMinimumBase = 3.0;
constexpr int kSizeClasses = 3;

// Length and width classes run short/narrow, medium, long/wide.
constexpr double kClassFactor[kSizeClasses] = {1.0, 1.5, 7.0 / 3};
constexpr double kPointedLengthFactor[kSizeClasses] = {2.0, 3.0, 14.0 / 3};
constexpr double kNotchFactor[kSizeClasses] = {1.0, 2.0, 3.0};

// "Less one" for the trims of pointed heads, but never below an exact 0.
double LessOne(double v) {
    return v == 0 ? 0 : v - 1;
}

}  // namespace

double ArrowBaseSize(const ArrowPenSize& pen, uint8_t kind) {
    const double w = pen.effectiveWidth;
    const double minimum = ArrowKind(kind) == ArrowKind::Open ? kOpenMinimumBase : kMinimumBase;
    // Only the minimum is scaled: at 200 percent a width of 1 gives 6, or 4.8 for the open kind,
    // while a width of 3 or more is returned as it is.
    return w < minimum ? minimum * pen.scalePercent / 100 : w;
}

ArrowMeasures ArrowMetrics(const ArrowPenSize& pen, ArrowHead head) {
    ArrowMeasures m;
    // A size byte outside 1 to 9 leaves every measure at 0, so such a head trims nothing.
    if (head.size < 1 || head.size > kSizeClasses * kSizeClasses) return m;
    // Size 6 gives length class 5 % 3 = 2 (long) and width class 5 / 3 = 1 (medium).
    const int lengthClass = (head.size - 1) % kSizeClasses;
    const int widthClass = (head.size - 1) / kSizeClasses;
    const double b = ArrowBaseSize(pen, head.kind);
    switch (ArrowKind(head.kind)) {
        case ArrowKind::Triangle:
            m.length = kPointedLengthFactor[lengthClass] * b;
            m.halfWidth = kClassFactor[widthClass] * b;
            m.directionLength = m.length;
            // One unit less than the length lets the stroke end inside the head instead of just
            // touching its base: length 6 trims 5.
            m.trim = LessOne(m.length);
            break;
        case ArrowKind::Open:
            m.length = kPointedLengthFactor[lengthClass] * b;
            m.halfWidth = kClassFactor[widthClass] * b;
            m.directionLength = b;
            m.trim = b;
            break;
        case ArrowKind::Stealth:
            m.length = kPointedLengthFactor[lengthClass] * b;
            m.halfWidth = kClassFactor[widthClass] * b;
            // The notch, not the full length, is where the stroke meets this head. With base 3 and
            // size 1 the length is 6, the notch lies at 3 and the trim is 2.
            m.directionLength = kNotchFactor[lengthClass] * b;
            m.trim = LessOne(m.directionLength);
            break;
        case ArrowKind::Diamond:
        case ArrowKind::Oval:
            // Centred on the end point, so the figure is not shortened.
            m.length = kClassFactor[lengthClass] * b;
            m.halfWidth = kClassFactor[widthClass] * b;
            m.directionLength = m.length;
            break;
        case ArrowKind::None:
            break;
    }
    return m;
}

ArrowOutline ArrowOutlineOf(const ArrowPenSize& pen, ArrowHead head) {
    const ArrowMeasures m = ArrowMetrics(pen, head);
    const double l = m.length, h = m.halfWidth;
    ArrowOutline out;
    auto set = [&out](std::initializer_list<std::pair<double, double>> pts) {
        for (auto [x, y] : pts) {
            out.points[out.count][0] = x;
            out.points[out.count][1] = y;
            ++out.count;
        }
    };
    switch (ArrowKind(head.kind)) {
        case ArrowKind::Triangle:
            set({{0, 0}, {l, -h}, {l, h}});
            break;
        case ArrowKind::Open: {
            // The V's point sits one base behind the end, where the trimmed stroke stops.
            const double b = ArrowBaseSize(pen, head.kind);
            set({{b + l, -h}, {b, 0}, {b + l, h}});
            out.open = true;
            out.strokeWidth = pen.effectiveWidth;
            break;
        }
        case ArrowKind::Stealth:
            set({{0, 0}, {l, -h}, {m.directionLength, 0}, {l, h}});
            break;
        case ArrowKind::Oval:
            out.oval = true;
            // The first point carries the two radii while count stays 0, so a loop over the points
            // draws nothing for an oval.
            out.points[0][0] = l;
            out.points[0][1] = h;
            break;
        default:
            set({{-l, 0}, {0, -h}, {l, 0}, {0, h}});
            break;
    }
    return out;
}

int TrimLine(const double from[2], const double to[2], double* startTrim, double* endTrim, double fromOut[2],
             double toOut[2]) {
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    const double length = MathSqrt(dx * dx + dy * dy);
    int state = 1;
    fromOut[0] = from[0];
    fromOut[1] = from[1];
    if (startTrim && *startTrim != 0) {
        // A zero-length segment returns here for any positive trim, before the division below. On
        // (0,0)-(10,0) a trim of 4 moves the start to (4,0), while a trim of 14 becomes 4 and
        // returns 0 with toOut unwritten.
        if (*startTrim > length) {
            *startTrim -= length;
            return 0;
        }
        fromOut[0] = from[0] + dx * *startTrim / length;
        fromOut[1] = from[1] + dy * *startTrim / length;
        *startTrim = 0;
        state = 2;
    }
    toOut[0] = to[0];
    toOut[1] = to[1];
    if (endTrim && *endTrim != 0) {
        if (*endTrim > length) {
            *endTrim -= length;
            // By now the start trim may already have been applied and zeroed, and toOut holds the
            // untrimmed end.
            return 0;
        }
        toOut[0] = to[0] - dx * *endTrim / length;
        toOut[1] = to[1] - dy * *endTrim / length;
        *endTrim = 0;
    }
    return state;
}

}  // namespace kx
