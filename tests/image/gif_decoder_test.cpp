/*
 * Builds small GIFs from specs, decodes them from memory and compares palette indices, depth,
 * colour tables, keys and frame data. Still pictures go through a helper that clears the engine's
 * error word first, while the animation, counting and information calls are made directly on a
 * source. Most pictures use grey ramps whose values tell their own position, so a wrong row,
 * stride or table entry shows up as a wrong number. Damaged input is expected either to be refused
 * with an error or, when merely cut short, to keep what was read.
 */
#include "image/codecs/gif_decoder.h"

#include <gtest/gtest.h>

#include "base/engine_state.h"
#include "graphics/bitmap/color.h"
#include "image/decode.h"
#include "picture_fixtures.h"

namespace kx {
namespace {

using test::Bytes;
using test::GifImageSpec;
using test::GifSpec;

PictureSource Source(const Bytes& bytes) {
    return PictureSource::FromMemory(bytes.data(), bytes.size());
}

// The error word is shared engine state that a successful decode need not touch, so it is cleared
// here; a reason found afterwards belongs to this decode.
DibPtr Decode(const Bytes& bytes, DecodeArgs args = {}) {
    GetEngineState().lastError = kNoError;
    return DecodeGif(Source(bytes), args);
}

// Reads through the picture's own bit count, so the same expected list serves 1, 4 and 8 bit
// results. It suits palette pictures only: a reduced image comes out as 16-bit colours.
std::vector<unsigned> Indices(const Dib& dib) {
    std::vector<unsigned> out;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            out.push_back(DibIndexAt(DibRow(dib, y), dib.bitCount(), x));
    return out;
}

// Entry i has i in each channel, so a colour read back names its index: the last of 32 entries has
// red 31. Zero gives an empty table, which the depth cases use to leave out the local or the
// global one.
std::vector<uint32_t> Greys(int n) {
    std::vector<uint32_t> table;
    for (int i = 0; i < n; ++i)
        table.push_back(uint32_t(i) * 0x010101);
    return table;
}

std::vector<uint8_t> Ramp(int n, int modulo) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(uint8_t(i % modulo));
    return v;
}

// A local table's length picks the depth: 2 entries give 1 bit, 4 and 16 give 4 bits, 32 give 8.
// With a global table alone the colour resolution decides, so the same 2 entries give 8 bits at
// resolution 8 and 1 bit at resolution 1. The pixels use just indices 0 and 1, which fit every
// depth.
TEST(GifDecoder, DepthFollowsTheColourTable) {
    const struct {
        int localEntries;
        int globalEntries, resolution;
        int depth;
        uint32_t colors;  // a table shorter than the depth holds keeps its own length
    } cases[] = {
        {2, 0, 1, 1, 2},   {4, 0, 1, 4, 4}, {16, 0, 1, 4, 16},
        {32, 0, 1, 8, 32}, {0, 2, 8, 8, 2}, {0, 2, 1, 1, 2},
    };
    for (const auto& c : cases) {
        GifSpec spec{
            .width = 4, .height = 2, .globalTable = Greys(c.globalEntries), .colorResolution = c.resolution};
        spec.images.push_back(
            {.width = 4, .height = 2, .localTable = Greys(c.localEntries), .indices = Ramp(8, 2)});
        const DibPtr dib = Decode(test::BuildGif(spec));
        ASSERT_NE(dib, nullptr) << c.localEntries << " " << c.globalEntries;
        EXPECT_EQ(dib->bitCount(), c.depth) << c.localEntries << " " << c.globalEntries;
        EXPECT_EQ(DibColorCount(*dib), c.colors) << c.localEntries << " " << c.globalEntries;
        EXPECT_EQ(DibColorTable(*dib).back().red, uint8_t(c.colors - 1)) << c.localEntries;
        EXPECT_EQ(Indices(*dib), (std::vector<unsigned>{0, 1, 0, 1, 0, 1, 0, 1}));
    }
}

TEST(GifDecoder, InterlacedRowsComeOutInDisplayOrder) {
    // Stored order of 10 rows: 0 8 | 4 | 2 6 | 1 3 5 7 9; each row's pixels hold its display row.
    const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    std::vector<uint8_t> stored;
    for (int row : order)
        stored.insert(stored.end(), {uint8_t(row), uint8_t(row)});
    GifSpec spec{.width = 2, .height = 10, .globalTable = Greys(16)};
    spec.images.push_back({.width = 2, .height = 10, .interlaced = true, .indices = stored});
    // The 1 x 1 target invites a reduction; reducing while rows arrive out of display order would
    // mix rows that are not neighbours.
    const DibPtr dib = Decode(test::BuildGif(spec), {.width = 1, .height = 1});
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->height(), 10);  // interlaced images are never reduced
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(DibIndexAt(DibRow(*dib, y), dib->bitCount(), 1), unsigned(y));
}

// An image larger than the logical screen decodes into a buffer of its own size.
TEST(GifDecoder, ImageLargerThanTheScreen) {
    GifSpec spec{.width = 2, .height = 2, .globalTable = Greys(4)};
    // A row of 40 is not a multiple of 3, so row 1 starts with index 1 and row 2 with index 2; a
    // row copied from the wrong place would not match.
    spec.images.push_back({.width = 40, .height = 30, .indices = Ramp(1200, 3)});
    const DibPtr dib = Decode(test::BuildGif(spec));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), 40);
    EXPECT_EQ(dib->height(), 30);
    const auto ramp = Ramp(1200, 3);
    EXPECT_EQ(Indices(*dib), std::vector<unsigned>(ramp.begin(), ramp.end()));
}

TEST(GifDecoder, ReducedImageAveragesThroughThePalette) {
    GifSpec spec{.width = 64, .height = 64, .globalTable = {0xFF0000, 0x0000FF}};
    spec.images.push_back({.width = 64, .height = 64, .indices = std::vector<uint8_t>(64 * 64, 1)});
    const DibPtr dib = Decode(test::BuildGif(spec), {.width = 8, .height = 8});
    ASSERT_NE(dib, nullptr);
    // Averaged colours need not exist in the palette, so the result is 16-bit. Here each pixel is
    // index 1, pure blue, and must stay 0x001F; averaging indices or swapping red and blue would
    // give something else.
    EXPECT_EQ(dib->bitCount(), 16);
    EXPECT_LT(dib->width(), 64);
    EXPECT_EQ(DibRow16(*dib, 0)[0], 0x001F);
}

TEST(GifDecoder, DamagedDataIsRefused) {
    const auto withImage = [](GifImageSpec image) {
        GifSpec spec{.width = 4, .height = 1, .globalTable = Greys(4)};
        spec.images.push_back(image);
        return test::BuildGif(spec);
    };
    // A minimum code size of 2 makes the first codes 3 bits wide, packed from the low bit: 4 is
    // clear, 5 is the end and 6 the next free code. The byte 0x3C therefore holds 4 and then 7,
    // which no entry can explain yet.
    const Bytes badCode = {2, 2, 0x04 | (7 << 3), 0x00, 0};  // clear, then code 7 with nothing defined
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"signature",
         [] {
             GifSpec spec{.signature = "GIF90a", .globalTable = Greys(2)};
             spec.images.push_back({.indices = {0}});
             return test::BuildGif(spec);
         }()},
        {"code size 12", withImage({.width = 4, .indices = {0, 1, 2, 3}, .minimumCodeSize = 12})},
        {"code size 0", withImage({.width = 4, .data = {0, 1, 0xFF, 0}})},
        {"undefined code", withImage({.width = 4, .data = badCode})},
        {"zero width", withImage({.width = 0, .indices = {}})},
        {"no image", [] { return test::BuildGif({.globalTable = Greys(2)}); }()},
    };
    // The helper clears the error word before each case, so one case's error cannot pass for the
    // next one's.
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(c.bytes), nullptr) << c.what;
        EXPECT_EQ(GetEngineState().lastError, kImageUnreadable) << c.what;
    }
}

TEST(GifDecoder, CodeSizesAboveTheTablesAreRead) {
    // Twelve-bit codes leave room for a minimum code size of up to 11, whatever the table holds.
    const auto indices = Ramp(40, 4);
    // With size 11 the clear code is 2048 and codes start at the full 12 bits, so the width has no
    // room to grow. The indices stay below 4 because the table has just four entries.
    for (int size : {2, 9, 11}) {
        GifSpec spec{.width = 8, .height = 5, .globalTable = Greys(4)};
        spec.images.push_back({.width = 8, .height = 5, .indices = indices, .minimumCodeSize = size});
        const DibPtr dib = Decode(test::BuildGif(spec));
        ASSERT_NE(dib, nullptr) << size;
        EXPECT_EQ(Indices(*dib), std::vector<unsigned>(indices.begin(), indices.end())) << size;
    }
}

// A truncated image keeps its rows and is noted as drawn in part; a whole one is not.
TEST(GifDecoder, TruncatedImageKeepsItsRows) {
    GifSpec spec{.width = 4, .height = 4, .globalTable = Greys(4)};
    spec.images.push_back({.width = 4, .height = 4, .indices = Ramp(16, 3)});
    // The count runs on across decodes, so the test compares it with its value at the start and
    // not with zero.
    const uint32_t damagedBefore = PicturesInPart();
    ASSERT_NE(Decode(test::BuildGif(spec)), nullptr);
    EXPECT_EQ(PicturesInPart(), damagedBefore) << "a whole image";
    spec.images[0].indices = Ramp(6, 3);  // 6 of 16 pixels
    const DibPtr dib = Decode(test::BuildGif(spec));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(PicturesInPart(), damagedBefore + 1) << "a truncated image";
    const auto got = Indices(*dib);
    // Six pixels were stored, filling row 0 and half of row 1; the seventh is the first without
    // data and reads as index 0.
    EXPECT_EQ(std::vector<unsigned>(got.begin(), got.begin() + 7),
              (std::vector<unsigned>{0, 1, 2, 0, 1, 2, 0}));
}

// Several tests depend on these numbers: index 1 is both white and transparent in the first image,
// which the still decode needs, and the second image is smaller than the screen and placed away
// from its corner.
GifSpec Animation() {
    GifSpec spec{.width = 4, .height = 4, .globalTable = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00}};
    spec.images.push_back(
        {.width = 4, .height = 4, .transparentIndex = 1, .delay = 10, .indices = Ramp(16, 4)});
    spec.images.push_back(
        {.left = 1, .top = 2, .width = 2, .height = 2, .delay = 20, .indices = {2, 2, 2, 2}});
    spec.images.push_back({.width = 1, .height = 1, .indices = {3}});
    return spec;
}

TEST(GifDecoder, AnimationKeepsEveryFrame) {
    const Bytes bytes = test::BuildGif(Animation());
    const GifAnimationPtr animation = DecodeGifFrames(Source(bytes), {});
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->frames.size(), 3u);
    EXPECT_EQ(animation->screenWidth, 4u);
    const GifFrame& second = animation->frames[1];
    EXPECT_EQ(second.left, 1);
    EXPECT_EQ(second.top, 2);
    EXPECT_EQ(second.delay, 20);
    // Transparency belongs to one frame: the first image's key does not carry over to the second,
    // which sets none.
    EXPECT_EQ(second.transparent, kNoColor);
    EXPECT_EQ(animation->frames[0].transparent, kPaletteIndexKeyFlag | 1);
    // Four indices, not sixteen: a frame keeps its own 2 x 2 pixels and is not drawn onto the 4 x
    // 4 screen.
    EXPECT_EQ(Indices(*second.dib), (std::vector<unsigned>{2, 2, 2, 2}));
    EXPECT_EQ(CountGifImages(Source(bytes)), GifImageCount::Animated);

    GifSpec still = Animation();
    still.images.resize(1);
    const Bytes one = test::BuildGif(still);
    EXPECT_EQ(CountGifImages(Source(one)), GifImageCount::Single);
    EXPECT_EQ(CountGifImages(Source(Bytes{'G', 'I', 'F'})), GifImageCount::NotGif);

    // The first image is decompressed while counting: one whose data is corrupt (a code that
    // nothing defines) leaves a single picture, however many images follow it.
    GifSpec damaged = Animation();
    damaged.images[0].data = {2, 2, 0x04 | (7 << 3), 0x00, 0};
    EXPECT_EQ(CountGifImages(Source(test::BuildGif(damaged))), GifImageCount::Single);
}

// A still decode gives the first image; its transparent index comes back as the key, and a white
// or black colour behind it is shown light grey.
TEST(GifDecoder, StillDecodeReportsTheTransparentIndex) {
    uint32_t key = kNoColor;
    const DibPtr dib = Decode(test::BuildGif(Animation()), {.colourKey = &key});
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), 4);
    EXPECT_EQ(key, kPaletteIndexKeyFlag | 1);
    // The table entry was 0xFFFFFF in the file; the decode rewrites the colour, while the pixels
    // still refer to index 1.
    const RgbQuad entry = DibColorTable(*dib)[1];
    EXPECT_EQ(entry.red, 240);
    EXPECT_EQ(entry.blue, 240);

    ImageInfo info;
    const Bytes bytes = test::BuildGif(Animation());
    ASSERT_TRUE(GetGifInfo(Source(bytes), info));
    EXPECT_EQ(info.type, ImageType::Gif);
    EXPECT_EQ(info.width, 4);
    // The field holds the flag together with the index, just as the still decode's key does, not a
    // bare 1.
    EXPECT_EQ(uint32_t(info.transparentIndex), kPaletteIndexKeyFlag | 1);
}

}  // namespace
}  // namespace kx
