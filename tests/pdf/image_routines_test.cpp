#include "pdf/image_routines.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(JpegScaleNumerator, DecodesLargeJpegsAtTheSmallestSufficientEighth) {
    const struct {
        bool jpeg;
        int width, height;
        int n, scaledWidth, scaledHeight;
    } cases[] = {
        {true, 3200, 1200, 5, 2000, 750}, {true, 1600, 1600, 0, 1600, 1600},  {true, 1601, 100, 0, 1601, 100},
        {true, 16000, 800, 1, 2000, 100}, {false, 3200, 1200, 0, 3200, 1200},
    };
    for (const auto& c : cases) {
        int width = c.width, height = c.height;
        EXPECT_EQ(JpegScaleNumerator(c.jpeg, &width, &height), c.n) << c.width << "x" << c.height;
        EXPECT_EQ(width, c.scaledWidth) << c.width;
        EXPECT_EQ(height, c.scaledHeight) << c.height;
    }
}

TEST(ChooseImageFilter, MagnifiedImagesStaySharp) {
    const struct {
        double scale;
        bool interpolate;
        cairo_filter_t filter;
    } cases[] = {
        {450, false, CAIRO_FILTER_NEAREST},
        {350, false, CAIRO_FILTER_BILINEAR},
        {450, true, CAIRO_FILTER_BILINEAR},
    };
    for (const auto& c : cases) {
        // The drawing matrix in image space: the unit square spans `scale` device pixels.
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, c.scale, -c.scale);
        EXPECT_EQ(ChooseImageFilter(m, 100, 100, c.interpolate), c.filter) << c.scale;
    }
}

TEST(ImageDeviceBounds, CoversARotatedSquare) {
    const double ctm[] = {0, 10, -10, 0, 50, 50};  // a quarter turn about (50, 50)
    const ImageBounds b = ImageDeviceBounds(ctm);
    EXPECT_DOUBLE_EQ(b.xMin, 40);
    EXPECT_DOUBLE_EQ(b.xMax, 50);
    EXPECT_DOUBLE_EQ(b.yMin, 50);
    EXPECT_DOUBLE_EQ(b.yMax, 60);
}

TEST(PlanImageBands, CutsWhatDoesNotFitIntoManyBands) {
    const struct {
        size_t largestFree;
        int width, height, rows;
    } cases[] = {
        {3'000'000, 1000, 1000, 125},     // 375 rows fit: 2 bands become 8
        {100'000'000, 1000, 1000, 1000},  // fits whole: one band
        {3'000'000, 100, 40'000, 4000},   // 3750 fit: 10 bands, shared out evenly
        {3'000'000, 1000, 3, 3},          // fewer rows than bands
        {7'999, 1000, 10, 0},             // not one row in half the block
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanImageBands(c.largestFree, size_t(c.width) * 4, c.height).rows, c.rows)
            << c.largestFree << " " << c.width << "x" << c.height;
}

}  // namespace
}  // namespace kx
