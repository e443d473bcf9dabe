#include <gtest/gtest.h>

#include "base/engine_state.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib_rows.h"
#include "image/decode.h"
#include "picture_fixtures.h"

namespace kx {
namespace {

using test::BmpSpec;
using test::Bytes;

DibPtr Decode(const Bytes& bytes, DecodeArgs args = {}) {
    GetEngineState().lastError = kNoError;
    return DecodeBmp(PictureSource::FromMemory(bytes.data(), bytes.size()), args);
}

std::vector<unsigned> Indices(const Dib& dib) {
    std::vector<unsigned> out;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            out.push_back(DibIndexAt(DibRow(dib, y), dib.bitCount(), x));
    return out;
}

std::vector<uint16_t> Pixels(const Dib& dib) {
    std::vector<uint16_t> out;
    for (int y = 0; y < dib.height(); ++y)
        out.insert(out.end(), DibRow16(dib, y), DibRow16(dib, y) + dib.width());
    return out;
}

const std::vector<uint32_t> kFourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Rows of a 3 x 2, 8-bit picture: the file's first row is the picture's bottom row.
TEST(BmpDecoder, PalettedRowsKeepDepthAndOrientation) {
    const struct {
        const char* what;
        int32_t height;
        uint32_t sizeImage;
        Bytes pixels;
        bool topDown;
        std::vector<unsigned> expected;
    } cases[] = {
        {"padded rows", 2, 0, {1, 2, 3, 0, 3, 2, 1, 0}, false, {3, 2, 1, 1, 2, 3}},
        {"byte-aligned size says unpadded", 2, 6, {1, 2, 3, 3, 2, 1}, false, {3, 2, 1, 1, 2, 3}},
        {"negative height", -2, 0, {1, 2, 3, 0, 3, 2, 1, 0}, false, {1, 2, 3, 3, 2, 1}},
        {"forced top-down", 2, 0, {1, 2, 3, 0, 3, 2, 1, 0}, true, {1, 2, 3, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        const Bytes file = test::BuildBmp({.width = 3,
                                           .height = c.height,
                                           .bits = 8,
                                           .sizeImage = c.sizeImage,
                                           .table = kFourColours,
                                           .pixels = c.pixels});
        const DibPtr dib = Decode(file, {.forceTopDown = c.topDown});
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_EQ(dib->bitCount(), 8);
        EXPECT_EQ(Indices(*dib), c.expected) << c.what;
        EXPECT_EQ(DibColorTable(*dib)[1].red, 0xFF) << c.what;
        EXPECT_EQ(DibColorTable(*dib)[3].blue, 0xFF) << c.what;
    }
}

TEST(BmpDecoder, SixteenBitLayouts) {
    const struct {
        const char* what;
        uint32_t compression;
        std::vector<uint32_t> masks;
        uint16_t stored;
        uint16_t expected;
    } cases[] = {
        {"no masks is 555", 0, {}, 0x7C00, 0xF820},
        {"565 copies", 3, {0xF800, 0x7E0, 0x1F}, 0xF800, 0xF800},
        {"565 red low swaps", 3, {0x1F, 0x7E0, 0xF800}, 0x001F, 0xF800},
        {"555 red low", 3, {0x1F, 0x3E0, 0x7C00}, 0x001F, 0xF820},
    };
    for (const auto& c : cases) {
        const Bytes file = test::BuildBmp({.width = 1,
                                           .height = 1,
                                           .bits = 16,
                                           .compression = c.compression,
                                           .masks = c.masks,
                                           .pixels = {uint8_t(c.stored), uint8_t(c.stored >> 8), 0, 0}});
        const DibPtr dib = Decode(file);
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_EQ(DibRow16(*dib, 0)[0], c.expected) << c.what;
    }
}

TEST(BmpDecoder, CoreHeaderHasThreeByteEntries) {
    Bytes dib;
    test::Put32(dib, 12);
    test::Put16(dib, 2);
    test::Put16(dib, 1);
    test::Put16(dib, 1);
    test::Put16(dib, 1);
    dib.insert(dib.end(), {0, 0, 0, 0x10, 0x20, 0x30});  // black, then blue 0x10 green 0x20 red 0x30
    dib.insert(dib.end(), {0x40, 0, 0, 0});              // pixels 0, 1
    const DibPtr out = Decode(dib);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->bitCount(), 1);
    EXPECT_EQ(Indices(*out), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(DibColorTable(*out)[1].red, 0x30);
    EXPECT_EQ(DibColorTable(*out)[1].blue, 0x10);
}

// A colour count far beyond the table neither reads past it nor moves the pixels of a BMP file.
TEST(BmpDecoder, ColourCountIsBounded) {
    const Bytes file = test::BuildBmp({.width = 2,
                                       .height = 1,
                                       .bits = 8,
                                       .colorsUsed = 0x40000000,
                                       .table = kFourColours,
                                       .pixels = {3, 1, 0, 0}});
    const DibPtr dib = Decode(file);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(Indices(*dib), (std::vector<unsigned>{3, 1}));
    EXPECT_EQ(DibColorTable(*dib)[3].blue, 0xFF);
    // A headerless DIB whose pixels would lie past the data is refused.
    BmpSpec headerless{.width = 2,
                       .height = 1,
                       .bits = 8,
                       .colorsUsed = 0x40000000,
                       .table = kFourColours,
                       .pixels = {3, 1, 0, 0},
                       .fileHeader = false};
    EXPECT_EQ(Decode(test::BuildBmp(headerless)), nullptr);
    EXPECT_EQ(GetEngineState().lastError, kImageUnreadable);
}

// Reduced into RGB565, a paletted picture's colours stay where they were: blue is not red.
TEST(BmpDecoder, ReducedPalettedPictureKeepsItsColours) {
    Bytes rows;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            rows.push_back(x < 20 ? 1 : 3);
    const Bytes file =
        test::BuildBmp({.width = 40, .height = 40, .bits = 8, .table = kFourColours, .pixels = rows});
    const DibPtr dib = Decode(file, {.width = 10, .height = 10});
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->bitCount(), 16);
    EXPECT_EQ(dib->width(), 40 / (40 * 100 / (80 * 10)));
    EXPECT_EQ(DibRow16(*dib, 0)[0], 0xF800);
    EXPECT_EQ(DibRow16(*dib, 0)[dib->width() - 1], 0x001F);
}

TEST(BmpDecoder, TrueColourBecomesRgb565) {
    const Bytes file =
        test::BuildBmp({.width = 2, .height = 1, .bits = 24, .pixels = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}});
    const DibPtr dib = Decode(file);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(Pixels(*dib), (std::vector<uint16_t>{0xF800, 0xFFFF}));
}

TEST(BmpDecoder, RefusesWhatItCannotRead) {
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"truncated rows", test::BuildBmp({.width = 100, .height = 100, .bits = 24, .pixels = Bytes(300)})},
        {"two-byte header", {'B', 'M'}},
        {"header of no known size",
         [] {
             Bytes b = test::BuildBmp({.width = 1, .height = 1, .bits = 24, .pixels = Bytes(4)});
             b[14] = 41;
             return b;
         }()},
        {"zero width", test::BuildBmp({.width = 0, .height = 1, .bits = 8, .pixels = Bytes(4)})},
        {"depth 7", test::BuildBmp({.width = 1, .height = 1, .bits = 7, .pixels = Bytes(4)})},
    };
    for (const auto& c : cases) {
        ResetEngineState();
        EXPECT_EQ(Decode(c.bytes), nullptr) << c.what;
        EXPECT_EQ(GetEngineState().lastError, kImageUnreadable) << c.what;
        EXPECT_STREQ(GetEngineState().unreadVariant, "") << c.what;
    }
}

// Later headers and JPEG or PNG payloads are not damage: the decoder names what it does not read,
// when decoding and when asked for the picture's information alike.
TEST(BmpDecoder, NamesTheVariantsItDoesNotRead) {
    const auto withHeaderSize = [](uint8_t size) {
        Bytes b = test::BuildBmp({.width = 1, .height = 1, .bits = 24, .pixels = Bytes(4)});
        b[14] = size;
        return b;
    };
    const auto compressed = [](uint32_t compression) {
        return test::BuildBmp(
            {.width = 1, .height = 1, .bits = 24, .compression = compression, .pixels = Bytes(4)});
    };
    const struct {
        Bytes bytes;
        const char* words;
    } cases[] = {
        {withHeaderSize(108), "BMP files with a 108-byte header (BITMAPV4HEADER)"},
        {withHeaderSize(124), "BMP files with a 124-byte header (BITMAPV5HEADER)"},
        {compressed(4), "BMP files compressed with JPEG (compression 4)"},
        {compressed(5), "BMP files compressed with PNG (compression 5)"},
        {compressed(11), "BMP files compressed with a scheme it does not know (compression 11)"},
    };
    for (const auto& [bytes, words] : cases) {
        ResetEngineState();
        EXPECT_EQ(Decode(bytes), nullptr) << words;
        EXPECT_EQ(GetEngineState().lastError, kImageVariantUnread) << words;
        EXPECT_STREQ(GetEngineState().unreadVariant, words);
        ResetEngineState();
        ImageInfo info;
        EXPECT_FALSE(GetImageInfoFromMemory(bytes.data(), bytes.size(), info)) << words;
        EXPECT_EQ(GetEngineState().lastError, kImageVariantUnread) << words;
    }
}

Bytes Rle8(Bytes codes) {
    return test::BuildBmp(
        {.width = 4, .height = 3, .bits = 8, .compression = 1, .table = kFourColours, .pixels = codes});
}

// Runs past a row, deltas past the bitmap and data that stops early all stay inside the bitmap;
// the rows are filled from the bottom up and what the data never reaches is index 0. Such data is
// damaged, and the picture is noted as decoded in part.
TEST(BmpDecoder, RunLengthDataStaysInsideTheBitmap) {
    const struct {
        const char* what;
        Bytes file;
        std::vector<unsigned> expected;
        bool inPart = false;
    } cases[] = {
        {"runs and end of line", Rle8({2, 1, 2, 2, 0, 0, 4, 3, 0, 1}), {0, 0, 0, 0, 3, 3, 3, 3, 1, 1, 2, 2}},
        {"a run past the row", Rle8({200, 1, 0, 0, 1, 2, 0, 1}), {0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 1, 1}, true},
        {"a delta past the bitmap",
         Rle8({1, 1, 0, 2, 250, 250, 9, 3, 0, 1}),
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
         true},
        {"an absolute block, padded",
         Rle8({0, 3, 1, 2, 3, 0, 1, 1, 0, 1}),
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1}},
        {"data that stops", Rle8({2, 3, 0}), {0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0}, true},
        {"end of line at a row's start is ignored",
         Rle8({0, 0, 1, 1, 0, 1}),
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"rle4",
         test::BuildBmp({.width = 4,
                         .height = 2,
                         .bits = 4,
                         .compression = 2,
                         .table = kFourColours,
                         .pixels = {3, 0x12, 0, 0, 0, 4, 0x33, 0x21, 0, 1}}),
         {3, 3, 2, 1, 1, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        const uint32_t damagedBefore = PicturesInPart();
        const DibPtr dib = Decode(c.file);
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_EQ(Indices(*dib), c.expected) << c.what;
        EXPECT_EQ(PicturesInPart() != damagedBefore, c.inPart) << c.what;
    }
}

TEST(BmpDecoder, ZlibWrappedPicturesDecode) {
    const Bytes file =
        test::BuildBmp({.width = 2, .height = 1, .bits = 8, .table = kFourColours, .pixels = {2, 3, 0, 0}});
    BmpSpec headerless{.width = 2,
                       .height = 1,
                       .bits = 8,
                       .colorsUsed = 4,
                       .table = kFourColours,
                       .pixels = {2, 3, 0, 0},
                       .fileHeader = false};
    for (const Bytes& plain : {file, test::BuildBmp(headerless)}) {
        const Bytes wrapped = test::Deflate(plain);
        const DibPtr dib = Decode(wrapped);
        ASSERT_NE(dib, nullptr) << GetEngineState().lastError << " " << plain.size();
        EXPECT_EQ(Indices(*dib), (std::vector<unsigned>{2, 3}));
        EXPECT_EQ(GetEngineState().lastError, kNoError);
    }
}

TEST(BmpDecoder, InfoWithoutDecoding) {
    const Bytes file =
        test::BuildBmp({.width = 3, .height = -2, .bits = 4, .table = kFourColours, .pixels = Bytes(8)});
    ImageInfo info;
    ASSERT_TRUE(GetBmpInfo(PictureSource::FromMemory(file.data(), file.size()), info));
    EXPECT_EQ(info.type, ImageType::Bmp);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.bitsPerPixel, 4);
}

}  // namespace
}  // namespace kx
