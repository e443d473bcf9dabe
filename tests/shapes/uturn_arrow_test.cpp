#include <gtest/gtest.h>

#include <vector>

#include "built_shape.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

using Built = test::BuiltShape;

Built Build(bool drawingML, std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    return test::BuildSquareShape(101, drawingML, adjust);
}

TEST(UturnArrow, BoxUnitsTakeTheValuesAsTheyStand) {
    const Built arrow = Build(false);
    ASSERT_EQ(arrow.points.size(), 25u);
    EXPECT_EQ(arrow.points[1], (Point{0, 9450}));
    EXPECT_EQ(arrow.points[12], (Point{16200, 16200}));  // the head's tip
    EXPECT_EQ(arrow.points[24], (Point{5400, 21600}));
}

TEST(UturnArrow, DrawingMLHeadTipStaysBelowTheBendAndInTheFrame) {
    // Square: the tip is at least a2 + a0 = 50000 down, at most the whole height.
    EXPECT_EQ(Build(true, {{4, 0}}).outline.adjust[4], 10800);
    EXPECT_EQ(Build(true, {{4, 200000}}).outline.adjust[4], 21600);
    EXPECT_EQ(Build(true).outline.adjust[4], 16200);
    // The bend is cut to the room between the head's top and the tip: s4 - s2 = 10800 - 5400.
    EXPECT_EQ(Build(true, {{3, 100000}, {4, 0}}).outline.adjust[3], 5400);
}

}  // namespace
}  // namespace kx
