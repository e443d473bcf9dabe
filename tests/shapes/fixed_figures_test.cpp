#include <gtest/gtest.h>

#include <vector>

#include "built_shape.h"

namespace kx {
namespace {

using test::BuildSquareShape;

TEST(FixedFigures, PolygonsAreClosedAndTheSameInBothUnits) {
    const struct {
        int32_t type;
        size_t points;
        Point first, fourth;
    } cases[] = {
        {71, 25, {10901, 5905}, {476, 2399}},
        {72, 29, {11464, 4340}, {4503, 3626}},
        {73, 12, {8458, 0}, {4993, 9720}},
    };
    for (const auto& c : cases) {
        for (const bool drawingML : {false, true}) {
            const auto shape = BuildSquareShape(c.type, drawingML);
            ASSERT_EQ(shape.points.size(), c.points) << c.type;
            EXPECT_EQ(shape.points[0], c.first) << c.type;
            EXPECT_EQ(shape.points[3], c.fourth) << c.type;
            EXPECT_EQ(shape.points.back(), shape.points.front()) << c.type;
        }
    }
}

TEST(FixedFigures, HeartKeepsItsOwnBoxInBoxUnitsOnly) {
    const auto box = BuildSquareShape(74, false);
    EXPECT_EQ(box.outline.boxWidth, 21615);
    EXPECT_EQ(box.outline.boxHeight, 21602);
    ASSERT_EQ(box.points.size(), 101u);
    const auto fractions = BuildSquareShape(74, true);
    EXPECT_EQ(fractions.outline.boxWidth, 21600);
    EXPECT_EQ(fractions.outline.boxHeight, 21600);
    ASSERT_EQ(fractions.points.size(), 7u);
    EXPECT_EQ(fractions.points[3], (Point{10800, 21600}));  // the tip
}

}  // namespace
}  // namespace kx
