#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

struct Given {
    uint8_t slot;
    int32_t value;
};

// A frame of 2160 twips a side: one twip is ten box units.
std::vector<Point> BuildCallout(PresetShapeGeometry& g, bool drawingML,
                                std::initializer_list<Given> adjust = {}) {
    g.drawingMLSource = drawingML;
    for (const Given& a : adjust)
        g.SetProperty(prop::Adjust{a.slot, a.value});
    g.SetFrame(0, 0, 2160, 2160);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

std::vector<Point> BuildCallout(int32_t type, bool drawingML, std::initializer_list<Given> adjust = {}) {
    PresetShapeGeometry g(type);
    return BuildCallout(g, drawingML, adjust);
}

// The points that follow the frame's four corners (and its closing point, if any) in order.
bool HasRun(const std::vector<Point>& points, std::vector<Point> run) {
    return std::ranges::search(points, run, [](Point a, Point b) {
               return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
           }).size() == run.size();
}

TEST(LineCallouts, LeadersFromTheDefaultsAndGivenValues) {
    const struct {
        int32_t type;
        bool drawingML;
        std::initializer_list<Given> adjust;
        std::vector<Point> leader;  // twips
    } cases[] = {
        {41, false, {}, {{-828, 2430}, {-180, 405}}},
        {47, false, {}, {{-180, 2430}, {-180, 405}}},
        {41, true, {}, {{-180, 405}, {-828, 2430}}},              // y first, converted: -1799 and 24300
        {41, true, {{0, 150000}}, {{-180, 3240}, {-828, 2430}}},  // unbounded
        {41, false, {{2, 500}}, {{-828, 2430}, {50, 405}}},       // the other slots keep their defaults
        {43, false, {}, {{2340, 2450}, {2520, 2160}, {2520, 400}, {2340, 400}}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(HasRun(BuildCallout(c.type, c.drawingML, c.adjust), c.leader))
            << c.type << (c.drawingML ? " drawingML" : "");
}

TEST(LineCallouts, AccentBarStandsAtTheLastPointOrTheFirstInDrawingML) {
    EXPECT_TRUE(HasRun(BuildCallout(44, false), {{-180, 0}, {-180, 2160}}));
    EXPECT_TRUE(HasRun(BuildCallout(44, true), {{-180, 0}, {-180, 2160}}));
    EXPECT_TRUE(HasRun(BuildCallout(51, false), {{-180, 0}, {-180, 2160}}));
    EXPECT_TRUE(HasRun(BuildCallout(52, true, {{1, 10000}}), {{216, 1}, {216, 2160}}));
}

TEST(LineCallouts, LineEndsGoOnTheLeader) {
    PresetShapeGeometry g(48);
    g.SetProperty(prop::EndArrow{1, 1});
    BuildCallout(g, false);
    EXPECT_EQ(g.line.startArrowSubpath, -1);
    EXPECT_EQ(g.line.endArrowSubpath, 1);
}

TEST(WedgeCallouts, TheTipAndThePointersBase) {
    // The default tip lies below the frame: the pointer leaves the bottom, between 2/12 and 5/12.
    EXPECT_TRUE(HasRun(BuildCallout(61, false), {{900, 2160}, {140, 2592}, {360, 2160}}));
    // A tip above the frame keeps its pointer; one inside collapses onto the right side.
    EXPECT_TRUE(HasRun(BuildCallout(61, false, {{0, 5000}, {1, -300}}), {{360, 0}, {500, -30}, {900, 0}}));
    const auto inside = BuildCallout(61, false, {{0, 5000}, {1, 300}});
    ASSERT_EQ(inside.size(), 16u);
    EXPECT_EQ(inside[6], (Point{2160, 1080}));
    EXPECT_NEAR(BuildCallout(63, true).back().x, (-4499 + 10800) / 10, 1);  // DrawingML: never pulled in
}

TEST(WedgeCallouts, DrawingMLRoundedFrameKeepsItsProportions) {
    PresetShapeGeometry g(62);
    g.drawingMLSource = true;
    g.SetFrame(0, 0, 2000, 1700);
    g.Build();
    const Outline& outline = g.BuiltOutline();
    EXPECT_EQ(outline.boxWidth, 21600);
    EXPECT_EQ(outline.boxHeight, 18360);
    EXPECT_EQ(outline.adjust[2], 3060);
    EXPECT_EQ(outline.vertices[11].x.value, 18540);
    EXPECT_EQ(outline.vertices[11].y.value, 18360);
    EXPECT_EQ(outline.vertices[16].y.value, 15300);

    // In box units the radius is fixed, whatever was given.
    PresetShapeGeometry box(17);
    box.SetProperty(prop::Adjust{2, 9000});
    BuildCallout(box, false);
    EXPECT_EQ(box.BuiltOutline().adjust[2], 3590);
    EXPECT_EQ(box.BuiltOutline().vertices[11].x.value, 18010);
}

}  // namespace
}  // namespace kx
