#include <gtest/gtest.h>

#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

struct Given {
    uint8_t slot;
    int32_t value;
};

std::vector<Point> BuildShape(int32_t type, bool drawingML, int32_t width, int32_t height,
                              std::initializer_list<Given> adjust = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    for (const Given& a : adjust)
        g.SetProperty(prop::Adjust{a.slot, a.value});
    g.SetFrame(0, 0, width, height);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

// The first vertex of the one-value polygons sits at the converted value, across the frame's width.
TEST(BasicShapes, AdjustValuesAreConvertedAndBounded) {
    const struct {
        int32_t type;
        bool drawingML;
        int32_t width, height;
        std::initializer_list<Given> adjust;
        int32_t firstX;
    } cases[] = {
        {7, true, 2880, 1440, {}, 360},              // 25000 of a frame twice as wide: 2700 units
        {7, true, 2880, 1440, {{0, 100000}}, 1440},  // the bound of 200000 does not bite
        {7, true, 2880, 1440, {{0, -7}}, 0},
        {7, false, 2160, 2160, {}, 540},
        {5, true, 2160, 2160, {}, 1080},  // the default is taken in box units
        {5, true, 2160, 2160, {{0, 150000}}, 2160},
        {55, false, 2160, 2160, {{0, 30000}}, 0},  // bounded to 21600: the notch meets the point
        {55, false, 2160, 2160, {{0, -5}}, 0},
        {15, false, 2160, 2160, {{0, 30000}}, 0},
        {8, true, 2160, 2160, {}, 540},  // DrawingML narrows the top
        {8, false, 2160, 2160, {}, 0},
    };
    for (const auto& c : cases) {
        const auto points = BuildShape(c.type, c.drawingML, c.width, c.height, c.adjust);
        ASSERT_GE(points.size(), 3u) << c.type;
        EXPECT_NEAR(points[0].x, c.firstX, 1) << c.type << (c.drawingML ? " drawingML" : "");
    }
    // The home plate's point is unbounded in box units: 30000 lies beyond the frame.
    EXPECT_NEAR(BuildShape(15, false, 2160, 2160, {{0, 30000}})[1].x, 3000, 1);
    // The chevron's notch: 30000 bounds to 21600, so the inner point is at the left edge.
    EXPECT_NEAR(BuildShape(55, false, 2160, 2160, {{0, 30000}})[5].x, 0, 1);
    EXPECT_NEAR(BuildShape(55, true, 2160, 2160)[1].x, 1080, 1);
}

TEST(BasicShapes, PlusIsOnePolygonOfThirteenVertices) {
    const auto points = BuildShape(11, false, 2160, 2160);
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points.front(), points.back());
    EXPECT_NEAR(points[0].x, 5400 * 10799 / 10800 / 10, 1);
    EXPECT_NEAR(points[4].y, 2160 - 540, 1);
}

TEST(BasicShapes, CornersKeepTheirSizeOnAWideFrame) {
    // The octagon's cut is the same length on both axes of a frame four times as wide as high.
    const auto points = BuildShape(10, true, 8640, 2160, {{0, 50000}});
    ASSERT_GE(points.size(), 8u);
    EXPECT_NEAR(points[0].x, 1080, 1);
    EXPECT_NEAR(points[1].x, 8640 - 1080, 1);
    EXPECT_NEAR(points[2].y, 1080, 1);
}

TEST(BasicShapes, CurvedShapesStayInTheirFrame) {
    for (int32_t type : {2, 21, 22, 23}) {
        for (bool drawingML : {false, true}) {
            const auto points = BuildShape(type, drawingML, 3000, 1500);
            ASSERT_FALSE(points.empty()) << type;
            for (const Point& p : points) {
                EXPECT_TRUE(p.x >= -1 && p.x <= 3001 && p.y >= -1 && p.y <= 1501)
                    << type << " " << p.x << "," << p.y;
            }
        }
    }
}

}  // namespace
}  // namespace kx
