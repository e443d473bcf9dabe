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

TEST(FixedFigures, FourPointedStarAndDoubleWave) {
    // a0 = 10800 pulls the inner points onto the centre; 0 leaves them 7600 out.
    EXPECT_EQ(BuildSquareShape(187, false, {{0, 10800}}).points[1], (Point{10800, 10800}));
    EXPECT_EQ(BuildSquareShape(187, false, {{0, 0}}).points[1], (Point{3200, 3200}));
    // DrawingML measures the other way: 0 is the centre, 60000 is bounded to 50000, the farthest.
    EXPECT_EQ(BuildSquareShape(187, true, {{0, 0}}).points[1], (Point{10800, 10800}));
    EXPECT_EQ(BuildSquareShape(187, true, {{0, 60000}}).points[1], (Point{3200, 3200}));
    EXPECT_EQ(BuildSquareShape(187, true).outline.adjust[0], 8100);
    // A positive shift runs the top wave from 0 to 21600 - slot 2, the bottom from 21600 back to slot 2.
    const auto right = BuildSquareShape(188, false, {{1, 11800}});
    EXPECT_EQ(right.outline.adjust[2], 2000);
    EXPECT_EQ(right.points[0].x, 0);
    EXPECT_EQ(right.points[6].x, 19600);
    EXPECT_EQ(right.points[7].x, 21600);
    EXPECT_EQ(right.points[13].x, 2000);
    const auto left = BuildSquareShape(188, false, {{1, 9800}});
    EXPECT_EQ(left.points[0].x, 2000);
    EXPECT_EQ(left.points[6].x, 21600);
    EXPECT_EQ(left.points[7].x, 19600);
    EXPECT_EQ(left.points[13].x, 0);
}

TEST(FoldsBracketsAndBraces, WorkedValues) {
    // The fold of 21600 leaves no fold: its group collapses onto the corner.
    const auto flat = BuildSquareShape(65, false, {{0, 21600}});
    EXPECT_EQ(flat.outline.adjust[0], 0);
    EXPECT_EQ(flat.points[5], (Point{21600, 21600}));
    EXPECT_EQ(BuildSquareShape(65, false).outline.shades.size(), 1u);
    // The bevel turns the stretch on, even in a square frame.
    const auto bevel = BuildSquareShape(84, false);
    EXPECT_EQ(bevel.outline.stretchX, 10800);
    EXPECT_EQ(bevel.outline.stretchY, 10800);
    EXPECT_EQ(BuildSquareShape(84, true).outline.adjust[0], 2700);  // 12500 of 50000, of 10800
    // The bracket pair takes a0 unclamped: 21600 spans the whole box.
    const auto pair = BuildSquareShape(185, false, {{0, 21600}});
    EXPECT_EQ(pair.outline.adjust[0], 21600);
    // A brace whose point sits at the bottom has no room for its ends.
    EXPECT_EQ(BuildSquareShape(87, true, {{1, 100000}, {0, 20000}}).outline.adjust[0], 0);
    EXPECT_EQ(BuildSquareShape(87, true).outline.adjust[0], 1799);  // 8333 of 50000, of 10800
    EXPECT_EQ(BuildSquareShape(85, false, {{0, 30000}}).outline.adjust[0], 10800);
}

}  // namespace
}  // namespace kx
