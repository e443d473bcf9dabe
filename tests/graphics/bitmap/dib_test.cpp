/*
 * Checks the memory layout of a bitmap block, which is a 40-byte header, then colour masks or a
 * colour table, then the rows, and the functions that create, fill, convert and validate such
 * blocks. Offsets and sizes are all derived from header fields, so several tests change one field
 * and watch the derived values follow. Refusals are tested as closely as successes, because a size
 * that wraps would lead to a block smaller than its pixels.
 */
#include "graphics/bitmap/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kx {
namespace {

TEST(Dib, LayoutFollowsDepth) {
    // Depths 24, 32 and 0 all become 16 bits. Offsets are 40 plus 12 bytes of masks, or plus 4
    // bytes per table entry: 4 bits give 40 + 16 * 4 = 104. Rows are padded to whole bytes only,
    // so 10 one-bit pixels take 2 bytes and the total is 48 + 3 * 2 = 54.
    const struct {
        int width, height, bpp;
        int depth;
        uint32_t compression;
        size_t pixelOffset, stride, total;
    } cases[] = {
        {10, 3, 24, 16, kBiBitFields, 52, 20, 112}, {10, 3, 32, 16, kBiBitFields, 52, 20, 112},
        {10, 3, 0, 16, kBiBitFields, 52, 20, 112},  {10, 3, 1, 1, kBiRgb, 48, 2, 54},
        {10, 3, 4, 4, kBiRgb, 104, 5, 119},         {10, 3, 8, 8, kBiRgb, 1064, 10, 1094},
    };
    for (const auto& c : cases) {
        DibPtr dib = CreateDib(c.width, c.height, c.bpp);
        ASSERT_TRUE(dib) << c.bpp;
        EXPECT_EQ(dib->bitCount(), c.depth) << c.bpp;
        EXPECT_EQ(dib->biCompression, c.compression) << c.bpp;
        EXPECT_EQ(DibPixelOffset(*dib), c.pixelOffset) << c.bpp;
        EXPECT_EQ(GetDibRowStride(*dib), c.stride) << c.bpp;
        EXPECT_EQ(dib->biSizeImage, c.stride * 3) << c.bpp;
        EXPECT_EQ(GetDibTotalSize(*dib), c.total) << c.bpp;
        // Masks, table and pixels all start cleared.
        const auto* bytes = reinterpret_cast<const uint8_t*>(dib.get());
        EXPECT_EQ(std::vector<uint8_t>(bytes + 40, bytes + c.total), std::vector<uint8_t>(c.total - 40, 0));
    }
}

TEST(Dib, RefusesWhatCannotBeMade) {
    // 65536 * 32768 * 2 bytes is exactly 2^32, which wraps to 0 in 32 bits. 0x7FFFFFFF pixels in
    // one row take 0xFFFFFFFE bytes, which still fit, but adding the header wraps.
    const struct {
        int width, height, bpp;
    } cases[] = {
        {0, 5, 16},         {5, 0, 16},          {-1, 5, 16},
        {5, -3, 16},        {10, 3, 2},          {10, 3, 7},
        {10, 3, 15},        {10, 3, -8},         {0x7FFFFFFF, 0x7FFFFFFF, 16},
        {65536, 32768, 16}, {0x7FFFFFFF, 1, 16},
    };
    for (const auto& [width, height, bpp] : cases) {
        EXPECT_FALSE(CreateDib(width, height, bpp)) << width << "x" << height << "@" << bpp;
        EXPECT_EQ(DibBlockSizeFor(width, height, bpp), 0u);
    }
}

TEST(Dib, InitDibHeaderPutsPixelsAfterHeader) {
    // This layout has no masks, hence 40 bytes of header rather than the 52 of CreateDib. The 0xFF
    // filling shows that the call writes the header and leaves the pixels alone: the last pixel
    // still reads 0xFFFF.
    std::vector<uint8_t> block(DibBlockSizeFor(10, 3, 16), 0xFF);
    ASSERT_EQ(block.size(), 40u + 60u);
    Dib* dib = InitDibHeader(block.data(), 10, 3, 16);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->biCompression, kBiRgb);
    EXPECT_EQ(GetDibBits(*dib), block.data() + 40);
    EXPECT_EQ(DibRow16(*dib, 2)[9], 0xFFFF);
    EXPECT_EQ(InitDibHeader(nullptr, 10, 3, 16), nullptr);
}

TEST(Dib, ColorTableFollowsClrUsed) {
    DibPtr dib = CreateDib(4, 2, 8);
    // The pixel offset is worked out from this field on every call: 40 + 3 * 4 = 52. The block was
    // allocated for 256 entries, so the earlier pixel start still lies inside it.
    dib->biClrUsed = 3;
    EXPECT_EQ(DibPixelOffset(*dib), 52u);
    EXPECT_EQ(DibColorTable(*dib).size(), 3u);
    // Indices past the short table read as black.
    DibColorTable(*dib)[2] = {0xFF, 0xFF, 0xFF, 0};
    Rgb565Palette palette;
    // A value other than 0 beforehand proves that entries 3 to 255 are really written as black and
    // not just skipped.
    palette.fill(0x1234);
    BuildRgb565Palette(*dib, palette);
    EXPECT_EQ(palette[2], 0xFFFF);
    EXPECT_EQ(palette[3], 0);
    EXPECT_EQ(palette[255], 0);
}

TEST(Dib, RowStrideAlignments) {
    DibPtr dib = CreateDib(17, 1, 1);
    // 17 one-bit pixels need 3 bytes, rounded up to 4 for alignments of 16 and 32 bits. An
    // alignment of 12 is not supported and gives 0.
    EXPECT_EQ(GetDibRowStride(*dib, 32), 4u);
    EXPECT_EQ(GetDibRowStride(*dib, 16), 4u);
    EXPECT_EQ(GetDibRowStride(*dib, 8), 3u);
    EXPECT_EQ(GetDibRowStride(*dib, 12), 0u);
}

TEST(Dib, FillCoversExactlyThePixels) {
    DibPtr dib = CreateDib(7, 3, 16);
    // Eight spare bytes of 0xAB follow the copied bitmap, so a fill that runs past the last row
    // changes the byte checked below.
    std::vector<uint8_t> block(GetDibTotalSize(*dib) + 8, 0xAB);
    std::memcpy(block.data(), dib.get(), GetDibTotalSize(*dib));
    Dib* copy = reinterpret_cast<Dib*>(block.data());
    // Colours are 0x00BBGGRR, so 0xFF is pure red. Alpha 255 replaces the pixel outright.
    FillDib(copy, 0xFF, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(DibRow16(*copy, y)[x], 0xF800);
    EXPECT_EQ(block[GetDibTotalSize(*dib)], 0xAB);

    FillDib(copy, kRgb565Flag | 0x001F, 255);
    EXPECT_EQ(DibRow16(*copy, 2)[6], 0x001F);
    // Alpha 0 darkens by 255/256; white survives because widening gives 255.
    FillDib(copy, kRgb565Flag | 0x0010, 255);
    FillDib(copy, 0xFFFFFF, 0);
    // Blue step 16 stands for 128, and 128 * 255 / 256 is 127, whose top five bits are 15. For
    // white, 254 still has 31 there.
    EXPECT_EQ(DibRow16(*copy, 0)[0], 0x000F);
    FillDib(copy, kRgb565Flag | 0xFFFF, 255);
    FillDib(copy, 0x000000, 0);
    EXPECT_EQ(DibRow16(*copy, 0)[0], 0xFFFF);
    // Half black over white.
    FillDib(copy, 0x000000, 128);
    EXPECT_EQ(DibRow16(*copy, 0)[0], PackRgbToRgb565(127, 127, 127));

    // Other depths are left alone rather than overrun.
    DibPtr mono = CreateDib(8, 1, 1);
    FillDib(mono.get(), 0xFFFFFF, 255);
    EXPECT_EQ(DibRow(*mono, 0)[0], 0);
    FillDib(nullptr, 0, 255);
}

TEST(Dib, PixelConversions) {
    const Bgr white = Rgb565ToRgb(0xFFFF);
    EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);
    // The fields are 16, 32 and 16, and both 16 * 8 and 32 * 4 give 128.
    const Bgr grey = Rgb565ToRgb(0x8410);
    EXPECT_EQ(grey.red, 128);
    EXPECT_EQ(grey.green, 128);
    EXPECT_EQ(grey.blue, 128);
    EXPECT_EQ(ColorToRgb565(0x0000FF), 0xF800);
    EXPECT_EQ(ColorToRgb565(0xFF0000), 0x001F);
    EXPECT_EQ(ResolveRgb565(kRgb565Flag | 0x07E0), 0x07E0);
    // This widening fills the low bits with ones, so the empty blue and green fields come back as
    // 0x07 and 0x03, and pure red does not return as 0x0000FF.
    EXPECT_EQ(Rgb565ToColor(0xF800), 0x0703FFu);
}

TEST(Dib, StoredBytesAreCheckedAgainstTheirLength) {
    DibPtr dib = CreateDib(5, 4, 8);
    const auto* bytes = reinterpret_cast<const uint8_t*>(dib.get());
    const size_t total = GetDibTotalSize(*dib);
    EXPECT_TRUE(IsStoredDibSound({bytes, total}));
    EXPECT_FALSE(IsStoredDibSound({bytes, total - 1}));
    EXPECT_FALSE(IsStoredDibSound({bytes, 39}));

    // Overwrites four header bytes of a fresh copy, so each check differs from the sound bitmap in
    // one place. The offsets are those of the standard header: 4 width, 8 height, 12 planes and
    // bit count, 16 compression, 32 and 36 the two colour counts.
    auto mutated = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> copy(bytes, bytes + total);
        std::memcpy(copy.data() + offset, &value, 4);
        return IsStoredDibSound(copy);
    };
    // With 3 entries the pixels start at 52 and end at 72, well within the 1084 bytes given. A
    // block longer than needed is accepted, one byte too few is not.
    EXPECT_TRUE(mutated(32, 3));               // a short table is fine
    EXPECT_FALSE(mutated(32, 257));            // biClrUsed past the depth
    // 0x40000000 bytes per row times 4 rows is 2^32, which would look like 0 in 32 bits.
    EXPECT_FALSE(mutated(4, 0x40000000));      // width that wraps the size
    EXPECT_FALSE(mutated(8, 0xFFFFFFFF));      // negative height
    EXPECT_FALSE(mutated(12, 24u << 16 | 1));  // 24 bits is never stored
    EXPECT_FALSE(mutated(16, kBiBitFields));   // masks only on 16 bits
    // biClrImportant is a count, never a place to look.
    EXPECT_TRUE(mutated(36, 300));
}

}  // namespace
}  // namespace kx
