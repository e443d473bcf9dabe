/*
 * Checks connector types 32 to 40 by the points they build: where the elbows fall for default and
 * given adjust values, and that the path joins the frame's top left and bottom right corners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

// A frame of 2160 twips a side: one twip is ten box units.
std::vector<Point> BuildConnector(int32_t type, bool drawingML, int32_t a0 = 0, bool given = false) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    // The flag separates a given 0 from no value; a0 alone, without it, is ignored.
    if (given) g.SetProperty(prop::Adjust{0, a0});
    g.SetFrame(0, 0, 2160, 2160);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

TEST(Connectors, ElbowsFromDefaultsAndUnboundedValues) {
    for (bool drawingML : {false, true}) {
        const auto bent = BuildConnector(34, drawingML);
        ASSERT_EQ(bent.size(), 4u);
        EXPECT_EQ(bent[1], (Point{1080, 0}));
        EXPECT_EQ(bent[2], (Point{1080, 2160}));
    }
    // -20000 of 100000 is -4320 box units, or -432 twips, so the elbow may lie left of the frame.
    EXPECT_EQ(BuildConnector(34, true, -20000, true)[1], (Point{-432, 0}));

    const auto curved = BuildConnector(38, false, 10800, true);
    // The start, then three points for each half; the first half ends at the centre.
    ASSERT_EQ(curved.size(), 7u);
    EXPECT_EQ(curved[1], (Point{540, 0}));
    EXPECT_EQ(curved[2], (Point{1080, 540}));
    EXPECT_EQ(curved[3], (Point{1080, 1080}));
    EXPECT_EQ(curved.back(), (Point{2160, 2160}));
}

TEST(Connectors, EveryConnectorRunsFromCornerToCorner) {
    for (int32_t type = 32; type <= 40; ++type) {
        for (bool drawingML : {false, true}) {
            const auto points = BuildConnector(type, drawingML);
            ASSERT_GE(points.size(), 2u) << type;
            EXPECT_EQ(points.front(), (Point{0, 0})) << type;
            EXPECT_EQ(points.back(), (Point{2160, 2160})) << type;
        }
    }
}

}  // namespace
}  // namespace kx
