/*
 * Builds flowchart shapes in a square frame, checks a few points and segments, and then checks
 * that drawingMLSource makes no difference to the points of the listed types. The frame side of
 * 2160 puts a coordinate of a 21600 unit box at a tenth of its value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

// The returned reference leads into g, so g must outlive it. The source flag is set before Build
// so that the build sees it.
const Outline& BuildFlowchart(PresetShapeGeometry& g, bool drawingML = false) {
    g.drawingMLSource = drawingML;
    g.SetFrame(0, 0, 2160, 2160);
    g.Build();
    return g.BuiltOutline();
}

TEST(Flowcharts, OutlinesAndTheirInnerLines) {
    PresetShapeGeometry document(114);
    BuildFlowchart(document);
    ASSERT_EQ(document.Points().size(), 6u);
    EXPECT_EQ(document.Points()[4], (Point{1080, 2392}));  // the wave reaches below the box

    PresetShapeGeometry connector(120);
    const Outline& circle = BuildFlowchart(connector);
    ASSERT_EQ(circle.segments.size(), 3u);
    EXPECT_EQ(connector.Points()[2], (Point{0, 360}));  // one arc from 0 to 360 degrees

    // The disk's lid is an open figure after the closed body.
    PresetShapeGeometry disk(132);
    const Outline& lid = BuildFlowchart(disk);
    const std::vector<PathSegment> tail(lid.segments.end() - 3, lid.segments.end());
    EXPECT_EQ(tail, (std::vector<PathSegment>{
                        {PathCommand::MoveTo, 1}, {PathCommand::QuadrantY, 2}, {PathCommand::End, 0}}));
}

TEST(Flowcharts, DrawingMLDrawsThemAlike) {
    for (int32_t type :
         {112, 113, 114, 115, 116, 120, 122, 123, 124, 126, 130, 131, 132, 133, 134, 135, 176}) {
        PresetShapeGeometry box(type), drawingML(type);
        BuildFlowchart(box);
        BuildFlowchart(drawingML, true);
        // Two empty lists would compare equal, so the points must exist before the comparison
        // means anything.
        ASSERT_FALSE(box.Points().empty()) << type;
        EXPECT_TRUE(std::ranges::equal(box.Points(), drawingML.Points())) << type;
    }
}

}  // namespace
}  // namespace kx
