/*
 * Checks the copying of pixels from 16-bit and paletted bitmaps into 16-bit ones: plain, mirrored,
 * keyed, masked, tinted and limited to rectangles. Most tests build a source whose pixel values
 * encode their position, copy it and compare single pixels or whole rows, so a shifted read shows
 * up as a wrong number. A copy is described by a destination origin, a source origin and a size,
 * and is clipped to both bitmaps. Targets are often filled beforehand, to tell a pixel that was
 * skipped from one that was written.
 */
#include "graphics/bitmap/blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bitmap_fixtures.h"

namespace kx {
namespace {

using test::At;
using test::Make565;
using test::MakePaletted;

// The bytes are in the order blue, green, red, so the 255 in third place is red and becomes 0xF800
// in 16 bits.
constexpr RgbQuad kRed{0, 0, 255, 0}, kWhite{255, 255, 255, 0}, kBlue{255, 0, 0, 0};

TEST(BlitDib, ClipsToBothBitmaps) {
    // The value is never 0, so a 0 in the target means that nothing was copied there. Pixel (3, 3)
    // is 1 + 3 + 30 = 34.
    const auto src = Make565(4, 4, [](int x, int y) { return 1 + x + 10 * y; });
    const struct {
        DibCopy copy;
        int x, y;
        uint16_t expected;
    } cases[] = {
        {{.dx = 0, .dy = 0, .sx = 0, .sy = 0, .width = 4, .height = 4}, 3, 3, 34},
        {{.dx = -2, .dy = 0, .sx = 0, .sy = 0, .width = 4, .height = 4}, 0, 0, 3},  // source follows dx
        {{.dx = 2, .dy = 0, .sx = -1, .sy = 0, .width = 4, .height = 4}, 3, 0, 1},  // and sx
        {{.dx = 0, .dy = 0, .sx = 2, .sy = 2, .width = 9, .height = 9}, 1, 1, 34},
        {{.dx = 0, .dy = 0, .sx = 2, .sy = 2, .width = 9, .height = 9}, 2, 0, 0},  // never past the source
    };
    for (const auto& [copy, x, y, expected] : cases) {
        // A new target for each row keeps pixels of an earlier copy from passing as a result of
        // this one.
        auto dst = CreateDib(5, 5, 16);
        BlitDib(*dst, *src, copy);
        EXPECT_EQ(At(*dst, x, y), expected) << copy.dx << "," << copy.sx;
    }
}

TEST(BlitDib, ExtremeCoordinatesStayInBounds) {
    // Every combination of hostile origins and sizes, mirrored or not, under the sanitizers.
    const int values[] = {INT32_MIN, -70000, -5, -1, 0, 1, 3, 70000, INT32_MAX};
    auto src = Make565(4, 3, [](int x, int y) { return 1 + x + 4 * y; });
    // At 9 pixels wide, each row uses one full byte and a single bit of the next.
    auto mono = MakePaletted(1, 9, 3, {kRed, kWhite}, [](int x, int) { return x & 1; });
    auto dst = CreateDib(5, 4, 16);
    // Nine values in three loops give 729 combinations, and each runs four copies.
    for (int a : values)
        for (int b : values)
            for (int size : values) {
                // The height is the negated size, so the signs of width and height differ.
                // INT32_MIN has no positive counterpart and negating it would overflow in the test
                // itself, hence the replacement by INT32_MAX.
                const DibCopy copy{.dx = a,
                                   .dy = b,
                                   .sx = b,
                                   .sy = a,
                                   .width = size,
                                   .height = size == INT32_MIN ? INT32_MAX : -size};
                BlitDibMirrored(*dst, *src, copy);
                BlitDibMirrored(*dst, *mono, copy, uint32_t(-2));
                BlitDib(*dst, *mono, {.dx = a, .dy = a, .sx = b, .sy = b, .width = size, .height = size});
                BlitDibKeyed(*dst, *mono, {.dx = a, .dy = b, .sx = a, .sy = b, .width = size, .height = size},
                             0, kNoColor, KeyedBlitMode::PaintKey);
            }
    // No pixels are compared: the test passes if the copies neither crash nor set off a sanitizer.
    SUCCEED();
}

TEST(BlitDib, MovesWithinOneDibWithoutSmearing) {
    auto dib = Make565(3, 30, [](int, int y) { return y + 1; });
    // Source rows 0 to 19 and target rows 10 to 29 overlap. Copying from the top down would
    // overwrite rows 10 to 19 before they are read, so row 29 would not receive the 20 of row 19.
    BlitDib(*dib, *dib, {.dx = 0, .dy = 10, .sx = 0, .sy = 0, .width = 3, .height = 20});
    for (int y = 10; y < 30; ++y)
        ASSERT_EQ(At(*dib, 1, y), y - 9) << y;
    auto row = Make565(30, 1, [](int x, int) { return x + 1; });
    // The same overlap within one row: column 24 must receive the old value of column 19, which is
    // 20.
    BlitDib(*row, *row, {.dx = 5, .dy = 0, .sx = 0, .sy = 0, .width = 20, .height = 1});
    EXPECT_EQ(At(*row, 24, 0), 20);
}

TEST(BlitDib, PalettedSourcesThroughTheirTable) {
    // A 2-entry table on an 8-bit picture: index 7 has no entry and shows black.
    std::vector<uint8_t> block(DibBlockSizeFor(3, 1, 8));
    Dib& src = *InitDibHeader(block.data(), 3, 1, 8);
    src.biClrUsed = 2;
    DibColorTable(src)[0] = kRed;
    DibColorTable(src)[1] = kWhite;
    // Pixel 0 needs no write, because the vector starts zeroed and index 0 is what the test wants
    // there.
    DibRow(src, 0)[1] = 1;
    DibRow(src, 0)[2] = 7;
    // The fill differs from black, so the last 0x0000 below shows that an index without an entry
    // is painted and not skipped.
    auto dst = Make565(3, 1, [](int, int) { return 0x1234; });
    BlitDib(*dst, src, {.width = 3, .height = 1});
    EXPECT_EQ(test::Pixels(*dst), (std::vector<uint16_t>{0xF800, 0xFFFF, 0x0000}));

    auto mono = MakePaletted(1, 10, 1, {kWhite, kBlue}, [](int x, int) { return x % 3 == 0; });
    // Starts inside a byte: columns 2, 3 and 4 hold indexes 0, 1 and 0, which are white, blue and
    // white.
    BlitDib(*dst, *mono, {.sx = 2, .width = 3, .height = 1});
    EXPECT_EQ(test::Pixels(*dst), (std::vector<uint16_t>{0xFFFF, 0x001F, 0xFFFF}));
}

TEST(BlitDibMirrored, ReadsBackwardsAndHonoursKeys) {
    auto src = Make565(20, 1, [](int x, int) { return x; });
    auto dst = CreateDib(10, 1, 16);
    // A negative width reads leftwards from just before the source origin: target column 0 takes
    // source column 14, and column 9 takes column 5.
    BlitDibMirrored(*dst, *src, {.sx = 15, .width = -10, .height = 1});
    EXPECT_EQ(At(*dst, 0, 0), 14);
    EXPECT_EQ(At(*dst, 9, 0), 5);

    auto nibbles = MakePaletted(4, 16, 1, std::vector<RgbQuad>(16, kRed), [](int x, int) { return x; });
    auto keyed = Make565(16, 1, [](int, int) { return 7; });
    // A positive width reads forwards, so column 13 holds index 13, the one that the key protects.
    BlitDibMirrored(*keyed, *nibbles, {.width = 16, .height = 1}, uint32_t(-3));
    EXPECT_EQ(At(*keyed, 13, 0), 7);  // index 0xFD & 0x0F is left
    EXPECT_EQ(At(*keyed, 12, 0), 0xF800);

    // An index key does not apply to 16 bits; a colour key does.
    auto dst16 = Make565(20, 1, [](int, int) { return 0xAAAA; });
    BlitDibMirrored(*dst16, *src, {.width = 20, .height = 1}, uint32_t(-3));
    EXPECT_EQ(At(*dst16, 3, 0), 3);
    auto dst16b = Make565(20, 1, [](int, int) { return 0xAAAA; });
    // The flag marks the key as a 16-bit pixel value, so the source pixel with value 3 is left
    // out.
    BlitDibMirrored(*dst16b, *src, {.width = 20, .height = 1}, kRgb565Flag | 3);
    EXPECT_EQ(At(*dst16b, 3, 0), 0xAAAA);
    EXPECT_EQ(At(*dst16b, 4, 0), 4);
}

TEST(BlitDibKeyed, ModesPaintKeyOrStencil) {
    auto src = MakePaletted(8, 4, 1, {kWhite, kBlue}, [](int x, int) { return x & 1; });
    auto dst = Make565(4, 1, [](int, int) { return 0x0F0F; });
    // Stencil mode leaves pixels with the key index alone and paints the others in the given
    // colour, ignoring their table entries. The colour has red in its low byte, so 0x0000FF
    // becomes 0xF800.
    EXPECT_TRUE(BlitDibKeyed(*dst, *src, {.width = 4, .height = 1}, 1, 0x0000FF, KeyedBlitMode::Stencil));
    EXPECT_EQ(test::Pixels(*dst), (std::vector<uint16_t>{0xF800, 0x0F0F, 0xF800, 0x0F0F}));
    // This mode is the reverse for key pixels: they get the given colour, while the others are
    // drawn from the table.
    EXPECT_TRUE(BlitDibKeyed(*dst, *src, {.width = 4, .height = 1}, 1, kRgb565Flag | 0x07E0,
                             KeyedBlitMode::PaintKey));
    EXPECT_EQ(test::Pixels(*dst), (std::vector<uint16_t>{0xFFFF, 0x07E0, 0xFFFF, 0x07E0}));
    auto truecolor = Make565(4, 1, [](int, int) { return 0; });
    // A 16-bit source has no indexes to compare with the key, so the call reports false.
    EXPECT_FALSE(
        BlitDibKeyed(*dst, *truecolor, {.width = 4, .height = 1}, 1, kNoColor, KeyedBlitMode::PaintKey));
}

TEST(BlitDibWithMask, BlendsOrStencils) {
    auto src = Make565(3, 1, [](int, int) { return 0xFFFF; });
    // The indexes themselves serve as weights, so no colour table is given. White over black at
    // 128 halves each channel: 31 to 15, 63 to 31 and 31 to 15, which packs to 0x7BEF.
    auto alpha = MakePaletted(8, 3, 1, {}, [](int x, int) { return x == 0 ? 255 : x == 1 ? 0 : 128; });
    auto dst = Make565(3, 1, [](int, int) { return 0; });
    BlitDibWithMask(*dst, *src, {.width = 3, .height = 1}, *alpha);
    EXPECT_EQ(test::Pixels(*dst), (std::vector<uint16_t>{0xFFFF, 0x0000, 0x7BEF}));
    // With a 1-bit mask, a set bit copies the source pixel and a clear bit keeps the target.
    auto bits = MakePaletted(1, 3, 1, {}, [](int x, int) { return x == 1; });
    auto dst2 = Make565(3, 1, [](int, int) { return 5; });
    BlitDibWithMask(*dst2, *src, {.width = 3, .height = 1}, *bits);
    EXPECT_EQ(test::Pixels(*dst2), (std::vector<uint16_t>{5, 0xFFFF, 5}));
    // A mask smaller than the source would be read past its end: refused.
    auto small = MakePaletted(8, 2, 1, {}, [](int, int) { return 255; });
    BlitDibWithMask(*dst2, *src, {.width = 3, .height = 1}, *small);
    // Pixel 0 lies inside the small mask, so its unchanged 5 shows that the whole call is dropped
    // and not merely clipped.
    EXPECT_EQ(At(*dst2, 0, 0), 5);
}

TEST(BlitDibModulated, TintScalesChannels) {
    auto src = Make565(2, 1, [](int, int) { return 0xFFFF; });
    auto tint = Make565(2, 1, [](int x, int) { return x ? 0x8410 : 0; });
    auto dst = Make565(2, 1, [](int, int) { return 9; });
    BlitDibModulated(*dst, *src, {.width = 2, .height = 1}, tint.get(), 0, 0);
    // A tint of 0 leaves the target pixel as it was; it does not turn it black.
    EXPECT_EQ(At(*dst, 0, 0), 9);
    // White scaled by the tint gives the tint itself.
    EXPECT_EQ(At(*dst, 1, 0), 0x8410);
    EXPECT_EQ(ModulateRgb565(0x1234, 0xFFFF), 0x1234);
}

TEST(BlitDibIntoRects, DrawsEachRowOnce) {
    auto src = Make565(4, 6, [](int x, int y) { return 1 + x + 4 * y; });
    auto dst = CreateDib(8, 8, 16);
    // b overlaps a's lower half: it is cut back to a's bottom, and only what is inside counts.
    const Rect a{0, 0, 8, 3}, b{2, 2, 8, 8};
    // The source's corner goes to (1, 1), so target (2, 3) shows source (1, 2), which is 1 + 1 + 8
    // = 10. Right and bottom edges are exclusive: row 3 no longer belongs to the first rectangle.
    BlitDibIntoRects(*dst, 1, 1, &a, &b, *src);
    EXPECT_EQ(At(*dst, 1, 1), 1);   // inside a
    EXPECT_EQ(At(*dst, 1, 3), 0);   // left of b, below a
    EXPECT_EQ(At(*dst, 2, 3), 10);  // inside the trimmed b
    EXPECT_EQ(At(*dst, 4, 6), 24);
    EXPECT_EQ(At(*dst, 5, 6), 0);  // past the source
    // With both rectangles null the call only has to return; no pixel is checked after it.
    BlitDibIntoRects(*dst, 0, 0, nullptr, nullptr, *src);
}

TEST(ExpandMonoBitsToRgb565, RowsArePaddedToWords) {
    // Width 9: rows of 2 bytes; the second row starts at byte 2.
    const uint8_t bits[] = {0x80, 0x80, 0x01, 0x00};
    uint16_t out[18] = {};
    ExpandMonoBitsToRgb565(9, 2, bits, out, 0x0000FF);
    EXPECT_EQ(out[0], 0xF800);
    EXPECT_EQ(out[1], 0xFFFF);
    EXPECT_EQ(out[8], 0xF800);
    EXPECT_EQ(out[9 + 7], 0xF800);
    EXPECT_EQ(out[9 + 8], 0xFFFF);
    uint16_t untouched[18] = {};
    ExpandMonoBitsToRgb565(9, 3, bits, untouched, 0);
    EXPECT_EQ(untouched[0], 0);
}

}  // namespace
}  // namespace kx
