#include <gtest/gtest.h>

#include <algorithm>

#include "built_shape.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

using test::BuildSquareShape;

int Unstroked(const Outline& outline) {
    return int(std::ranges::count(outline.segments, PathCommand::NoStroke, &PathSegment::command));
}

TEST(Ribbons, SlotValuesAndTheUnstrokedMarker) {
    const struct {
        int32_t type;
        bool drawingML;
        int32_t slot, value;
        int32_t expected;  // the settled value of `slot`
    } cases[] = {
        {64, false, 0, 9000, 4460}, {64, false, 1, 0, 8640},      {64, true, 1, -20000, 8640},
        {54, false, 0, 1000, 2700}, {54, false, 1, 30000, 21600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildSquareShape(c.type, c.drawingML, {{uint8_t(c.slot), c.value}}).outline.adjust[c.slot],
                  c.expected)
            << c.type << " slot " << c.slot;
    // DrawingML ribbons exchange their first two slots: slot 0 is the band's height.
    const auto ribbon = BuildSquareShape(53, true, {{0, 50000}, {1, 75000}});
    EXPECT_EQ(ribbon.outline.adjust[1], 33333 * 216 / 1000);
    EXPECT_EQ(ribbon.outline.adjust[0], (21600 - 16200) / 2);
    const auto curved = BuildSquareShape(107, true, {{0, 50000}, {1, 30000}, {2, 0}});
    EXPECT_EQ(curved.outline.adjust[0], 10800 - 3240);
    EXPECT_EQ(curved.outline.adjust[1], 10800);
    EXPECT_EQ(curved.outline.adjust[2], 21600 - 5400);  // raised to 50000 - 50000 / 2
    // A DrawingML ribbon with slot 0 at 0 is filled with no outline at all: each group is unstroked.
    const auto bare = BuildSquareShape(53, true, {{0, 0}});
    EXPECT_EQ(Unstroked(bare.outline), 3);
    EXPECT_EQ(Unstroked(BuildSquareShape(53, false, {{0, 0}}).outline), 0);
    EXPECT_EQ(Unstroked(BuildSquareShape(53, true).outline), 0);
    // The curved ribbons: slot 0 at 100000 in either unit, or not above slot 2 in DrawingML.
    EXPECT_GT(Unstroked(BuildSquareShape(107, false, {{0, 100000}}).outline), 0);
    EXPECT_GT(Unstroked(BuildSquareShape(108, true, {{0, 1000}, {2, 2000}}).outline), 0);
    EXPECT_EQ(Unstroked(BuildSquareShape(108, true, {{0, 3000}, {2, 2000}}).outline), 0);
}

TEST(SymbolShapes, SlotValues) {
    const struct {
        int32_t type;
        bool drawingML;
        bool given;
        int32_t value, expected;
    } cases[] = {
        {183, true, true, 10000, 2700},   {183, true, false, 0, 5400},     {183, false, true, 20000, 10125},
        {184, true, true, 100000, 18900}, {96, true, true, -9000, 15509},  {96, true, false, 0, 17519},
        {97, true, true, 30000, 5400},    {95, false, true, -688128, -10},  // -10.5 degrees truncates to -10
    };
    for (const auto& c : cases) {
        const auto built = c.given ? BuildSquareShape(c.type, c.drawingML, {{0, c.value}})
                                   : BuildSquareShape(c.type, c.drawingML);
        EXPECT_EQ(built.outline.adjust[0], c.expected) << c.type << " " << c.value;
    }
    // A DrawingML scroll rolled to nothing leaves its body and its last line unstroked.
    EXPECT_EQ(Unstroked(BuildSquareShape(98, true, {{0, 0}}).outline), 2);
    EXPECT_EQ(BuildSquareShape(97, false).outline.stretchX, 11000);
}

// A DrawingML block arc measures its band on the box's shorter side as drawn: a frame of 2100 x 1700
// gives S = 17485, a box 17484 high, and 40% of that is 6993, where 40% of S would be 6994.
TEST(SymbolShapes, BlockArcBandFollowsTheDrawnSide) {
    PresetShapeGeometry g(95);
    g.drawingMLSource = true;
    g.SetProperty(prop::Adjust{2, 40000});
    g.SetFrame(0, 0, 2100, 1700);
    g.Build();
    const Outline& outline = g.BuiltOutline();
    EXPECT_EQ(outline.boxHeight, 17484);
    EXPECT_EQ(outline.adjust[2], 10800 - 6993);
    EXPECT_EQ(outline.adjust[3], 8742 - 6993);
}

TEST(SymbolShapes, NoSymbolPicksItsTemplateByTheBar) {
    const auto firstCommand = [](const test::BuiltShape& s) { return s.outline.segments.front().command; };
    // No bar: an unfilled circle with one diagonal.
    const auto slashed = BuildSquareShape(57, false, {{0, 0}});
    EXPECT_EQ(firstCommand(slashed), PathCommand::NoFill);
    // The widest bar and beyond: a disc with an inner circle drawn as an outline.
    const auto ring = BuildSquareShape(57, false, {{0, 9000}});
    EXPECT_EQ(ring.outline.adjust[0], 7200);
    EXPECT_TRUE(std::ranges::count(ring.outline.segments, PathCommand::NoFill, &PathSegment::command) == 1);
    // DrawingML: a bar thicker than the radius over 1.1 leaves a plain disc without outline.
    const auto disc = BuildSquareShape(57, true, {{0, 48000}});
    EXPECT_EQ(firstCommand(disc), PathCommand::NoStroke);
    EXPECT_EQ(disc.outline.adjust[0], 10800);
    // Not given: the box-unit shape with a0 = 2700.
    EXPECT_EQ(BuildSquareShape(57, true).outline.adjust[0], 2700);
    const auto barred = BuildSquareShape(57, true, {{0, 18750}});
    EXPECT_EQ(barred.outline.adjust[0], 4050);
    EXPECT_EQ(barred.outline.boxWidth, 21600);
}

}  // namespace
}  // namespace kx
