#include <gtest/gtest.h>

#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

struct Built {
    std::vector<Point> points;
    Outline outline;
};

Built Build(int32_t type, bool drawingML, int32_t width, int32_t height,
            std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    for (const auto& [slot, value] : adjust)
        g.SetProperty(prop::Adjust{slot, value});
    g.SetFrame(0, 0, width, height);
    g.Build();
    return {{g.Points().begin(), g.Points().end()}, g.BuiltOutline()};
}

TEST(BlockArrows, BoxUnitOutlines) {
    const std::vector<Point> right{{0, 5400},      {16200, 5400},  {16200, 0}, {21600, 10800},
                                   {16200, 21600}, {16200, 16200}, {0, 16200}};
    EXPECT_EQ(Build(13, false, 21600, 21600).points, right);

    // The notched arrow is one polygon that returns to its first point, notched 2700 deep.
    const std::vector<Point> notched = Build(94, false, 21600, 21600).points;
    ASSERT_EQ(notched.size(), 9u);
    EXPECT_EQ(notched[8], notched[0]);
    EXPECT_EQ(notched[7], (Point{2700, 10800}));
}

TEST(BlockArrows, AdjustValues) {
    const struct {
        int32_t type;
        bool drawingML;
        int32_t width, height;
        std::initializer_list<std::pair<uint8_t, int32_t>> adjust;
        int slot;
        int32_t converted;
    } cases[] = {
        {13, true, 200, 100, {}, 0, 16200},  // DrawingML defaults land on the box-unit ones
        {13, true, 200, 100, {}, 1, 5400},
        {66, true, 200, 100, {}, 0, 5400},
        {93, false, 100, 100, {{0, 1000}}, 0, 3375},  // the head never overlaps the stripes
        {89, false, 100, 100, {{1, 5000}}, 1, 10800},
        {69, true, 200, 100, {}, 9, 50000},
        {70, true, 100, 200, {}, 9, 0},  // the up-down arrow leaves slot 9 alone
        {70, true, 100, 200, {}, 1, 5400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Build(c.type, c.drawingML, c.width, c.height, c.adjust).outline.adjust[c.slot], c.converted)
            << c.type << " slot " << c.slot;
}

TEST(BlockArrows, DrawingMLQuadArrowInTheAspectBox) {
    // Square: d0 = 2430, d1 = d2 = 4860.
    const std::vector<Point> quad = Build(76, true, 21600, 21600).points;
    ASSERT_EQ(quad.size(), 24u);
    EXPECT_EQ(quad[1], (Point{4860, 10800 - 4860}));
    EXPECT_EQ(quad[3], (Point{10800 - 2430, 10800 - 2430}));
    // Twice as wide: the box is 21600 x 10800 and the arrow keeps its heads square.
    const Built wide = Build(76, true, 21600, 10800);
    EXPECT_EQ(wide.outline.boxHeight, 10800);
    EXPECT_EQ(wide.points[6], (Point{10800, 0}));
    EXPECT_EQ(wide.points[12], (Point{21600, 5400}));
}

}  // namespace
}  // namespace kx
