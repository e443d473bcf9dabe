/*
 * Checks the sizes of arrowheads and the shortening of lines, polylines and Bezier curves that
 * makes room for them. Each end has two distances: how far the stroke is cut back, and how far
 * along the path the point lies that gives the head its direction. Both are measured along the
 * path, so they can run past a short first segment or consume the whole figure.
 */
#include "graphics/arrowhead.h"

#include <gtest/gtest.h>

#include "graphics/trimmed_path.h"

namespace kx {
namespace {

TEST(Arrowhead, Measures) {
    const struct {
        int width, percent;
        ArrowHead head;
        double length, halfWidth, trim, direction;
    } cases[] = {
        {1, 100, {1, 5}, 9, 4.5, 8, 9}, {1, 200, {1, 5}, 18, 9, 17, 18},    {4, 100, {2, 1}, 8, 4, 4, 4},
        {1, 100, {3, 9}, 14, 7, 8, 9},  {1, 100, {4, 5}, 4.5, 4.5, 0, 4.5}, {1, 100, {5, 1}, 3, 3, 0, 3},
        {1, 100, {1, 10}, 0, 0, 0, 0},  {1, 100, {7, 5}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ArrowMeasures m = ArrowMetrics({c.width, c.percent}, c.head);
        EXPECT_DOUBLE_EQ(m.length, c.length) << int(c.head.kind) << "/" << int(c.head.size);
        EXPECT_DOUBLE_EQ(m.halfWidth, c.halfWidth) << int(c.head.kind) << "/" << int(c.head.size);
        EXPECT_DOUBLE_EQ(m.trim, c.trim) << int(c.head.kind) << "/" << int(c.head.size);
        EXPECT_DOUBLE_EQ(m.directionLength, c.direction) << int(c.head.kind) << "/" << int(c.head.size);
    }
    // A zero in either member is enough to make the head absent.
    EXPECT_FALSE((ArrowHead{0, 5}).present());
    EXPECT_FALSE((ArrowHead{1, 0}).present());
}

TEST(Arrowhead, TrimLine) {
    const double from[2] = {0, 0}, to[2] = {10, 0};
    double a[2], b[2];
    double s = 4, e = 4;
    // Cutting 4 from each end of a line of length 10 leaves 4 to 6. The return value 2 means that
    // a segment remains, and the used-up distance is set to 0.
    EXPECT_EQ(TrimLine(from, to, &s, &e, a, b), 2);
    EXPECT_DOUBLE_EQ(a[0], 4);
    EXPECT_DOUBLE_EQ(b[0], 6);
    EXPECT_EQ(s, 0);
    s = 12;
    EXPECT_EQ(TrimLine(from, to, &s, nullptr, a, b), 0);
    // The line takes up 10 of the 12, and the remaining 2 is left in the variable for a following
    // segment.
    EXPECT_DOUBLE_EQ(s, 2);
    const double same[2] = {3, 3};
    e = 1;
    EXPECT_EQ(TrimLine(same, same, nullptr, &e, a, b), 0) << "a point cannot be shortened";
}

TEST(TrimmedPolyline, CutsAcrossSegmentsAndTakesZeroAsOne) {
    const Point pts[] = {{0, 10}, {3, 10}, {3, 30}};
    ArrowTrimLengths start{5, 7};
    TrimmedEnds ends{.start = &start};
    agg::path_storage path;
    Rect bounds;
    ASSERT_TRUE(BuildTrimmedPolylinePath(path, &bounds, pts, ends, nullptr));
    double x, y;
    path.rewind(0);
    EXPECT_EQ(path.vertex(&x, &y), unsigned(agg::path_cmd_move_to));
    // The first segment runs from x = 1 (0 taken as 1) to 3, so the cut lies 3 down the second.
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 13);
    // The direction distance is 7: 2 along the first segment and 5 down the second, from y = 10 to
    // 15.
    EXPECT_DOUBLE_EQ(ends.startDirection[1], 15);
    // The box still includes the first point, although the path now starts at x = 3.
    EXPECT_EQ(bounds.left, 1);

    // The whole polyline is 2 + 20 = 22 long, so 100 leaves nothing to draw.
    ArrowTrimLengths end{100, 100};
    TrimmedEnds consumed{.end = &end};
    agg::path_storage none;
    EXPECT_FALSE(BuildTrimmedPolylinePath(none, nullptr, pts, consumed, nullptr));
    EXPECT_DOUBLE_EQ(consumed.endDirection[0], 1) << "aims back at the first point";
}

TEST(TrimmedBezier, StopsShortOfBothEnds) {
    // Evenly spaced control points on a straight line make x advance evenly over a length of 90.
    // Cuts of 10 and 20 therefore leave 10 to 70.
    const Point pts[] = {{0, 0}, {30, 0}, {60, 0}, {90, 0}};
    ArrowTrimLengths start{10, 10}, end{20, 20};
    TrimmedEnds ends{.end = &end, .start = &start};
    agg::path_storage path;
    BuildTrimmedBezierPath(path, pts, ends, nullptr);
    // The negative start value marks that no vertex has been seen yet; it works because x is never
    // negative on this curve.
    double x, y, lastX = 0, firstX = -1;
    path.rewind(0);
    for (unsigned cmd; !agg::is_stop(cmd = path.vertex(&x, &y));) {
        if (firstX < 0) firstX = x;
        lastX = x;
    }
    EXPECT_NEAR(firstX, 10, 1e-6);
    EXPECT_NEAR(lastX, 70, 1e-6);
    EXPECT_NEAR(ends.endDirection[0], 70, 1e-6);

    ArrowTrimLengths huge{500, 500};
    TrimmedEnds gone{.start = &huge};
    agg::path_storage empty;
    BuildTrimmedBezierPath(empty, pts, gone, nullptr);
    EXPECT_EQ(empty.total_vertices(), 0u);
    // With the curve used up, the direction point stops at its far end.
    EXPECT_DOUBLE_EQ(gone.startDirection[0], 90);
}

}  // namespace
}  // namespace kx
