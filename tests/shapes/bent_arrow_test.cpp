#include <gtest/gtest.h>

#include <vector>

#include "built_shape.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

using Built = test::BuiltShape;

Built Build(bool drawingML, std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    return test::BuildSquareShape(91, drawingML, adjust);
}

TEST(BentArrow, BoxUnits) {
    const Built arrow = Build(false);
    ASSERT_EQ(arrow.points.size(), 17u);
    EXPECT_EQ(arrow.points[5], (Point{12158, 2900}));  // the outer bend ends on the shaft's top
    EXPECT_EQ(arrow.points[6], (Point{15100, 2900}));
    EXPECT_EQ(arrow.points[8], (Point{21600, 6079}));
    // A shaft as thick as the head is half wide has no thickness left.
    const Built flat = Build(false, {{1, 6079}});
    EXPECT_EQ(flat.outline.adjust[0], 0);
    EXPECT_EQ(flat.points[6].y, flat.points[10].y);
}

TEST(BentArrow, DrawingMLBendIsCutToTheRoomLeft) {
    // Square defaults: s0 = s1 = s2 = 5400; the bend 43750 would be 9450.
    EXPECT_EQ(Build(true).outline.adjust[3], 9450);
    // min(W - s2, s0 / 2 - s1 + H) = min(16200, 18900).
    EXPECT_EQ(Build(true, {{3, 100000}}).outline.adjust[3], 16200);
    const Built arrow = Build(true);
    EXPECT_EQ(arrow.points[8], (Point{21600, 5400}));  // the head's tip
    EXPECT_EQ(arrow.points[16], (Point{5400, 21600}));
}

}  // namespace
}  // namespace kx
