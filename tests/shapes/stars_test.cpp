#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

// A square frame of 2160 twips: one twip is ten box units.
std::vector<Point> BuildStar(int32_t type, bool drawingML, std::optional<int32_t> inset = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    if (inset) g.SetProperty(prop::Adjust{0, *inset});
    g.SetFrame(0, 0, 2160, 2160);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

double FromCentre(Point p) {
    return std::hypot(p.x - 1080.0, p.y - 1080.0);
}

TEST(ManyPointedStars, InnerPointsAndWhereTheOutlineStarts) {
    const struct {
        bool drawingML;
        std::optional<int32_t> inset;
        Point first;
        double innerRadius;
    } cases[] = {
        {false, {}, {0, 1080}, 830},
        {true, {}, {1080, 0}, 810},
        {true, 60000, {1080, 0}, 1080},  // bounded to 50000: the inner points reach the rim
    };
    for (const auto& c : cases) {
        const auto points = BuildStar(58, c.drawingML, c.inset);
        ASSERT_EQ(points.size(), 17u);
        EXPECT_EQ(points.front(), c.first);
        EXPECT_EQ(points.back(), c.first);
        EXPECT_NEAR(FromCentre(points[1]), c.innerRadius, 1.5);
        EXPECT_NEAR(FromCentre(points[2]), 1080, 1.5);
    }
    // Whole degrees: the first inner point of the eight-pointed star lies at 22, not 22.5.
    const auto star = BuildStar(58, false, 0);
    EXPECT_NEAR(star[1].y, std::lround(1080 + 1080 * std::sin(22 * M_PI / 180)), 1);
    for (int32_t type : {18, 59, 60, 92})
        EXPECT_EQ(BuildStar(type, false).size(), size_t(type == 60 ? 65 : type == 92 ? 49 : 33)) << type;
}

}  // namespace
}  // namespace kx
