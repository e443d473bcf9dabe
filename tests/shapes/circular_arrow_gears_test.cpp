/*
 * Checks the circular arrow (type 99) and the two gears (types 333 and 332) against worked
 * numbers, after building each shape in a frame. Converted adjust values, box sizes and arc angles
 * are read from the outline, while corner positions are read from the built points. Frames whose
 * size equals the 21600-unit box make twips and box units the same, so those points compare
 * directly with box coordinates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "built_shape.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

using test::BuildSquareShape;

// Sets no adjust values, so the outline shows the defaults for that frame. It is returned by value
// because the geometry ends with this call.
Outline BuildInFrame(int32_t type, bool drawingML, int32_t width, int32_t height) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    g.SetFrame(0, 0, width, height);
    g.Build();
    return g.BuiltOutline();
}

TEST(CircularArrow, DefaultsInBothUnits) {
    const auto box = BuildSquareShape(99, false);
    EXPECT_EQ(box.outline.adjust[0], -180);
    EXPECT_EQ(box.outline.adjust[1], 0);
    EXPECT_EQ(box.outline.adjust[2], 5400);
    // A given 0 in slot 2 still ends as 5400 in box units, whereas the DrawingML case below keeps
    // its 0.
    EXPECT_EQ(BuildSquareShape(99, false, {{2, 0}}).outline.adjust[2], 5400);
    // A frame twice as wide as high.
    const Outline wide = BuildInFrame(99, true, 2000, 1000);
    EXPECT_EQ(wide.boxWidth, 21600);
    EXPECT_EQ(wide.boxHeight, 10800);
    // Slots 0 and 4 are an eighth of the shorter side: 10800 / 8 = 1350. Slots 1 to 3 are whole
    // degrees.
    const int32_t expected[] = {1350, 19, 340, 180, 1350};
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(wide.adjust[slot], expected[slot]) << slot;
    EXPECT_EQ(BuildSquareShape(99, true, {{2, 0}}).outline.adjust[2], 0);  // 1/60000 degree
}

// Allows one unit of rounding on each axis separately.
void ExpectNear(Point p, Point q, const char* what) {
    EXPECT_LE(std::abs(p.x - q.x), 1) << what << " x " << p.x;
    EXPECT_LE(std::abs(p.y - q.y), 1) << what << " y " << p.y;
}

std::vector<Point> PointsInFrame(int32_t type, int32_t width, int32_t height) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = true;
    g.SetFrame(0, 0, width, height);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

// The DrawingML outline with its defaults, in frames whose box is the frame itself: the outer arc's
// box and rays, the head's corners where its sides meet the rims, its tip on the middle ellipse,
// and the inner arc back.
TEST(CircularArrow, DrawingMLOutlineMeetsItsRims) {
    // The tip's ray is the sum of slots 1 and 2, 19 + 340 = 359 degrees. In the square frame the
    // middle ellipse has radius 8100, so the tip is about 8099 right of the centre 10800 and 141
    // above it: {18898, 10658}.
    const struct {
        int32_t width, height;
        std::vector<Point> points;
    } cases[] = {
        {21600,
         21600,
         {{1350, 1350},
          {20250, 20250},
          {1350, 10800},
          {19827, 8004},
          {21111, 7982},
          {18898, 10658},
          {15711, 8076},
          {16966, 8054},
          {4050, 4050},
          {17550, 17550},
          {16966, 8054},
          {4050, 10800}}},
        {21600,
         10800,
         {{675, 675},
          {20925, 10125},
          {675, 5400},
          {19193, 2757},
          {19193, 2757},
          {20242, 5235},
          {16414, 2806},
          {16414, 2806},
          {2025, 2025},
          {19575, 8775},
          {16414, 2806},
          {2025, 5400}}},
    };
    for (const auto& c : cases) {
        const auto points = PointsInFrame(99, c.width, c.height);
        // Stops here on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(points.size(), c.points.size()) << c.height;
        for (size_t i = 0; i < points.size(); ++i)
            ExpectNear(points[i], c.points[i], ("vertex " + std::to_string(i)).c_str());
    }
}

TEST(Gears, SquareDefaultsGiveTheWorkedCorners) {
    const auto gear6 = BuildSquareShape(333, true);
    // 15% of the side 21600.
    EXPECT_EQ(gear6.outline.adjust[0], 3240);
    EXPECT_EQ(gear6.outline.adjust[1], 761);
    ExpectNear(gear6.points[0], {16162, 5471}, "A");
    ExpectNear(gear6.points[1], {19349, 4510}, "B");
    ExpectNear(gear6.points[2], {20521, 6541}, "C");
    // D is 7296 right of the centre and 1980 above it: 7560 away, which is 10800 - 3240, and at
    // about 345 degrees, where the first arc starts.
    ExpectNear(gear6.points[3], {18096, 8820}, "D");
    // The arcs' angles, a raw vertex after each tooth's corners and the arc's centre and radii.
    const int32_t arcs[][2] = {{345, 15}, {44, 75}, {104, 135}, {164, 195}, {225, 256}, {285, 316}};
    for (int k = 0; k < 6; ++k) {
        // x holds the start angle and y the end, in degrees. The first arc runs from 345 through 0
        // to 15.
        const PathVertex& angles = gear6.outline.vertices[size_t(6 + 6 * k)];
        EXPECT_EQ(angles.x.value, arcs[k][0]) << k;
        EXPECT_EQ(angles.y.value, arcs[k][1]) << k;
    }
    const auto gear9 = BuildSquareShape(332, true);
    EXPECT_EQ(gear9.outline.adjust[0], 2160);
    EXPECT_EQ(gear9.outline.adjust[1], 380);
    ExpectNear(gear9.points[0], {15332, 3444}, "A");
    ExpectNear(gear9.points[1], {17011, 2033}, "B");
    ExpectNear(gear9.points[2], {18354, 3160}, "C");
    ExpectNear(gear9.points[3], {17257, 5059}, "D");
}

TEST(Gears, WideFramesAndCollapsedTeeth) {
    const Outline wide = BuildInFrame(333, true, 2880, 1440);
    EXPECT_EQ(wide.boxHeight, 10800);
    // The tooth depth follows the shorter side: 15% of 10800.
    EXPECT_EQ(wide.adjust[0], 1620);
    EXPECT_EQ(wide.adjust[1], 380);
    EXPECT_EQ(wide.vertices[5].x.value, 10800 - 1620);  // the inner ellipse's radii
    EXPECT_EQ(wide.vertices[5].y.value, 5400 - 1620);
    // Negative teeth are taken as 0: every corner lies on the inner ellipse.
    const auto flat = BuildSquareShape(333, true, {{0, -5}, {1, -5}});
    EXPECT_EQ(flat.outline.adjust[0], 0);
    EXPECT_EQ(flat.outline.adjust[1], 0);
}

}  // namespace
}  // namespace kx
