#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

constexpr size_t kCloudPoints = 111;

std::vector<Point> Build(int32_t type, bool drawingML, int32_t width, int32_t height,
                         std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    for (const auto& [slot, value] : adjust)
        g.SetProperty(prop::Adjust{slot, value});
    g.SetFrame(0, 0, width, height);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

// The centre of the largest tail circle for a tip, with the rim distance R and the inset D.
Point FirstCircle(double tipX, double tipY, double r, double d) {
    const double t = std::atan2(tipY - 10800, tipX - 10800);
    const double cx = r * std::cos(t), cy = r * std::sin(t);
    const double ex = cx + 10800, ey = cy + 10800;
    return {int32_t(std::lround((tipX - ex) / 3 + ex - cx / d)),
            int32_t(std::lround((tipY - ey) / 3 + ey - cy / d))};
}

TEST(Clouds, CloudIsItsTable) {
    const std::vector<Point> cloud = Build(323, false, 21600, 21600);
    ASSERT_EQ(cloud.size(), kCloudPoints);
    EXPECT_EQ(cloud[0], (Point{1930, 7160}));
    EXPECT_EQ(cloud[66], (Point{1930, 7160}));  // the rim closes where it began
    EXPECT_EQ(cloud[110], (Point{2330, 13040}));
}

TEST(Clouds, CalloutTailLeadsToTheTip) {
    const struct {
        int32_t tipX, tipY;
        bool given;
        double r, d;
    } cases[] = {
        {5000, 5000, true, 11600, 10800},    // inside the box
        {-5000, 20000, true, 11600, 10800},  // a negative coordinate still counts as inside
        {1350, 25920, false, 10800, 24},     // the default tip is below the box
    };
    for (const auto& c : cases) {
        const std::vector<Point> p = c.given ? Build(106, false, 21600, 21600, {{0, c.tipX}, {1, c.tipY}})
                                             : Build(106, false, 21600, 21600);
        ASSERT_EQ(p.size(), kCloudPoints + 9);
        const Point first = FirstCircle(c.tipX, c.tipY, c.r, c.d);
        EXPECT_NEAR(p[kCloudPoints].x, first.x, 1) << c.tipX;
        EXPECT_NEAR(p[kCloudPoints].y, first.y, 1) << c.tipY;
        EXPECT_EQ(p[kCloudPoints + 1], (Point{1800, 1800}));
        EXPECT_EQ(p[kCloudPoints + 6], (Point{c.tipX, c.tipY}));
    }
}

TEST(Clouds, DrawingMLTailCirclesAreRoundOnThePage) {
    // Twice as high as wide: the circles are 1800, 1200, 700 across and half that down.
    const std::vector<Point> p = Build(106, true, 1000, 2000);
    for (int circle = 0; circle < 3; ++circle) {
        const Point radii = p[kCloudPoints + 3 * circle + 1];
        EXPECT_NEAR(radii.x, radii.y, 1) << circle;
    }
    EXPECT_NEAR(p[kCloudPoints + 1].x, 1800 * 1000 / 21600.0, 1);
    // The default tip: int(-20833 x 0.216) + 10800 across, int(62500 x 0.216) + 10800 down.
    EXPECT_NEAR(p[kCloudPoints + 6].x, (10800 - 4499) * 1000 / 21600.0, 1);
    EXPECT_NEAR(p[kCloudPoints + 6].y, (10800 + 13500) * 2000 / 21600.0, 1);
}

TEST(Clouds, SwooshArrow) {
    // Square: d0 = 5400, d1 = 3600, e = 2700; the head's inner corner is d0 x tan(90/14 degrees) out.
    const std::vector<Point> p = Build(334, true, 21600, 21600);
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[2], (Point{18000, 2700}));
    EXPECT_NEAR(p[6].x, 18000 + 5400 * std::tan(90.0 / 14 * M_PI / 180), 1);
    EXPECT_EQ(p[6].y, 8100);
    // A blade of thickness 0 is drawn with the thinnest one, 1/100000 of H.
    EXPECT_EQ(Build(334, true, 21600, 21600, {{0, 0}}), Build(334, true, 21600, 21600, {{0, 1}}));
    EXPECT_EQ(Build(334, true, 21600, 21600, {{0, 90000}}), Build(334, true, 21600, 21600, {{0, 75000}}));
}

}  // namespace
}  // namespace kx
