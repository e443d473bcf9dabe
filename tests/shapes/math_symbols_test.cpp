#include <gtest/gtest.h>

#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

struct Built {
    std::vector<Point> points;
    Outline outline;
};

// A frame whose longer side is 21600 twips, so that box units and twips agree.
Built Build(int32_t type, int32_t width, int32_t height,
            std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = true;
    for (const auto& [slot, value] : adjust)
        g.SetProperty(prop::Adjust{slot, value});
    g.SetFrame(0, 0, width, height);
    g.Build();
    return {{g.Points().begin(), g.Points().end()}, g.BuiltOutline()};
}

void ExpectPoint(Point p, double x, double y, const char* what) {
    EXPECT_NEAR(p.x, x, 1) << what;
    EXPECT_NEAR(p.y, y, 1) << what;
}

// On a square frame hc = vc = 10800 and xm = 7936; the default bar half-thickness is 2540.
TEST(MathSymbols, WorkedVertices) {
    const Built plus = Build(307, 21600, 21600);
    ASSERT_EQ(plus.points.size(), 12u);
    ExpectPoint(plus.points[0], 10800 - 7936, 10800 - 2540, "plus left");
    ExpectPoint(plus.points[2], 10800 - 2540, 10800 - 7936, "plus top");

    const Built minus = Build(308, 21600, 10800);  // d0 from H = 10800: 1270
    ExpectPoint(minus.points[2], 10800 + 7936, 5400 + 1270, "minus corner");

    // d0 = 2540, d2 = 2540, and a1 is cut to 73490 - 4 x 11760 - 23520, so d1 = 632.
    const Built divide = Build(310, 21600, 21600);
    ASSERT_EQ(divide.points.size(), 10u);
    ExpectPoint(divide.points[0], 10800, 8260 - 632 - 2540, "upper dot centre");
    ExpectPoint(divide.points[1], 2540, 2540, "dot radii");
    ExpectPoint(divide.points[3], 10800, 21600 - (8260 - 632 - 2540), "lower dot centre");
    ExpectPoint(divide.points[6], 10800 - 7936, 8260, "bar");

    // A vertical slash: c = 0, so the slash is d0 = 5080 wide about the centre.
    const Built upright = Build(312, 21600, 21600, {{1, 5400000}});
    ASSERT_EQ(upright.points.size(), 20u);
    ExpectPoint(upright.points[2], 8260, 0, "slash top left");
    ExpectPoint(upright.points[3], 13340, 0, "slash top right");
    ExpectPoint(upright.points[12], 21600 - 8260, 21600, "slash bottom");
}

TEST(MathSymbols, AdjustLimits) {
    const struct {
        int32_t type, width, height;
        std::initializer_list<std::pair<uint8_t, int32_t>> adjust;
        int slot;
        int32_t converted;
    } cases[] = {
        {312, 21600, 21600, {{1, 4000000}}, 1, 70},
        {312, 21600, 21600, {{1, 4200000}}, 1, 70},
        {312, 21600, 21600, {{1, 7000000}}, 1, 110},
        {311, 21600, 21600, {{0, 36745}, {1, 60000}}, 1, 2863},  // a1 limited to 26510
        {310, 21600, 21600, {{2, 0}}, 2, 216},                   // the dot is at least 1000
        {310, 1000, 21600, {}, 2, 367},                          // at most 36745 x W / H
        {307, 21600, 21600, {{0, 90000}}, 0, 7936},              // as thick as the bar is long
    };
    for (const auto& c : cases)
        EXPECT_EQ(Build(c.type, c.width, c.height, c.adjust).outline.adjust[c.slot], c.converted) << c.type;
    EXPECT_EQ(Build(312, 21600, 21600, {{1, 4000000}}).points,
              Build(312, 21600, 21600, {{1, 4200000}}).points);
}

TEST(MathSymbols, FunnelRimIsTheUpperQuarterLessATwentiethOfTheShorterSide) {
    const Built funnel = Build(331, 21600, 21600);
    ASSERT_EQ(funnel.points.size(), 11u);
    ExpectPoint(funnel.points[8], 10800, 5400, "rim centre");
    ExpectPoint(funnel.points[9], 10800 - 1080, 5400 - 1080, "rim opening radii");
    ExpectPoint(funnel.points[1], 10800, 5400, "outer rim centre");
}

TEST(MathSymbols, DivisionBoxHasAnEvenShorterSide) {
    EXPECT_EQ(Build(310, 21600, 10001).outline.boxHeight % 2, 0);
    EXPECT_EQ(Build(310, 10001, 21600).outline.boxWidth % 2, 0);
}

}  // namespace
}  // namespace kx
