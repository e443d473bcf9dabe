/*
 * Pins the arithmetic beneath the shape code to values worked by hand: angles, colours, fill
 * patterns, curve conversion, bounding boxes and rotation. The tests call free functions on
 * literals, so no shape is built and the order of the tests does not matter. Page y grows
 * downwards, which is why a point at (0, -10) lies at 90 degrees and a turn by 90 takes a point on
 * the right to the bottom.
 */
#include <gtest/gtest.h>

#include "shapes/ellipse_angles.h"
#include "shapes/fill_patterns.h"
#include "shapes/point_transforms.h"
#include "shapes/shape_colors.h"

namespace kx {
namespace {

// The engine's arc tangent is a polynomial good to about 1e-5 degrees.
constexpr double kAtanAccuracy = 1e-5;

TEST(AngleOfPoint, CountsCounterClockwiseOnThePageFromTheRight) {
    const struct {
        PointF point;
        double degrees;
    } cases[] = {
        {{10, 0}, 0},      {{0, -10}, 90},   {{-10, 0}, 180}, {{0, 10}, 270}, {{10, -10}, 45},
        {{-10, -10}, 135}, {{-10, 10}, 225}, {{10, 10}, 315}, {{0, 0}, 0},
    };
    for (const auto& [point, degrees] : cases)
        EXPECT_NEAR(AngleOfPoint({0, 0}, point), degrees, kAtanAccuracy) << point.x << "," << point.y;
}

TEST(AdjustArcAngles, MovesOnlyAnglesOffTheAxes) {
    float start = 45, end = 180;
    // In a 2000 x 1000 frame the 45 degree ray of the square box gets the tangent 2000 / 1000. 180
    // lies on an axis and must come back exactly, hence EXPECT_EQ.
    AdjustArcAngles(0, 0, 21600, 21600, 2000, 1000, start, end);
    EXPECT_NEAR(start, 63.43, 0.05);  // atan(2)
    EXPECT_EQ(end, 180.0f);
    float a = 30, b = 60;
    AdjustArcAngles(0, 0, 21600, 21600, 1000, 1000, a, b);
    EXPECT_EQ(a, 30.0f);
    // A frame without width has no ratio to correct by, so both angles become 0.
    AdjustArcAngles(0, 0, 21600, 21600, 0, 1000, a, b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
}

// Only the brightness is scaled: 200 x 60 % = 120 = 0x78. Where 255 x 113 % = 288 passes the top,
// the 33 left over come off the saturation, 255 - 33 = 222. Grey has no hue, which is written as
// -1.
TEST(ShapeColors, ShadesKeepTheHueAndMoveTheBrightness) {
    const uint32_t red = 0x000000C8;  // 0x00BBGGRR
    EXPECT_EQ(RgbToHsv(red), (Hsv{0, 255, 200}));
    EXPECT_EQ(HsvToRgb(RgbToHsv(0x00336699)), 0x00336699u);
    EXPECT_EQ(RgbToHsv(0x00808080), (Hsv{-1, 0, 128}));
    EXPECT_EQ(ShadeColor(red, SubpathShade::Darken), 0x00000078u);      // 60 %
    EXPECT_EQ(ShadeColor(red, SubpathShade::DarkenLess), 0x000000A0u);  // 80 %
    EXPECT_EQ(ShadeColor(red, SubpathShade::Lighten), 0x000000E2u);     // 113 %
    EXPECT_EQ(ShadeColor(red, SubpathShade::Normal), red);
    // Past full brightness the colour pales instead.
    EXPECT_EQ(RgbToHsv(ScaleColorBrightness(0x000000FF, 113)), (Hsv{0, 222, 255}));
    EXPECT_EQ(ScaleColorBrightness(red, 0), 0u);
    EXPECT_EQ(DivideColorBrightness(red, 0), 0u);
}

TEST(FillPatterns, OnlyTheFiftyFourCodesHaveRows) {
    ASSERT_TRUE(FillPatternRows(7));
    EXPECT_EQ((*FillPatternRows(7))[0], 0xAA);
    EXPECT_EQ((*FillPatternRows(7))[1], 0x55);
    EXPECT_EQ((*FillPatternRows(54))[7], 0x88);
    for (int32_t code : {0, -1, 55, 0x7FFF})
        EXPECT_FALSE(FillPatternRows(code)) << code;
}

TEST(PointTransforms, QuadraticPiecesBecomeCubicOnes) {
    // Each inner point lies half way along its leg, with the step cut towards zero: 0 to -7 gives
    // -3, and -7 to 0 gives -7 + 3 = -4. {99, 99} has no partner to complete a third piece and is
    // dropped.
    const Point quadratic[] = {{0, 0}, {10, -7}, {20, 0}, {31, 5}, {40, 0}, {99, 99}};
    const std::vector<Point> expected = {{0, 0}, {5, -3}, {15, -4}, {20, 0}, {25, 2}, {35, 3}, {40, 0}};
    const Vector<Point> cubic = QuadraticToCubic(quadratic);
    EXPECT_EQ(std::vector<Point>(cubic.begin(), cubic.end()), expected);
    EXPECT_TRUE(QuadraticToCubic(std::span(quadratic, 2)).empty());
}

TEST(PointTransforms, BoundingBoxOfPoints) {
    const Point points[] = {{5, -2}, {-3, 7}, {4, 4}};
    EXPECT_EQ(BoundingBoxOfPoints(points), (Rect{-3, -2, 5, 7}));
    EXPECT_EQ(BoundingBoxOfPoints({}), (Rect{0, 0, 0, 0}));
}

TEST(PointTransforms, RotatesClockwiseOnThePage) {
    EXPECT_EQ(RotatePointAbout({100, 100}, {200, 100}, 90), (Point{100, 200}));
    // Unbounded, y would be about 1.41 x INT32_MAX; it must stop at the limit and not wrap.
    EXPECT_EQ(RotatePointAbout({0, 0}, {INT32_MAX, INT32_MAX}, 45).y, INT32_MAX);
}

}  // namespace
}  // namespace kx
