/*
 * Checks how ScanlineSink turns source rows of several layouts into RGB565, one output row per
 * call. A sink carries state between calls: the box factors, the dither switch, the palette with
 * its transparent index, and a count of finished rows. Tests therefore set the palette or the
 * dither before the rows that depend on them, and Block wraps plain bytes as the input.
 */
#include "image/scanline_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/bitmap/bitmap_fixtures.h"

namespace kx {
namespace {

SourceBlock Block(const std::vector<uint8_t>& bytes, size_t stride, int count, int box = 1) {
    return {.bytes = bytes, .stride = stride, .count = count, .boxWidth = box, .boxHeight = box};
}

TEST(ScanlineSink, ChoosesWholeReductionFactors) {
    // A factor is side * 100 / (target * 80) rounded down: 4000 * 100 / (800 * 80) = 6.25 gives 6,
    // and 4000 / 6 = 666. A depth of 8 or a target of 0 leaves the size alone. In the last case
    // 100000 * 100 / 80 = 125000 exceeds the side, so the box is held to 100000.
    const struct {
        int sw, sh, tw, th, depth;
        int width, height, boxW, boxH;
    } cases[] = {
        {4000, 3000, 800, 600, 16, 666, 500, 6, 6},
        {4000, 3000, 800, 600, 8, 4000, 3000, 1, 1},
        {4000, 3000, 0, 600, 16, 4000, 3000, 1, 1},
        {100, 3000, 800, 600, 16, 100, 3000, 1, 1},   // fx 0: no reduction at all
        {1000, 3000, 800, 600, 16, 1000, 500, 1, 6},  // only vertically
        {3, 100000, 1, 1, 16, 1, 1, 3, 100000},       // sides never reach 0
    };
    for (const auto& c : cases) {
        ScanlineSink sink;
        const auto out = sink.ChooseBoxFactors(c.sw, c.sh, c.tw, c.th, c.depth, 80);
        EXPECT_EQ(out.width, c.width) << c.sw << "x" << c.sh;
        EXPECT_EQ(out.height, c.height) << c.sw << "x" << c.sh;
        EXPECT_EQ(sink.boxWidth(), c.boxW);
        EXPECT_EQ(sink.boxHeight(), c.boxH);
    }
    ScanlineSink huge;  // factors whose product is beyond 64 bits
    EXPECT_EQ(huge.ChooseBoxFactors(INT32_MAX, INT32_MAX, 1, 1, 16, 50).width, 1);
}

TEST(ScanlineSink, DitherCarriesAlongTheRow) {
    const std::vector<uint8_t> grey(4 * 3, 100);
    uint16_t out[4];
    ScanlineSink sink;
    ASSERT_TRUE(sink.RowFromBgr(out, Block(grey, 12, 4), 3));
    // A 5-bit step is 8 levels. 100 gives 12 with 4 left over; the next pixel becomes 104, which
    // is exactly 13, and the pattern starts again.
    const int expected[] = {12, 13, 12, 13};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i] >> 11, expected[i]) << i;
        EXPECT_EQ(out[i] & 31, expected[i]) << i;
    }
    EXPECT_EQ(sink.rowCounter(), 1);
    sink.setDither(false);
    ASSERT_TRUE(sink.RowFromRgb(out, Block(grey, 12, 4)));
    for (uint16_t p : out)
        EXPECT_EQ(p >> 11, 12);
}

TEST(ScanlineSink, AlphaBelowHalfIsTheKey) {
    ScanlineSink sink;
    sink.setDither(false);
    for (auto [alpha, keyed] : {std::pair{127, true}, std::pair{128, false}}) {
        const std::vector<uint8_t> pixel{0, 0, 255, uint8_t(alpha)};
        uint16_t out;
        ASSERT_TRUE(sink.RowFromBgra(nullptr, &out, Block(pixel, 4, 1), 4));
        EXPECT_EQ(out, keyed ? kTransparentKey565 : 0xF800) << alpha;
        uint8_t alphaOut = 0;
        // With somewhere to put the alpha, the colour stays as it is, even below the threshold.
        ASSERT_TRUE(sink.RowFromBgra(&alphaOut, &out, Block(pixel, 4, 1), 4));
        EXPECT_EQ(out, 0xF800);
        EXPECT_EQ(alphaOut, alpha);
    }
}

TEST(ScanlineSink, IndexRowsUseThePaletteAndTransparency) {
    ScanlineSink sink;
    uint16_t out[2];
    const std::vector<uint8_t> none{0, 1};
    // No palette has been set yet, so the row is refused and not counted.
    EXPECT_FALSE(sink.RowFromIndex(out, Block(none, 2, 2), 8));
    EXPECT_EQ(sink.rowCounter(), 0);

    const std::vector<uint8_t> rgb{255, 0, 0, 0, 0, 255};  // red, blue; transparent 1
    sink.SetPalette(rgb, 2, PaletteForm::Rgb, 1);
    // A 2 x 2 block with two transparent pixels: ties go to transparency.
    const std::vector<uint8_t> block{0, 1, 1, 0};
    ASSERT_TRUE(
        sink.RowFromIndex(out, {.bytes = block, .stride = 2, .count = 1, .boxWidth = 2, .boxHeight = 2}, 8));
    EXPECT_EQ(out[0], kTransparentKey565);
    // Indices past the table are black.
    const std::vector<uint8_t> past{0, 200};
    ASSERT_TRUE(sink.RowFromIndex(out, Block(past, 2, 2), 8));
    EXPECT_EQ(out[0], 0xF800);
    EXPECT_EQ(out[1], 0x0000);
    // Index 0 of an index-and-alpha pair shows entry 1, the grey of the transparent entry.
    const std::vector<uint8_t> pair{0, 255};
    ASSERT_TRUE(sink.RowFromIndexAlpha(out, Block(pair, 2, 1)));
    EXPECT_EQ(out[0] >> 11, 240 >> 3);
    // A span shorter than the block is refused.
    EXPECT_FALSE(
        sink.RowFromIndex(out, {.bytes = block, .stride = 2, .count = 1, .boxWidth = 2, .boxHeight = 3}, 8));
    // One 4-byte pixel is asked for and two bytes are there.
    EXPECT_FALSE(sink.RowFromBgra(nullptr, out, Block(pair, 8, 1), 4));
}

TEST(ScanlineSink, SixteenBitRows) {
    ScanlineSink sink;
    uint16_t out[2];
    const std::vector<uint8_t> pixels{0x1F, 0x00, 0x00, 0x7C};  // 555: blue, then red
    ASSERT_TRUE(sink.RowFrom16(out, Block(pixels, 4, 2), true, false));
    // A 5-bit green of 0 comes out as 1 in the 6-bit field, hence the extra bit in each result.
    EXPECT_EQ(out[0], 0x001F | (1 << 5));
    EXPECT_EQ(out[1], 0xF800 | (1 << 5));
    // The last argument exchanges red and blue, so the blue pixel turns red.
    ASSERT_TRUE(sink.RowFrom16(out, Block(pixels, 4, 2), true, true));
    EXPECT_EQ(out[0], 0xF800 | (1 << 5));
}

TEST(ApplyColourKey, PalettedAndTrueColour) {
    std::vector<RgbQuad> table(16, {0, 0, 0, 0});
    table[3] = table[7] = {0, 0, 255, 0};  // red twice
    auto dib = test::MakePaletted(4, 3, 1, table, [](int x, int) { return x == 0 ? 7 : x == 1 ? 3 : 1; });
    ScanlineSink sink;
    // The key has red in its low byte, while the quads above are filled blue first. Both red
    // entries match; the first becomes the key, and pixels with index 7 are moved to 3.
    uint32_t key = 0x0000FF;
    sink.ApplyColourKey(*dib, key, kNoTransparentIndex);
    EXPECT_EQ(key, kPaletteIndexKeyFlag | 3);
    EXPECT_EQ(DibIndexAt(DibRow(*dib, 0), 4, 0), 3u);
    EXPECT_EQ(DibColorTable(*dib)[7].red, 240);
    EXPECT_EQ(DibColorTable(*dib)[3].green, 240);

    auto rgb = test::Make565(3, 1, [](int x, int) {
        // Green is 63, 62 and 59 here. One step below full green still counts as white, four steps
        // do not.
        const uint16_t p[] = {0xFFFF, 0xFFDF, 0xFF7F};
        return p[x];
    });
    uint32_t white = 0xFFFFFF;
    sink.ApplyColourKey(*rgb, white, kNoTransparentIndex);
    EXPECT_EQ(white, kTransparentKeyColor);
    EXPECT_EQ(test::Pixels(*rgb), (std::vector<uint16_t>{kTransparentKey565, kTransparentKey565, 0xFF7F}));
}

TEST(ExpandRow2To4, SpreadsPairsIntoNibbles) {
    const uint8_t source[] = {0b00011011, 0b11000000};
    uint8_t out[3] = {};
    // Five pixels fill two and a half bytes; the spare low nibble stays 0.
    ExpandRow2To4(out, source, 5);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x23);
    EXPECT_EQ(out[2], 0x30);
}

}  // namespace
}  // namespace kx
