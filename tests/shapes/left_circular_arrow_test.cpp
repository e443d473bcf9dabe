#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

constexpr int32_t kType = 335;

std::vector<Point> Build(std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    PresetShapeGeometry g(kType);
    g.drawingMLSource = true;
    for (const auto& [slot, value] : adjust)
        g.SetProperty(prop::Adjust{slot, value});
    g.SetFrame(0, 0, 21600, 21600);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

TEST(LeftCircularArrow, DefaultsPutTheTailAt180AndTheHeadAt19Degrees) {
    // Band and head 2700 thick: the outer ellipse has radius 9450, the inner 6750, the middle 8100.
    const std::vector<Point> p = Build();
    ASSERT_EQ(p.size(), 14u);
    EXPECT_EQ(p[0], (Point{1350, 10800}));
    EXPECT_EQ(p[1], (Point{4050, 10800}));
    const double head = 19 * M_PI / 180;
    EXPECT_NEAR(p[5].x, 10800 + 8100 * std::cos(head), 1);
    EXPECT_NEAR(p[5].y, 10800 + 8100 * std::sin(head), 1);
}

TEST(LeftCircularArrow, AdjustLimits) {
    EXPECT_EQ(Build({{0, 40000}}), Build({{0, 25000}}));  // the band is at most twice the head
    EXPECT_EQ(Build({{1, 600000}}), Build({{1, -600000}}));
    EXPECT_EQ(Build({{2, -5}}), Build({{2, 0}}));
    EXPECT_NE(Build({{2, 0}}), Build());
}

}  // namespace
}  // namespace kx
