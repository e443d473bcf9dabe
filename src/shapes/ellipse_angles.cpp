/*
 * Converts between angles and points on an ellipse, and combines both directions to correct arc
 * angles for a frame that is not square. PointOnEllipse turns clockwise and AngleOfPoint
 * counter-clockwise, so AdjustArcAngles subtracts from a full turn to get back to its own sense.
 */
#include "shapes/ellipse_angles.h"

#include <cmath>
#include <initializer_list>

#include "base/math.h"

namespace kx {

namespace {

constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr double kFullTurn = 360.0;
constexpr double kQuarterTurn = 90.0;

bool IsQuarterMultiple(float degrees) {
    return std::fmod(double(degrees), kQuarterTurn) == 0.0;
}

}  // namespace

PointF PointOnEllipse(double cx, double cy, double rx, double ry, double degrees) {
    const double t = DegreesToRadians(degrees);
    return {cx + rx * MathCos(t), cy + ry * MathSin(t)};
}

double AngleOfPoint(PointF centre, PointF point) {
    const double dx = point.x - centre.x, up = centre.y - point.y;
    if (dx == 0.0 && up == 0.0) return 0.0;
    // The base angle against the x axis, then placed in its quadrant; the axes belong to the
    // quadrant that starts at them, so that right is 0 and straight up is 90.
    const double r = MathSqrt(dx * dx + up * up);
    // The half-angle form tan(a/2) = |up| / (|dx| + r) has a divisor above 0 everywhere but at the
    // centre, which has already returned.
    const double base = MathAtan(std::fabs(up) / (std::fabs(dx) + r)) * 2.0 * kDegreesPerRadian;
    if (dx >= 0.0 && up >= 0.0) return base;
    if (dx < 0.0 && up >= 0.0) return 180.0 - base;
    if (dx < 0.0) return 180.0 + base;
    return kFullTurn - base;
}

void AdjustArcAngles(double boxLeft, double boxTop, double boxRight, double boxBottom, int32_t width,
                     int32_t height, float& start, float& end) {
    if (width == 0 || height == 0) {
        start = end = 0.0f;
        return;
    }
    const double ratio = double(height) / width;
    if (ratio == 1.0) return;
    const PointF centre{(boxLeft + boxRight) / 2, (boxTop + boxBottom) / 2};
    const double rx = (boxRight - boxLeft) / 2, ry = (boxBottom - boxTop) / 2;
    for (float* angle : {&start, &end}) {
        // Scaling x does not move the axis directions, and skipping them keeps 0 from coming back
        // as 360.
        if (IsQuarterMultiple(*angle)) continue;
        PointF p = PointOnEllipse(centre.x, centre.y, rx, ry, *angle);
        // For a 200 x 100 frame and a square box, 45° has its x offset halved and ends as about
        // 63.4°.
        p.x = centre.x + (p.x - centre.x) * ratio;
        *angle = static_cast<float>(kFullTurn - AngleOfPoint(centre, p));
    }
}

}  // namespace kx
