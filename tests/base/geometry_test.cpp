/*
 * Pins down the arithmetic of rectangles whose right and bottom edges belong to them, and of
 * points. An edge equal to kEmptyMark makes that axis empty, and the functions must treat it as a
 * mark and not as a coordinate. The other checks cover rounding, extreme coordinates, and what is
 * left in the destination when an operation fails.
 */
#include "base/geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace kx {
namespace {

TEST(Rect, MeasuresAndCentres) {
    // Both edges count: 9 - 0 + 1 = 10.
    EXPECT_EQ(RectWidth({0, 0, 9, 9}), 10);
    // Reversed edges are counted the same way and then negated: columns 2 to 5 are four, so -4.
    EXPECT_EQ(RectWidth({5, 0, 2, 0}), -4);
    EXPECT_EQ(RectWidth(kEmptyRect), 0);
    EXPECT_EQ(RectHeight(kEmptyRect), 0);
    EXPECT_EQ(RectCenter({0, 0, 9, 9}), (Point{4, 4}));
    // The middle, -4.5, is rounded down to -5 and not towards zero.
    EXPECT_EQ(RectCenter({-9, -9, 0, 0}), (Point{-5, -5}));
    EXPECT_EQ(RectCenter({7, 8, kEmptyMark, kEmptyMark}), (Point{7, 8}));
    // Each axis is judged alone: the empty one falls back to its left edge, 3, while the other
    // gives 9.
    EXPECT_EQ(RectBottomRight({3, 4, kEmptyMark, 9}), (Point{3, 9}));
    // Coordinates from a document may span the whole int32 range.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The true width is 2^32, which an int32 can't hold, so the result stops at the maximum.
    EXPECT_EQ(RectWidth({kMin, 0, kMax, 0}), kMax);
    EXPECT_EQ(RectCenter({kMin, kMin, kMax, kMax}), (Point{-1, -1}));
}

TEST(Rect, OffsetKeepsTheEmptyMark) {
    Rect r = kEmptyRect;
    RectOffset(r, 3, 4);
    EXPECT_EQ(r, (Rect{3, 4, kEmptyMark, kEmptyMark}));
    EXPECT_TRUE(RectIsEmpty(r));
    Rect moved{10, 10, 20, 30};
    RectMoveTo(moved, {0, 5});
    EXPECT_EQ(moved, (Rect{0, 5, 10, 25}));
}

TEST(Rect, Combinations) {
    Rect dest;
    // Touching edges share a pixel, here the single one at (10, 10).
    EXPECT_TRUE(RectIntersect(dest, {0, 0, 10, 10}, {10, 10, 20, 20}));
    EXPECT_EQ(dest, (Rect{10, 10, 10, 10}));
    EXPECT_FALSE(RectIntersect(dest, {0, 0, 5, 5}, {6, 0, 9, 5}));
    EXPECT_EQ(dest, kEmptyRect);
    // The strict form needs more than a shared edge, and on failure leaves zeros and not
    // kEmptyRect.
    EXPECT_FALSE(RectIntersectStrict(dest, {0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_EQ(dest, (Rect{0, 0, 0, 0}));
    // The empty rectangle still contributes its corner (0, 0), which pulls the union away from (5,
    // 5).
    EXPECT_TRUE(RectUnion(dest, kEmptyRect, {5, 5, 9, 9}));
    EXPECT_EQ(dest, (Rect{0, 0, 9, 9}));
    EXPECT_TRUE(RectsOverlap({0, 0, 5, 5}, {5, 5, 9, 9}));
    EXPECT_FALSE(RectsOverlap({0, 0, 5, 5}, {6, 0, 9, 5}));
    EXPECT_TRUE(RectContainsRect({0, 0, 10, 10}, {2, 2, 10, 3}));
}

TEST(Rect, RemainderGivesTheExposedStrip) {
    // dest is the part of a that b leaves uncovered. The strip starts on b's own edge: with b
    // ending at 40, it runs from 40 to 99.
    const struct {
        Rect a, b;
        bool answer;
        Rect dest;
    } cases[] = {
        {{0, 0, 99, 99}, {0, -20, 99, 40}, true, {0, 40, 99, 99}},  // view scrolled down: strip below
        {{0, 0, 99, 99}, {0, 60, 99, 120}, true, {0, 0, 99, 60}},   // scrolled up: strip above
        {{0, 0, 99, 99}, {-10, 0, 30, 99}, true, {30, 0, 99, 99}},  // strip to the right
        {{0, 0, 99, 99}, {50, 0, 120, 99}, true, {0, 0, 50, 99}},   // strip to the left
        {{0, 0, 99, 99}, {0, 20, 99, 40}, false, kEmptyRect},       // b cuts a in two
        {{0, 0, 99, 99}, {20, 20, 40, 40}, true, kEmptyRect},       // b crosses neither axis
    };
    for (const auto& c : cases) {
        Rect dest = kEmptyRect;
        EXPECT_EQ(RectRemainder(dest, c.a, c.b), c.answer);
        if (c.answer) {
            EXPECT_EQ(dest, c.dest) << c.b.left << "," << c.b.top;
        }
    }
}

TEST(Point, ConversionsAndBounds) {
    // The low half is x and the high half y, both signed 16-bit: 0xFFFE is -2.
    EXPECT_EQ(PointFromPacked(0xFFFE0003u), (Point{3, -2}));
    // Conversion cuts towards zero, so -2.7 gives -2, unlike the rounding down in RectCenter.
    EXPECT_EQ(PointFromDoubles(-2.7, 3.9), (Point{-2, 3}));
    EXPECT_EQ(PointFromDoubles(1e300, std::numeric_limits<double>::quiet_NaN()),
              (Point{std::numeric_limits<int32_t>::max(), 0}));
    const Point points[] = {{5, 5}, {-1, 7}, {3, -2}};
    EXPECT_EQ(RectBoundingPoints(points), (Rect{-1, -2, 5, 7}));
    Rect r{0, 0, 1, 1};
    RectExtendToPoint(r, -3, 4);
    EXPECT_EQ(r, (Rect{-3, 0, 1, 4}));
}

}  // namespace
}  // namespace kx
