#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

// A square frame of 2160 twips: one twip is ten box units. The icon follows the twenty frame vertices.
std::vector<Point> BuildButton(int32_t type, bool drawingML, std::optional<int32_t> bevel = {}) {
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    if (bevel) g.SetProperty(prop::Adjust{0, *bevel});
    g.SetFrame(0, 0, 2160, 2160);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

TEST(ActionButtons, TheIconShrinksAsTheBevelGrows) {
    const struct {
        bool drawingML;
        std::optional<int32_t> bevel;
        Point bevelCorner, iconTip;
    } cases[] = {
        {false, {}, {2020, 140}, {379, 379}},        // 1400: the icon at 9400 / 10800
        {true, {}, {2160, 0}, {275, 275}},           // no bevel: the icon at full size
        {false, 10800, {1080, 1080}, {1080, 1080}},  // the icon shrinks to the centre
    };
    for (const auto& c : cases) {
        const auto points = BuildButton(193, c.drawingML, c.bevel);
        ASSERT_EQ(points.size(), 23u);
        EXPECT_NEAR(points[6].x, c.bevelCorner.x, 1);
        EXPECT_NEAR(points[6].y, c.bevelCorner.y, 1);
        EXPECT_NEAR(points[20].x, c.iconTip.x, 1);
        EXPECT_NEAR(points[20].y, c.iconTip.y, 1);
    }
}

TEST(ActionButtons, BevelsAreShadedAndSoundLinesAreOpen) {
    PresetShapeGeometry help(191), sound(199);
    for (PresetShapeGeometry* g : {&help, &sound}) {
        g->SetFrame(0, 0, 2160, 2160);
        g->Build();
    }
    const auto& shades = help.BuiltOutline().shades;
    ASSERT_GE(shades.size(), 4u);
    EXPECT_EQ(shades[0], SubpathShade::LightenLess);
    EXPECT_EQ(shades[3], SubpathShade::Lighten);
    const auto& segments = sound.BuiltOutline().segments;
    const std::vector<PathSegment> line{
        {PathCommand::MoveTo, 1}, {PathCommand::LineTo, 1}, {PathCommand::End, 0}};
    EXPECT_EQ(std::vector<PathSegment>(segments.end() - 3, segments.end()), line);
}

}  // namespace
}  // namespace kx
