/*
 * Checks the geometry of drawing objects built on the stack, with no document or layout behind
 * them. Flips and setPoint change an object in place, and setPoint may also move the edges of the
 * frame it is given; pointsInRect and points work out coordinates for a rectangle from the stored
 * shape. Stored polyline points are relative to the frame's top left corner, so a test that moves
 * a point has to compare both the points and the frame.
 */
#include "wordproc/model/drawing_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "wordproc/model/frame_node.h"

namespace kx {
namespace {

std::vector<Point> Points(const Vector<Point>& points) {
    return {points.begin(), points.end()};
}

TEST(DrawingObjects, Flips) {
    ArcObject arc;
    arc.startAngle = 30;
    arc.endAngle = 120;
    // A vertical flip maps an angle a to 360 - a and a horizontal one to 180 - a. Both swap start
    // and end, because mirroring reverses the sweep: 30 to 120 becomes 240 to 330, or 60 to 150.
    arc.flipVertical(0);
    EXPECT_EQ(arc.startAngle, 240);
    EXPECT_EQ(arc.endAngle, 330);
    arc.startAngle = 30;
    arc.endAngle = 120;
    arc.flipHorizontal(0);
    EXPECT_EQ(arc.startAngle, 60);
    EXPECT_EQ(arc.endAngle, 150);

    LineObject line;
    line.end = {100, 50};
    line.flipVertical(0);
    EXPECT_EQ(line.start, (Point{0, 50}));
    EXPECT_EQ(line.end, (Point{100, 0}));

    CornerObject corner;
    corner.flipVertical(0);
    EXPECT_EQ(corner.corner, int32_t(Corner::BottomLeft));
    corner.flipHorizontal(0);
    EXPECT_EQ(corner.corner, int32_t(Corner::BottomRight));

    PolylineObject polyline;
    polyline.pointData = {{0, 0}, {100, 40}};
    polyline.flipHorizontal(100);  // about x = 50
    polyline.flipVertical(40);
    EXPECT_EQ(Points(polyline.pointData), (std::vector<Point>{{100, 40}, {0, 0}}));
}

TEST(PolylineObject, SetPointRefitsTheFrame) {
    FrameNode frame;
    frame.rect = {1000, 1000, 1100, 1100};
    PolylineObject polyline;
    polyline.pointData = {{0, 0}, {100, 0}, {100, 100}};
    polyline.setPoint(frame, 900, 1000, 0);  // the first point 100 left of the others
    // The new position lies 100 left of the frame, so the left edge moves to 900 and the other
    // points shift right by 100 to keep the smallest x at 0.
    EXPECT_EQ(Points(polyline.pointData), (std::vector<Point>{{0, 0}, {200, 0}, {200, 100}}));
    EXPECT_EQ(frame.rect, (Rect{900, 1000, 1100, 1100}));
    for (int32_t outside : {-1, 3, INT32_MIN}) {
        polyline.setPoint(frame, 0, 0, outside);
        EXPECT_EQ(frame.rect, (Rect{900, 1000, 1100, 1100})) << outside;
    }
}

TEST(PolylineObject, PointsInRect) {
    const struct {
        std::vector<Point> points;
        uint8_t closed;
        // Points scale from their own bounds to the rectangle: y = 5 out of 10 gives 200 + 400 * 5
        // / 10 = 400. A closed polyline repeats its first point at the end, and an open one of
        // three points repeats its last to make four.
        std::vector<Point> expected;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         1,
         {{100, 200}, {300, 200}, {300, 600}, {100, 600}, {100, 200}}},
        {{{0, 0}, {10, 0}, {10, 10}}, 0, {{100, 200}, {300, 200}, {300, 600}, {300, 600}}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, {{100, 200}, {300, 200}, {300, 600}, {100, 600}}},
        // Flat polylines: the axis without extent stays at the rectangle's edge.
        {{{0, 0}, {0, 5}, {0, 10}}, 0, {{100, 200}, {100, 400}, {100, 600}, {100, 600}}},
        {{{0, 0}, {10, 0}}, 0, {{100, 200}, {300, 200}}},
        {{{4, 4}}, 1, {{100, 200}, {100, 200}}},
        {{}, 1, {}},
    };
    for (const auto& c : cases) {
        PolylineObject polyline;
        polyline.pointData.assign(c.points.begin(), c.points.end());
        polyline.closed = c.closed;
        EXPECT_EQ(Points(polyline.pointsInRect({100, 200, 300, 600})), c.expected) << c.points.size();
    }
}

TEST(ArcObject, AnglesFromPointsAndPointsFromAngles) {
    FrameNode frame;
    frame.rect = {0, 0, 1000, 1000};
    ArcObject arc;
    arc.setPoint(frame, 500, 0, 0);   // north
    arc.setPoint(frame, 0, 1000, 2);  // south-west
    // Angles run counter-clockwise from east about the centre, (500, 500) here, in whole degrees.
    EXPECT_EQ(arc.startAngle, 90);
    EXPECT_EQ(arc.endAngle, 225);
    arc.setPoint(frame, 1000, 500, 2);  // east falls just short of 360 with the engine's pi
    EXPECT_EQ(arc.endAngle, 359);
    arc.setPoint(frame, 0, 500, 1);  // the centre handle moves nothing
    EXPECT_EQ(arc.endAngle, 359);
    arc.startAngle = 0;
    arc.endAngle = 90;
    // The points are relative to the rectangle's corner: the 100 of its left and top does not
    // appear in them.
    EXPECT_EQ(Points(arc.points({100, 100, 1100, 1100})),
              (std::vector<Point>{{1000, 500}, {500, 500}, {500, 0}}));
}

TEST(DrawingObjects, ClonesOwnTheirRecords) {
    EXPECT_EQ(DrawingObject().clone(), nullptr);

    PolylineObject polyline;
    polyline.pointData = {{1, 2}, {3, 4}};
    polyline.closed = 1;
    // A lineState of 0 is the on state, as isOn confirms for the copy below.
    polyline.line().lineState = 0;
    polyline.line().setStartArrowHead(int32_t(ArrowHeadKind::Diamond));
    polyline.ensureShadow().shadowType = int32_t(ShadowType::Double);
    auto copy = polyline.clone();
    auto& typed = static_cast<PolylineObject&>(*copy);
    EXPECT_EQ(Points(typed.pointData), Points(polyline.pointData));
    EXPECT_NE(typed.pointData.data(), polyline.pointData.data());
    EXPECT_EQ(typed.closed, 1);
    EXPECT_TRUE(typed.line().isOn());
    EXPECT_NE(typed.line().arrowHeads.get(), polyline.line().arrowHeads.get());
    ASSERT_TRUE(typed.shadow());
    EXPECT_NE(typed.shadow(), polyline.shadow());
    EXPECT_EQ(typed.shadow()->shadowType, int32_t(ShadowType::Double));

    BasicDrawingObject basic;
    basic.fill().setColor(0x0000FF);
    EXPECT_EQ(basic.clone()->fill().color, 0x0000FFu);
}

TEST(DrawingObjects, GrowBoundsByTheDrawnLine) {
    LineObject line;
    Rect r{100, 100, 200, 200};
    line.growBounds(r);  // a line that is off adds nothing
    EXPECT_EQ(r, (Rect{100, 100, 200, 200}));
    line.line().lineState = 0;
    line.line().width = 20;
    line.growBounds(r);
    // The full width of 20 is added on each side, not half of it.
    EXPECT_EQ(r, (Rect{80, 80, 220, 220}));
    line.line().setEndArrowHead(int32_t(ArrowHeadKind::Open));
    line.line().setEndArrowSize(kArrowSizeMediumMedium);  // 5 mm: 283 twips
    r = {100, 100, 200, 200};
    line.growBounds(r);
    // Arrow and width add up: 283 + 20 = 303 beyond each edge, though just one end has a head.
    EXPECT_EQ(r, (Rect{-203, -203, 503, 503}));
}

}  // namespace
}  // namespace kx
