#include "pdf/stencil_reduction.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

cairo_matrix_t Matrix(double xx, double yy, double x0, double y0) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, xx, 0, 0, yy, x0, y0);
    return m;
}

TEST(PlaceStencil, CoversTheDevicePixelsOfTheImage) {
    const StencilPlacement upright = PlaceStencil(Matrix(40, -10, 100, 300), 400, 100);
    EXPECT_EQ(upright.x1, 100);
    EXPECT_EQ(upright.x2, 139);
    EXPECT_EQ(upright.width, 40);
    EXPECT_EQ(upright.y1, 300);
    EXPECT_EQ(upright.y2, 290);
    EXPECT_EQ(upright.height, 10);
    EXPECT_EQ(upright.headRows + upright.tailRows, 0);

    // Mirrored: the first column is the rightmost device pixel, and stays over the image.
    const StencilPlacement mirrored = PlaceStencil(Matrix(-40, -10, 140, 300), 400, 100);
    EXPECT_EQ(mirrored.width, 40);
    double x = 0, y = 0;
    const cairo_matrix_t toDevice = mirrored.toDevice();
    cairo_matrix_transform_point(&toDevice, &x, &y);
    EXPECT_EQ(x, 140) << "column 0 starts at the image's right edge";
    x = mirrored.width, y = 0;
    cairo_matrix_transform_point(&toDevice, &x, &y);
    EXPECT_EQ(x, 100) << "and the last column ends at its left edge";
}

// Reduces a mask whose rows come from `rows` and returns the coverage bytes.
std::vector<uint8_t> Reduce(const StencilPlacement& place, const std::vector<std::vector<uint8_t>>& rows) {
    const int width = int(rows[0].size());
    StencilReducer reducer(place, width, int(rows.size()));
    std::vector<uint8_t> work(size_t(reducer.workRows()) * width);
    std::vector<const uint8_t*> slots(size_t(reducer.workRows()));
    std::vector<uint8_t> out(size_t(place.width) * place.height, 0x55);
    const bool done = reducer.reduce(
        work, slots, out.data(), place.width, [&](int y) { return rows[size_t(y)].data(); },
        [] { return true; });
    EXPECT_TRUE(done);
    return out;
}

TEST(StencilReducer, AveragesEachBoxOfSamples) {
    // 400 x 100 samples over 40 x 10 pixels: each pixel averages a 10 x 10 box. The left half
    // paints, the right half paints every other column, and the bottom half of the rows is blank.
    std::vector<std::vector<uint8_t>> rows(100, std::vector<uint8_t>(400, 0));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 400; ++x)
            rows[y][x] = x < 200 || x % 2 == 0 ? 0xFF : 0;
    const StencilPlacement place = PlaceStencil(Matrix(40, -10, 100, 300), 400, 100);
    const std::vector<uint8_t> out = Reduce(place, rows);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[39], 127);
    EXPECT_EQ(out[4 * 40 + 0], 0xFF);
    EXPECT_EQ(out[5 * 40 + 0], 0);
    EXPECT_EQ(out[9 * 40 + 39], 0);
}

TEST(StencilReducer, MagnifiedRowsRepeatAndShortDataLeavesBlank) {
    // 2 x 2 samples over 4 x 4 pixels: each sample covers a 2 x 2 block.
    const StencilPlacement place = PlaceStencil(Matrix(4, -4, 0, 4), 2, 2);
    ASSERT_EQ(place.width, 4);
    ASSERT_EQ(place.height, 4);
    const std::vector<uint8_t> out = Reduce(place, {{0xFF, 0}, {0, 0xFF}});
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0,    0,    0xFF, 0xFF, 0,    0,
                                           0,    0,    0xFF, 0xFF, 0,    0,    0xFF, 0xFF};
    EXPECT_EQ(out, expected);

    StencilReducer reducer(place, 2, 2);
    std::vector<uint8_t> work(size_t(reducer.workRows()) * 2), bytes(16, 0x55);
    std::vector<const uint8_t*> slots(size_t(reducer.workRows()));
    const uint8_t row[2] = {0xFF, 0xFF};
    reducer.reduce(
        work, slots, bytes.data(), 4, [&](int y) { return y == 0 ? row : nullptr; }, [] { return true; });
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[15], 0) << "rows past the end of the data are blank, not left as they were";
}

}  // namespace
}  // namespace kx
