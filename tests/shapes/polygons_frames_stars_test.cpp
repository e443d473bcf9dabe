#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

// A frame of 21600 twips on its longer side, so that box units and twips agree.
std::vector<Point> Build(int32_t type, int32_t width, int32_t height,
                         std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = true;
    for (const auto& [slot, value] : adjust)
        g.SetProperty(prop::Adjust{slot, value});
    g.SetFrame(0, 0, width, height);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

void ExpectPoint(Point p, double x, double y, const char* what) {
    EXPECT_NEAR(p.x, x, 1) << what;
    EXPECT_NEAR(p.y, y, 1) << what;
}

bool HasNoStroke(int32_t type, int32_t a0) {
    PresetShapeGeometry g(type);
    g.SetProperty(prop::Adjust{0, a0});
    g.SetFrame(0, 0, 2000, 1000);
    g.Build();
    return std::ranges::any_of(g.BuiltOutline().segments,
                               [](const PathSegment& s) { return s.command == PathCommand::NoStroke; });
}

TEST(PolygonsFramesStars, WorkedVertices) {
    const std::vector<Point> heptagon = Build(313, 21600, 21600);
    ASSERT_EQ(heptagon.size(), 7u);
    ExpectPoint(heptagon[0], 1, 13890, "heptagon first");
    ExpectPoint(heptagon[5], 15606, 21598, "heptagon sixth");

    // ix = 7199, iy = 6235.
    const std::vector<Point> star6 = Build(324, 21600, 21600);
    ASSERT_EQ(star6.size(), 12u);
    ExpectPoint(star6[0], 10800 - 12470 * std::cos(M_PI / 6), 5400, "star6 first");
    ExpectPoint(star6[1], 10800 - 7199 / 2.0, 10800 - 6235 * std::sin(M_PI / 3), "star6 inner");
    ExpectPoint(star6[5], 10800 + 7199, 10800, "star6 right");

    // r = 8100 at 195 degrees; the outer points sit on exact values.
    const std::vector<Point> star12 = Build(327, 21600, 21600);
    ASSERT_EQ(star12.size(), 24u);
    ExpectPoint(star12[0], 0, 10800, "star12 first");
    ExpectPoint(star12[1], 10800 + 8100 * std::cos(195 * M_PI / 180),
                10800 + 8100 * std::sin(195 * M_PI / 180), "star12 inner");
    ExpectPoint(star12[4], 5400, 10800 - 10800 * std::sin(M_PI / 3), "star12 outer");

    // rx = 7665, ry = 7862 by default; the inner point below the centre is at 11362 + ry.
    const std::vector<Point> star7 = Build(325, 21600, 21600);
    ASSERT_EQ(star7.size(), 14u);
    ExpectPoint(star7[11], 10800, 11362 + 7862, "star7 bottom");
    ExpectPoint(star7[1], 10800 - 7665 * 97493 / 100000, 11362 - 7862 * 22252 / 100000, "star7 inner");

    // sx = 11355, ix = 9659; ox1 = int(11355 x 0.95106).
    const std::vector<Point> star10 = Build(326, 21600, 21600);
    ASSERT_EQ(star10.size(), 20u);
    ExpectPoint(star10[0], 10800 - 10799, 7463, "star10 first");
    ExpectPoint(star10[9], 10800 + 9659, 10800, "star10 right");

    // A 2:1 frame: W = 21600, H = 10800 = ss.
    const std::vector<Point> trapezoid = Build(337, 21600, 10800);
    ExpectPoint(trapezoid[1], 2 * 1350, 0, "trapezoid top-left");
    ExpectPoint(trapezoid[2], 21600 - 2700, 0, "trapezoid top-right");

    const std::vector<Point> wedge = Build(336, 21600, 10800);
    ASSERT_EQ(wedge.size(), 6u);
    ExpectPoint(wedge[2], 43200, 21600, "pie wedge box corner");
    ExpectPoint(wedge[4], 21600, 0, "pie wedge arc end");
}

TEST(PolygonsFramesStars, AdjustLimits) {
    // Corner on a frame twice as wide as high: a1 may reach 200000, so 150000 is three quarters.
    const std::vector<Point> corner = Build(321, 21600, 10800, {{0, 200000}, {1, 150000}});
    ExpectPoint(corner[1], 16200, 0, "corner arm");
    ExpectPoint(corner[2], 16200, 0, "corner a0 clamped to the height");

    const std::vector<Point> stripe = Build(322, 21600, 21600, {{0, 0}});
    const std::vector<Point> flat{{0, 0}, {0, 0}, {21600, 0}, {0, 21600}};
    EXPECT_EQ(stripe, flat);

    const std::vector<Point> star12 = Build(327, 21600, 21600, {{0, 0}});
    for (size_t i = 1; i < star12.size(); i += 2)
        ExpectPoint(star12[i], 10800, 10800, "star12 collapsed inner point");

    // Teardrop: the tip is the fourth vertex after the arc's three.
    ExpectPoint(Build(318, 21600, 21600, {{0, 0}})[4], 10800, 10800, "teardrop tip at the centre");
    const Point far = Build(318, 21600, 21600, {{0, 200000}})[4];
    EXPECT_GT(far.x, 21600);
    EXPECT_LT(far.y, 0);
    // With its default the tip is the top-right corner, reached from the top and left downward.
    const std::vector<Point> tear = Build(318, 21600, 21600);
    ExpectPoint(tear[3], 16200, 0, "teardrop control out of the top");
    ExpectPoint(tear[4], 21600, 0, "teardrop tip");
    ExpectPoint(tear[5], 21600, 5400, "teardrop control into the right side");

    // Half frame on a 2:1 frame, defaults: d0 = d1 = 3599; the top inner corner slides by d0 x W / H.
    const std::vector<Point> half = Build(320, 21600, 10800);
    ExpectPoint(half[2], 21600 - 3599 * 2, 3599, "half frame inner top");
    ExpectPoint(half[4], 3599, 10800 - 3599 / 2.0, "half frame inner left");
}

TEST(PolygonsFramesStars, FrameAsThickAsHalfItsBoxIsNotStroked) {
    EXPECT_TRUE(HasNoStroke(319, 50000));
    EXPECT_FALSE(HasNoStroke(319, 60000));
    EXPECT_FALSE(HasNoStroke(319, 12500));
    const std::vector<Point> clamped = Build(319, 21600, 10800, {{0, 60000}});
    ExpectPoint(clamped[4], 5400, 5400, "inner corner of the clamped frame");
}

}  // namespace
}  // namespace kx
