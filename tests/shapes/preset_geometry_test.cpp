/*
 * Drives PresetShapeGeometry from properties and a frame to finished points, and checks them
 * against positions worked out in box units. The path is the same in the geometry tests: set the
 * properties, set the frame, call Build, then read points, bounds or the built outline. Expected
 * maps box units to the page independently of the class, so a wrong scale or offset shows as a
 * difference. Further tests cover property records, which type numbers get a geometry, text
 * effects, and frames and values at the edge of their ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

// Holds a size, unlike Rect, whose last two values are the right and bottom edges.
struct Frame {
    int32_t left, top, width, height;
};

// Returns a copy of the points, so a result can still be compared after g is built again.
std::vector<Point> Build(PresetShapeGeometry& g, Frame f) {
    g.SetFrame(f.left, f.top, f.width, f.height);
    g.Build();
    return {g.Points().begin(), g.Points().end()};
}

// Where a point of a box of boxW x boxH units lands in the frame.
Point Expected(Frame f, double x, double y, double boxW = 21600, double boxH = 21600) {
    // For the frame {1000, 2000, 4320, 2160}, y = 8260 gives 2000 + 8260 x 2160 / 21600 = 2826. A
    // box that is not 21600 wide must be passed in, or x is scaled wrongly.
    return {int32_t(std::lround(f.left + x * f.width / boxW)),
            int32_t(std::lround(f.top + y * f.height / boxH))};
}

void ExpectNear(const std::vector<Point>& points, const std::vector<Point>& expected) {
    // The fatal check leaves this helper before the loop can index past the shorter list. One unit
    // of slack below allows for rounding in a different order.
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1) << "point " << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1) << "point " << i;
    }
}

// Two segments cross when each has its ends strictly on opposite sides of the other. A shared end
// or a point on the line gives side 0, so touching does not count, nor does an edge of no length
// such as a repeated closing point makes.
bool SegmentsCross(Point a, Point b, Point c, Point d) {
    const auto side = [](Point p, Point q, Point r) {
        const int64_t v = int64_t(q.x - p.x) * (r.y - p.y) - int64_t(q.y - p.y) * (r.x - p.x);
        return (v > 0) - (v < 0);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

bool IsSimplePolygon(const std::vector<Point>& p) {
    const size_t n = p.size();
    // Compares edges that are not neighbours. j starts at i + 2 to skip the next edge, and the
    // test on (j + 1) % n skips the pair of last and first edge, which meet at point 0.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j)
            if ((j + 1) % n != i && SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    return true;
}

TEST(PresetGeometry, PlainPolygonsFillTheFrame) {
    const Frame f{1000, 2000, 4320, 2160};
    PresetShapeGeometry rect(1);
    ExpectNear(Build(rect, f), {Expected(f, 0, 0), Expected(f, 21600, 0), Expected(f, 21600, 21600),
                                Expected(f, 0, 21600), Expected(f, 0, 0)});
    PresetShapeGeometry pentagon(56);
    ExpectNear(Build(pentagon, f),
               {Expected(f, 10800, 0), Expected(f, 0, 8260), Expected(f, 4230, 21600),
                Expected(f, 17370, 21600), Expected(f, 21600, 8260), Expected(f, 10800, 0)});
    EXPECT_EQ(rect.GetBounds(), (Rect{1000, 2000, 5320, 4160}));
}

TEST(PresetGeometry, DrawingMLStarKeepsItsProportionsAndDoesNotCrossItself) {
    const Frame f{0, 0, 1000, 2000};  // twice as high as wide: a 10800 x 21600 box
    PresetShapeGeometry star(12);
    star.drawingMLSource = true;
    const std::vector<Point> points = Build(star, f);
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(star.BuiltOutline().boxWidth, 10800);
    EXPECT_EQ(star.BuiltOutline().adjust[1], 5677);
    // 5677 x cos 18° is about 5399, so the side tips land within a unit of the box edges 0 and
    // 10800.
    const double outer = 5677 * std::cos(18 * M_PI / 180);
    EXPECT_NEAR(points[0].x, Expected(f, 5400 - outer, 0, 10800).x, 1);
    EXPECT_NEAR(points[4].x, Expected(f, 5400 + outer, 0, 10800).x, 1);
    EXPECT_NEAR(points[2].x, 500, 1);
    EXPECT_EQ(points[2].y, 0);
    EXPECT_TRUE(IsSimplePolygon(points));

    PresetShapeGeometry officeArt(12);
    EXPECT_TRUE(IsSimplePolygon(Build(officeArt, f)));
}

TEST(PresetGeometry, SnippedRectangleCutsAFractionOfTheShorterSide) {
    const Frame f{0, 0, 1000, 2000};
    // The cut is a0 / 100000 of the shorter side: 50000 gives 5400 of 10800. 60000 is held to that
    // same limit and -5 to 0. The first row leaves the property unset to get the default.
    const struct {
        bool given;
        int32_t a0;
        double cut;  // box units of the 10800 x 21600 box
    } cases[] = {{false, 0, 1800}, {true, 60000, 5400}, {true, -5, 0}, {true, 50000, 5400}};
    for (const auto& [given, a0, cut] : cases) {
        PresetShapeGeometry snip(300);
        if (given) snip.SetProperty(prop::Adjust{0, a0});
        const std::vector<Point> p = Build(snip, f);
        ASSERT_EQ(p.size(), 5u);
        EXPECT_NEAR(p[1].x, Expected(f, 10800 - cut, 0, 10800).x, 1) << a0;
        EXPECT_NEAR(p[2].y, Expected(f, 0, cut, 10800).y, 1) << a0;
        EXPECT_NEAR(p[3].x, 1000, 1);
        EXPECT_NEAR(p[3].y, 2000, 1);
    }
}

TEST(PresetGeometry, RoundedCornerOfZeroSizeIsAnEmptyBoxAtTheCorner) {
    const Frame f{0, 0, 3000, 3000};
    PresetShapeGeometry round(305);  // bottom corners default to 0
    const std::vector<Point> p = Build(round, f);
    ASSERT_EQ(p.size(), 21u);
    // The bottom-right arc: box corners, start and end all sit on the frame's corner.
    for (size_t i = 7; i < 11; ++i)
        EXPECT_EQ(p[i], (Point{3000, 3000})) << i;
    // The top-right arc has a box of side 2 x 3600 units.
    EXPECT_NEAR(p[2].x, Expected(f, 21600 - 7200, 0).x, 1);
    // A corner radius of 3600 units needs an arc box of 7200, which is 1000 of the 3000 twips.
    EXPECT_NEAR(p[3].y, Expected(f, 0, 7200).y, 1);
}

TEST(PresetGeometry, OfficeArtArcDefaultsToTheQuarterFromTopLeftToBottomRight) {
    const Frame f{100, 200, 2000, 1000};
    PresetShapeGeometry arc(19);
    const std::vector<Point> p = Build(arc, f);
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0], (Point{100, 1200}));   // centre: bottom-left corner
    EXPECT_EQ(p[1], (Point{2000, 1000}));  // radii, as lengths
    // These angles run clockwise on the page: seen from the bottom-left centre, 270 points up to
    // the top-left corner and 0 points right to the bottom-right one. They are not scaled with the
    // frame.
    EXPECT_EQ(p[2], (Point{270, 0}));      // start and end, whole degrees
    EXPECT_EQ(arc.BuiltOutline().segments.size(), 8u);
}

TEST(PresetGeometry, PieAnglesAreCorrectedOnlyOffTheAxes) {
    PresetShapeGeometry pie(316);
    pie.drawingMLSource = true;
    pie.SetProperty(prop::Adjust{0, 45 * 60000});
    // Angles come in as 60000ths of a degree and are kept in the outline as whole degrees.
    pie.SetProperty(prop::Adjust{1, 90 * 60000});
    Build(pie, {0, 0, 2000, 1000});
    EXPECT_EQ(pie.BuiltOutline().adjust[1], 90);
    const int32_t start = pie.BuiltOutline().adjust[0];
    EXPECT_NEAR(start, 63, 1);  // the 45° ray of the wide frame is at atan(2) in the square box
    // The second build must start from the angle as given, not from the 63 left by the first; in a
    // square frame it is 45 again.
    Build(pie, {0, 0, 1000, 1000});
    EXPECT_EQ(pie.BuiltOutline().adjust[0], 45);
}

TEST(PresetGeometry, QuarterTurnsSwapTheFrame) {
    // The frame swaps from 45 to 134 and from 225 to 314 degrees, so both sides of each limit are
    // tried. -90 is passed as 65446, which is 286 once whole turns are taken off, or 270 if read
    // as signed; both lie in the second range.
    const struct {
        int rotation;
        bool swapped;
    } cases[] = {{44, false}, {45, true},  {134, true},  {135, false}, {224, false},
                 {225, true}, {314, true}, {315, false}, {-90, true},  {0, false}};
    for (const auto& [rotation, swapped] : cases) {
        PresetShapeGeometry g(1);
        g.SetProperty(prop::Rotation{uint16_t(rotation)});
        Build(g, {1000, 1000, 400, 200});
        // The swap keeps the centre, here (1200, 1100): 400 x 200 becomes 200 x 400, from (1100,
        // 900) to (1300, 1300).
        EXPECT_EQ(g.GetBounds(), swapped ? (Rect{1100, 900, 1300, 1300}) : (Rect{1000, 1000, 1400, 1200}))
            << rotation;
    }
    PresetShapeGeometry kept(1), drawingML(1);
    kept.keepBoxOnRotation = true;
    drawingML.drawingMLSource = true;
    // Either switch alone is enough to keep the frame as it was given.
    for (PresetShapeGeometry* g : {&kept, &drawingML}) {
        g->SetProperty(prop::Rotation{90});
        Build(*g, {1000, 1000, 400, 200});
        EXPECT_EQ(g->GetBounds(), (Rect{1000, 1000, 1400, 1200}));
    }
}

TEST(PresetGeometry, SecondBuildGivesTheSamePoints) {
    for (int32_t type = 1; type <= 401; ++type) {
        if (!FindOutlineBuilder(type)) continue;
        for (bool drawingML : {false, true}) {
            PresetShapeGeometry g(type);
            g.drawingMLSource = drawingML;
            // A quarter turn and given adjust values expose a build that overwrites its own input:
            // a frame swapped in place would swap back the second time, and an adjust value would
            // be converted twice.
            g.SetProperty(prop::Rotation{90});
            g.SetProperty(prop::Adjust{0, 30000});
            g.SetProperty(prop::Adjust{1, 20000});
            const std::vector<Point> first = Build(g, {10, 20, 3000, 1500});
            g.Build();
            const std::vector<Point> second(g.Points().begin(), g.Points().end());
            EXPECT_EQ(first, second) << type;
            EXPECT_FALSE(first.empty()) << type;
        }
    }
}

TEST(PresetGeometry, CustomGeometryIsPlacedFromItsBoxOrigin) {
    // The box runs from 100 to 200, so 150 lies half way and lands at 500. The box width reference
    // yields 100, which is then placed like any coordinate: 100 less the origin 100 is 0.
    const PathVertex vertices[] = {
        {{ValueKind::Coordinate, 100}, {ValueKind::Coordinate, 100}},
        {{ValueKind::Coordinate, 200}, {ValueKind::Coordinate, 150}},
        {{ValueKind::CoordinateOperand, guide_ref::kBoxWidth}, {ValueKind::Coordinate, 200}}};
    PresetShapeGeometry g(0);
    g.SetProperty(prop::Geometry{{.box = BoxRect{100, 100, 200, 200}, .vertices = vertices}});
    ExpectNear(Build(g, {0, 0, 1000, 1000}), {{0, 0}, {1000, 500}, {0, 1000}});

    // A box of a single unit still reaches the frame's far edge.
    const PathVertex corner[] = {{{ValueKind::Coordinate, 1}, {ValueKind::Coordinate, 1}}};
    PresetShapeGeometry tiny(0);
    tiny.SetProperty(prop::Geometry{{.box = BoxRect{0, 0, 1, 1}, .vertices = corner}});
    ExpectNear(Build(tiny, {0, 0, 1000, 1000}), {{1000, 1000}});
}

TEST(PresetGeometry, StretchKeepsTheOutlineSquareAndTheFarEdge) {
    const PathVertex vertices[] = {{{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 21600}},
                                   {{ValueKind::Coordinate, 10800}, {ValueKind::Coordinate, 10800}}};
    PresetShapeGeometry g(0);
    g.SetProperty(prop::Geometry{{.vertices = vertices, .stretchX = 0, .stretchY = 0}});
    // 10800 is scaled by the shorter side, 1000 / 21600, and lands at 500 in both directions,
    // where a plain scale would put x at 1000. 21600 is the box edge and still reaches 2000.
    ExpectNear(Build(g, {0, 0, 2000, 1000}), {{2000, 1000}, {500, 500}});
    EXPECT_DOUBLE_EQ(g.Placement().aspectX, 2.0);
    EXPECT_DOUBLE_EQ(g.Placement().aspectY, 1.0);

    // A radius as long as the box reaches the far edge too.
    const PathVertex radius[] = {{{ValueKind::LengthConstant, 21600}, {ValueKind::LengthConstant, 10800}}};
    g.SetProperty(prop::Geometry{{.vertices = radius}});
    // Lengths are scaled but not moved, so the frame origin of 3000 must not appear in the result.
    ExpectNear(Build(g, {3000, 3000, 2000, 1000}), {{2000, 500}});
}

TEST(PresetGeometry, PathPointsAreTakenAsPageTwips) {
    const Point points[] = {{500, 700}, {900, 100}};
    PresetShapeGeometry g(402);
    g.SetProperty(prop::Polyline{points}, 100, -100);
    // The frame plays no part here; the given origin (100, -100) is subtracted, so (500, 700)
    // becomes (400, 800).
    ExpectNear(Build(g, {5000, 5000, 10, 10}), {{400, 800}, {800, 200}});
    PresetShapeGeometry nothing(100);
    EXPECT_TRUE(Build(nothing, {0, 0, 100, 100}).empty());
}

TEST(PresetGeometry, PropertyRecords) {
    PresetShapeGeometry g(1);
    g.SetProperty(prop::Adjust{3, 5});
    g.SetProperty(prop::Adjust{3, 9});
    // There are ten slots, 0 to 9; slot 10 must be ignored without touching its neighbours. The
    // array comparison below would show a stray mark.
    g.SetProperty(prop::Adjust{10, 1});
    EXPECT_EQ(g.adjust[3], 9);
    EXPECT_TRUE(g.adjustGiven[3]);
    EXPECT_EQ(g.adjustGiven, (std::array<bool, 10>{false, false, false, true}));

    g.SetProperty(prop::ColorMode{2, 0x123456, 0});
    EXPECT_EQ(g.fill.kind, FillKind::None);
    EXPECT_EQ(g.line.color, 0x123456u);
    // Applied on top of mode 2, so it must also replace the fill kind None left by that mode.
    g.SetProperty(prop::ColorMode{7, 0xABCDEF, 0});
    EXPECT_EQ(g.fill.kind, FillKind::Solid);
    EXPECT_EQ(g.fill.color, 0xABCDEFu);
    EXPECT_EQ(g.line.width, 1);
    EXPECT_EQ(g.line.dash, 1);

    PictureSlot slot;
    slot.index = 4;
    slot.brushFlag = 1;
    // With false the picture goes to the frame, not the fill: the index is kept, the brush flag is
    // cleared, and the fill picture stays at -1.
    g.SetProperty(prop::Picture{slot, false});
    EXPECT_EQ(g.framePicture.index, 4);
    EXPECT_EQ(g.framePicture.brushFlag, 0);
    EXPECT_EQ(g.fill.picture.index, -1);
}

TEST(PresetGeometry, SupportedTypes) {
    // The numbers sit at the edges of the supported runs, such as 135 here against 136 below, so a
    // limit that is off by one is caught.
    for (int32_t type : {1, 99, 101, 135, 176, 202, 210, 211, 300, 327, 331, 337, 401})
        EXPECT_TRUE(IsSupportedShapeType(type)) << type;
    for (int32_t type : {0, 100, 136, 175, 203, 209, 212, 328, 330, 338, 400, 402, -1})
        EXPECT_FALSE(IsSupportedShapeType(type)) << type;
}

TEST(PresetGeometry, WhichShapesGetAGeometry) {
    // This set is wider than the supported types: 0, 100, 212 and 402 are refused by
    // IsSupportedShapeType yet still get a geometry.
    for (int32_t type : {0, 100, 135, 176, 206, 210, 212, 300, 337, 401, 402}) {
        const auto g = CreateShapeGeometry(type);
        ASSERT_TRUE(g) << type;
        EXPECT_EQ(g->shapeType, type);
    }
    for (int32_t type : {-1, 203, 205, 207, 213, 328, 338, 400, 403, 10216})
        EXPECT_FALSE(CreateShapeGeometry(type)) << type;
    auto text = CreateShapeGeometry(150);
    ASSERT_TRUE(text);
    text->SetFrame(0, 0, 100, 100);
    text->Build();
    // The cast relies on type 150 being created as a TextEffectGeometry. The warp is the type less
    // 136, here 14, and 39 for type 175 in the next test.
    EXPECT_EQ(static_cast<TextEffectGeometry&>(*text).warp, 14);
}

TEST(TextEffectGeometry, BuildsTheBoxAndTheWarp) {
    TextEffectGeometry g(175);
    g.SetProperty(prop::Rotation{90});
    g.SetFrame(0, 0, 400, 200);
    g.Build();
    EXPECT_EQ(g.warp, 39);
    // A text effect swaps its frame on a quarter turn about the centre (200, 100) as well, but
    // leaves the point list empty.
    EXPECT_EQ(g.GetBounds(), (Rect{100, -100, 300, 300}));
    EXPECT_TRUE(g.Points().empty());
}

// Every type, with flat, huge and odd frames and extreme adjust values, builds without a fault and
// leaves only finite points.
TEST(PresetGeometry, DegenerateFramesAndAdjustValuesEndCleanly) {
    // The frames cover no size at all, one flat side, an extreme ratio, edges where left + width
    // does not fit 32 bits, and a negative width.
    const Frame frames[] = {{0, 0, 0, 0},
                            {0, 0, 0, 1000},
                            {0, 0, 1000, 0},
                            {0, 0, 1, 100000000},
                            {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                            {INT32_MIN, INT32_MIN, INT32_MAX, 1},
                            {0, 0, -500, 300}};
    const int32_t extremes[] = {INT32_MIN, -1, 0, INT32_MAX};
    for (int32_t type = -2; type <= 403; ++type) {
        for (const Frame& f : frames) {
            for (int32_t value : extremes) {
                for (bool drawingML : {false, true}) {
                    // A new geometry for each combination keeps one case from hiding or causing a
                    // failure in another.
                    PresetShapeGeometry g(type);
                    g.drawingMLSource = drawingML;
                    for (uint8_t slot = 0; slot < 10; ++slot)
                        g.SetProperty(prop::Adjust{slot, value});
                    // For types -2 and -1 the remainder is negative and wraps to 254 and 255, so
                    // colour modes far outside the usual range are tried too.
                    g.SetProperty(prop::ColorMode{uint8_t(type % 14), 0, 0});
                    Build(g, f);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kx
