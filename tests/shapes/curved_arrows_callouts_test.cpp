#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "built_shape.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

using test::BuildSquareShape;

test::BuiltShape BuildInFrame(int32_t type, bool drawingML, int32_t width, int32_t height,
                              std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    for (const auto& [slot, value] : adjust)
        g.SetProperty(prop::Adjust{slot, value});
    g.SetFrame(0, 0, width, height);
    g.Build();
    return {{g.Points().begin(), g.Points().end()}, g.BuiltOutline()};
}

TEST(CurvedArrows, BoxUnitsAreClampedThenTurnedIntoTheBandsMeasures) {
    // a1 10000 is raised to 16424 and a0 5000 to 10800; a3 follows a1: 21600 - 16424.
    const auto arrow = BuildSquareShape(102, false, {{1, 10000}, {0, 5000}});
    EXPECT_EQ(arrow.outline.adjust[1], 10800);
    EXPECT_EQ(arrow.outline.adjust[0], 10800 - 2 * 5176);
    EXPECT_EQ(arrow.outline.adjust[2], 21600 - 16458);
    // The defaults: the head's base is measured from the far edge for the right and down arrows only.
    const struct {
        int32_t type, headSlot;
    } cases[] = {{102, 21600 - 16458}, {103, 7200}, {104, 5142}, {105, 21600 - 14300}};
    for (const auto& c : cases) {
        const auto built = BuildSquareShape(c.type, false);
        EXPECT_EQ(built.outline.adjust[1], 21600 - 13000) << c.type;
        EXPECT_EQ(built.outline.adjust[0], 8600 - 2 * 2200) << c.type;
        EXPECT_EQ(built.outline.adjust[2], c.headSlot) << c.type;
    }
}

TEST(CurvedArrows, TheFarSideOfTheBandIsTheDarkerGroup) {
    // The right arrow's first group is the band's far side, drawn from the left edge's upper rim.
    const auto right = BuildSquareShape(102, true);
    EXPECT_EQ(right.outline.flags & outline_flag::kShadeFromFirst, outline_flag::kShadeFromFirst);
    ASSERT_FALSE(right.outline.shades.empty());
    EXPECT_EQ(right.outline.shades[0], SubpathShade::DarkenLess);
    // Square defaults: s0 = 5400, s1 = 10800, so the band's upper rim meets the left edge at
    // 10800 - (5400 + 10800) / 4.
    EXPECT_EQ(right.points[2], (Point{0, 6750}));
    // The left arrow starts its shading at the second group, the far side.
    const auto left = BuildSquareShape(103, true);
    EXPECT_EQ(left.outline.flags & outline_flag::kShadeFromFirst, 0u);
    EXPECT_EQ(left.outline.shades.size(), 1u);
}

TEST(CurvedArrows, DrawingMLHeadIsLimitedByTheRoomOnTheInnerRim) {
    // A head length far beyond the frame is cut to what the band's inner rim leaves.
    const auto longest = BuildSquareShape(104, true, {{2, 10000000}});
    EXPECT_GT(longest.outline.adjust[2], 0);
    EXPECT_LE(longest.outline.adjust[2], 21600);
    EXPECT_EQ(BuildSquareShape(104, true, {{2, -5}}).outline.adjust[2], 0);
    // A thickness above the head's span takes the span (left and right arrows).
    EXPECT_EQ(BuildSquareShape(102, true, {{0, 90000}, {1, 30000}}).outline.adjust[0], 6480);
}

TEST(ArrowCallouts, BoxUnitOutlinesTakeTheClampedValues) {
    const auto right = BuildSquareShape(78, false);
    ASSERT_EQ(right.points.size(), 11u);
    EXPECT_EQ(right.points[1], (Point{14400, 0}));      // the box's right edge
    EXPECT_EQ(right.points[5], (Point{21600, 10800}));  // the tip
    EXPECT_EQ(right.points[4], (Point{18000, 5400}));   // the head's upper corner
    // Given values are clamped: a1 above 10800 keeps the head inside the box.
    EXPECT_EQ(BuildSquareShape(77, false, {{1, 20000}, {0, -1}}).outline.adjust[1], 10800);
    EXPECT_EQ(BuildSquareShape(77, false, {{0, -1}}).outline.adjust[0], 0);
    EXPECT_EQ(BuildSquareShape(83, false).points.size(), 32u);
}

TEST(ArrowCallouts, FourWayCalloutDrawsInTheSquareBoxWhateverBoxTheFileGives) {
    // A binary file may give the shape a geometry box of its own; the four-way callout's outline is
    // still laid out in the 21600 box, so its top tip stays at the middle of the frame's top edge.
    PresetShapeGeometry g(83);
    g.SetProperty(prop::Geometry{{.box = BoxRect{0, 0, 1000, 1000}}});
    g.SetFrame(0, 0, 2000, 2000);
    g.Build();
    EXPECT_EQ(g.BuiltOutline().boxWidth, 21600);
    EXPECT_EQ(g.BuiltOutline().boxHeight, 21600);
    ASSERT_EQ(g.Points().size(), 32u);
    EXPECT_EQ(g.Points()[4], (Point{1000, 0}));
}

TEST(ArrowCallouts, DrawingMLValuesBecomeBoxPositions) {
    const auto right = BuildSquareShape(78, true);
    EXPECT_EQ(right.outline.adjust[0], 14035);  // int(64977 x 0.216)
    EXPECT_EQ(right.outline.adjust[1], 5400);
    EXPECT_EQ(right.outline.adjust[2], 16200);
    EXPECT_EQ(right.outline.adjust[3], 8100);
    EXPECT_EQ(right.outline.adjust[9], 25000);  // the clamped shaft thickness is kept
    // Two heads on a frame 1000 wide and 2000 high: heads of 50000 leave the box no width.
    const auto both = BuildInFrame(81, true, 1000, 2000, {{2, 50000}, {3, 48123}});
    EXPECT_EQ(both.outline.adjust[0], 10800);
    // The four-way callout keeps the frame's proportions; a box smaller than the shaft takes the shaft.
    const auto four = BuildInFrame(83, true, 2000, 1000, {{3, 100}});
    EXPECT_EQ(four.outline.boxHeight, 10800);
    EXPECT_EQ(four.outline.adjust[9], 18515);
    EXPECT_EQ(four.points.size(), 32u);
    EXPECT_EQ(four.points[8], (Point{1000, 0}));  // the top tip, at the middle of the frame
}

}  // namespace
}  // namespace kx
