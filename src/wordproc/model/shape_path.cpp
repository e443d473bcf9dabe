#include "wordproc/model/shape_path.h"

#include "base/checked.h"
#include "base/math.h"

namespace kx {

namespace {

// The ellipse code turns degrees into radians in single precision, with this value of two pi.
constexpr float kTwoPiSingle = 6.283185f;

}  // namespace

Point ShapeArcPoint(double x, double y, double w, double h, float angle) {
    const float radians = angle / 360.0f * kTwoPiSingle;
    const double cx = x + w * 0.5, cy = y + h * 0.5;
    return {SaturateCast<int32_t>(cx + w * 0.5 * MathCos(radians) + 0.5),
            SaturateCast<int32_t>(cy - h * 0.5 * MathSin(radians) + 0.5)};
}

void ShapeArcEndPoints(double x, double y, double w, double h, float startAngle, Point& startOut,
                       float endAngle, Point* endOut) {
    startOut = ShapeArcPoint(x, y, w, h, startAngle);
    if (endOut) *endOut = ShapeArcPoint(x, y, w, h, endAngle);
}

}  // namespace kx
