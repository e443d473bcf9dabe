/*
 * Checks how a page's layout record counts its stacked bands, turns widths, heights and gaps into
 * column rectangles, numbers the columns and places the separator lines. Bands are read from index
 * 0 down the page, each starting below the previous band and its gap. The tests call
 * numberColumns() again after changing the column order, because the stored numbers do not follow
 * by themselves.
 */
#include "wordproc/model/page_setup.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(PageSetup, DefaultsFillTheA4TextArea) {
    PageSetup setup;
    EXPECT_EQ(setup.marginTop, 1134);
    EXPECT_EQ(setup.marginBottom, 850);
    EXPECT_EQ(setup.marginLeft, 1701);
    EXPECT_EQ(setup.bandCount(), 1);
    // An A4 page is 16838 twips tall: 16838 - 1134 - 850 = 14854.
    EXPECT_EQ(setup.bandHeights[0], 14854);
    EXPECT_EQ(setup.columnWidths[0][0], 8504);
}

TEST(PageSetup, BandsEndAtTheFirstEmptyCount) {
    PageSetup setup;
    setup.columnCounts = {2, 3, 0, 4};
    // The 0 at index 2 ends the count, so the 4 behind it is not reached.
    EXPECT_EQ(setup.bandCount(), 2);
    setup.columnCounts.fill(1);
    EXPECT_EQ(setup.bandCount(), kMaxBands);
}

TEST(PageSetup, LaysColumnsOutAndNumbersThem) {
    PageSetup setup;
    setup.columnCounts[0] = 2;
    setup.bandHeights[0] = 1000;
    setup.bandGaps[0] = 200;
    setup.columnWidths[0] = {3000, 4000};
    setup.columnGaps[0] = {500, 0};
    setup.columnCounts[1] = 3;
    setup.bandHeights[1] = 2000;
    setup.columnWidths[1] = {1000, 1000, 1000};
    setup.columnGaps[1] = {100, 100, 0};
    setup.numberColumns();

    ColumnRects rects;
    setup.columnRects(rects);
    EXPECT_EQ(rects[0][0], (Rect{1701, 1134, 4701, 2134}));
    EXPECT_EQ(rects[0][1], (Rect{5201, 1134, 9201, 2134}));
    // Band 1 starts at 1134 + 1000 + 200 = 2334, its third column at 1701 + 2 x (1000 + 100) =
    // 3901.
    EXPECT_EQ(rects[1][2], (Rect{3901, 2334, 4901, 4334}));
    EXPECT_EQ(setup.columnNumbers[1][2], 5);

    setup.columnOrder = PageSetup::RightToLeft;
    setup.numberColumns();
    EXPECT_EQ(setup.columnNumbers[0][0], 2);
    // Each band is mirrored by itself: band 1 holds numbers 3 to 5, so its first column gets 5.
    EXPECT_EQ(setup.columnNumbers[1][0], 5);
    setup.columnOrder = PageSetup::RightToLeftUnlessExcepted;
    setup.orderException = 1;
    setup.numberColumns();
    EXPECT_EQ(setup.columnNumbers[0][0], 1);

    Point from, to;
    ASSERT_TRUE(setup.bandSeparator(0, 11906, from, to));
    // The line runs halfway down the 200 gap: 1134 + 1000 + 100 = 2234.
    EXPECT_EQ(from, (Point{1701, 2234}));
    EXPECT_EQ(to, (Point{10205, 2234}));
    EXPECT_FALSE(setup.bandSeparator(2, 11906, from, to));
    ASSERT_TRUE(setup.columnSeparator(0, 0, from, to));
    // Halfway across the 500 gap: 4701 + 250 = 4951.
    EXPECT_EQ(from, (Point{4951, 1134}));
    EXPECT_EQ(to, (Point{4951, 2134}));
    EXPECT_FALSE(setup.columnSeparator(0, 2, from, to));
    EXPECT_FALSE(setup.columnSeparator(-1, 0, from, to));
}

TEST(PageSetup, MergesBandsIntoTheLastOnesColumns) {
    PageSetup setup;
    const int32_t heights[] = {1000, 2000, 3000};
    const int32_t gaps[] = {100, 200, 300};
    for (int b = 0; b < 3; ++b) {
        setup.columnCounts[b] = uint8_t(b + 1);
        setup.bandHeights[b] = heights[b];
        setup.bandGaps[b] = gaps[b];
        setup.columnWidths[b].fill(1000 + b);
    }
    setup.mergeBands();
    EXPECT_EQ(setup.bandCount(), 1);
    EXPECT_EQ(setup.columnCounts[0], 3);
    // Heights of 6000 plus the gaps of all three bands, 600, so the merged band needs no gap of
    // its own.
    EXPECT_EQ(setup.bandHeights[0], 6600);
    EXPECT_EQ(setup.bandGaps[0], 0);
    EXPECT_EQ(setup.columnWidths[0][2], 1002);
    EXPECT_EQ(setup.columnNumbers[0][2], 3);
    EXPECT_EQ(setup.bandHeights[1], 0);
}

}  // namespace
}  // namespace kx
