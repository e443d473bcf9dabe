/*
 * Exercises JPEG reading and writing through buffers in memory, with one save to disk at the end.
 * Encode runs the engine's own writer and Decode its reader, so writer tests are round trips,
 * while GreyJpeg calls libjpeg directly and FrameOnly lays out raw markers for files the writer
 * does not produce. Failures are read from the shared engine state and damage from a running
 * count, so tests set or sample these before the call they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "base/engine_state.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "image/decode.h"
#include "image/image_stream.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

// The expectation does not stop the helper: after a failed encode the caller still gets whatever
// bytes were written.
std::vector<uint8_t> Encode(const Dib& dib) {
    MemoryWriter writer;
    ByteSink sink(writer);
    EXPECT_TRUE(EncodeDibAsJpegAuto(sink, dib, kPageJpegQuality));
    return {writer.bytes().begin(), writer.bytes().end()};
}

DibPtr Decode(const std::vector<uint8_t>& file, int width = 0, int height = 0, uint32_t* key = nullptr,
              int sizePercent = 0) {
    DecodeArgs args{.width = width, .height = height, .colourKey = key, .sizePercent = sizePercent};
    return DecodeJpeg(PictureSource::FromMemory(file.data(), file.size()), args);
}

// A grey JPEG written by libjpeg with a stated density, for the variants the writer never makes.
std::vector<uint8_t> GreyJpeg(int width, int height, UINT8 unit, UINT16 density) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal libjpeg error, so a bad parameter here
    // stops the whole test run. It must be installed before the compressor is created.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // Set after jpeg_set_defaults, which would put the density back to its own default.
    info.density_unit = unit;
    info.X_density = info.Y_density = density;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width), 128);
    for (int y = 0; y < height; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg allocates the buffer and fills in its address and size when compression finishes.
    // Destroying the compressor does not release it, hence the copy and the free.
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

TEST(JpegDecoder, DecodesAtTheSmallestEighthStepThatCovers) {
    const std::vector<uint8_t> file = GreyJpeg(64, 48, 1, 72);
    // One step is 8 x 6 pixels. A 7 x 5 request takes one step, 8 wide, but an exact 8 x 6 already
    // takes two, 16; the full 64 x 48 stays at 64. Above that, 65 gives nine steps, 72, and 200
    // stops at sixteen, 128.
    const struct {
        int width, height, sizePercent;
        int decodedWidth;
    } cases[] = {{0, 0, 0, 64},
                 {7, 5, 0, 8},
                 {8, 6, 0, 16},
                 {63, 47, 0, 64},
                 {64, 48, 0, 64},
                 {57, 40, 0, 64},
                 {65, 48, 0, 72},
                 {200, 200, 0, 128},
                 // The percentage rounds the request: 7.5 is 8, an eighth of the width.
                 {15, 0, 50, 16},
                 {128, 96, 50, 64},
                 {128, 96, 100, 128}};
    for (const auto& c : cases) {
        DibPtr dib = Decode(file, c.width, c.height, nullptr, c.sizePercent);
        ASSERT_TRUE(dib) << c.width;
        EXPECT_EQ(dib->width(), c.decodedWidth) << c.width << "x" << c.height << " at " << c.sizePercent;
    }
}

TEST(JpegDecoder, GreyPicturesArePaletted) {
    DibPtr dib = Decode(GreyJpeg(16, 16, 1, 72));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->bitCount(), 8);
    EXPECT_EQ(DibColorTable(*dib)[77].green, 77);
    // The source is a flat 128; the margin of 1 allows for lossy coding.
    EXPECT_NEAR(DibRow(*dib, 5)[5], 128, 1);
}

TEST(JpegDecoder, DensityBecomesDotsPerInch) {
    // Unit 0 gives only an aspect ratio, so 96 is assumed. Unit 1 is dots per inch, and unit 2
    // dots per centimetre: 59 x 2.54 = 149.86, rounded to 150.
    const struct {
        UINT8 unit;
        UINT16 density;
        int dpi;
    } cases[] = {{0, 1, 96}, {1, 300, 300}, {2, 100, 254}, {2, 59, 150}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = GreyJpeg(8, 8, c.unit, c.density);
        ImageInfo info;
        ASSERT_TRUE(GetJpegInfo(PictureSource::FromMemory(file.data(), file.size()), info));
        EXPECT_EQ(info.dpiX, c.dpi) << int(c.unit) << " " << c.density;
        EXPECT_EQ(info.bitsPerPixel, 8);
    }
}

// A cut file decodes as far as its data goes, and is noted as damaged.
TEST(JpegDecoder, TruncatedFilesDecodeAsFarAsTheirData) {
    // Noise compresses badly, which keeps the coded data large enough for a cut at two thirds to
    // land inside it and not in the headers.
    DibPtr page = CreateDib(64, 64, 16);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            DibRow16(*page, y)[x] = uint16_t((x * 7919 + y * 104729) * 2654435761u >> 16);
    const std::vector<uint8_t> file = Encode(*page);
    const uint32_t damagedBefore = PicturesInPart();
    DibPtr whole = Decode(file);
    EXPECT_EQ(PicturesInPart(), damagedBefore) << "a whole file is not damaged";
    // The end-of-image marker alone is often left out.
    EXPECT_TRUE(Decode({file.begin(), file.end() - 2}));
    EXPECT_EQ(PicturesInPart(), damagedBefore) << "a file without its end marker is not damaged";
    DibPtr cut = Decode({file.begin(), file.begin() + long(file.size() * 2 / 3)});
    EXPECT_EQ(PicturesInPart(), damagedBefore + 1) << "a cut file is drawn in part, and says so";
    ASSERT_TRUE(whole && cut);
    EXPECT_EQ(cut->height(), 64);
    // Only row 0 is compared, and it must match exactly; how the missing rows are filled is left
    // open.
    EXPECT_TRUE(std::equal(DibRow16(*cut, 0), DibRow16(*cut, 0) + 64, DibRow16(*whole, 0)));
}

TEST(JpegDecoder, OtherBytesAreRefused) {
    const std::vector<uint8_t> notJpeg{0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    // The APP0 segment claims 16 bytes but the file ends after four of them.
    const std::vector<uint8_t> headerOnly{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'};
    for (const auto* file : {&notJpeg, &headerOnly}) {
        // Replaces the code left by the previous file, which the check below would otherwise
        // accept.
        GetEngineState().lastError = 1;
        EXPECT_FALSE(Decode(*file));
        EXPECT_EQ(GetEngineState().lastError, kImageUnreadable);
    }
}

// SOI, a one-component 1 x 1 frame under `marker` with `precision`-bit samples, and its scan header.
std::vector<uint8_t> FrameOnly(uint8_t marker, uint8_t precision) {
    // The frame's length of 11 covers 2 length bytes, precision, 2 + 2 for the size, the component
    // count and 3 for the component. The scan header's 8 is counted the same way. No tables or
    // coded data follow.
    return {0xFF, 0xD8, 0xFF, marker, 0, 11, precision, 0, 1,    0, 1,  1, 1,
            0x11, 0,    0xFF, 0xDA,   0, 8,  1,         1, 0x00, 0, 63, 0};
}

TEST(JpegDecoder, ProcessesItDoesNotReadAreNamedAndDamageIsNot) {
    const struct {
        std::vector<uint8_t> file;
        int32_t error;
        const char* words;
    } cases[] = {
        {FrameOnly(0xC3, 8), kImageVariantUnread, "JPEG files of lossless coding (marker 0xC3)"},
        {FrameOnly(0xC5, 8), kImageVariantUnread,
         "JPEG files of hierarchical (differential) coding (marker 0xC5)"},
        {FrameOnly(0xC1, 12), kImageVariantUnread, "JPEG files of 12-bit samples"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'}, kImageUnreadable, ""},
    };
    for (const auto& [file, error, words] : cases) {
        ResetEngineState();
        EXPECT_FALSE(Decode(file)) << words;
        EXPECT_EQ(GetEngineState().lastError, error) << words;
        EXPECT_STREQ(GetEngineState().unreadVariant, words);
        // Without a second reset, the error left by the decode could pass for one set by the info
        // call.
        ResetEngineState();
        ImageInfo info;
        EXPECT_FALSE(GetImageInfoFromMemory(file.data(), file.size(), info)) << words;
        EXPECT_EQ(GetEngineState().lastError, error) << "the open's question fails alike: " << words;
    }
}

TEST(JpegWriter, PagesReadBackWithTheirColoursAndResolution) {
    DibPtr page = CreateDib(32, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            DibRow16(*page, y)[x] = x < 16 ? 0xFFFF : PackRgbToRgb565(200, 40, 40);
    // 5906 pixels per metre x 0.0254 = 150.01, read back as 150 dpi.
    page->biXPelsPerMeter = page->biYPelsPerMeter = 5906;
    const std::vector<uint8_t> file = Encode(*page);
    ImageInfo info;
    ASSERT_TRUE(GetJpegInfo(PictureSource::FromMemory(file.data(), file.size()), info));
    EXPECT_EQ(info.dpiX, 150);
    uint32_t key = kNoColor;
    DibPtr dib = Decode(file, 0, 0, &key);  // a key turns dithering off
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibRow16(*dib, 8)[4], 0xFFFF);
    const Bgr red = Rgb565ToRgb(DibRow16(*dib, 8)[24]);
    EXPECT_NEAR(red.red, 200, 12);
    EXPECT_NEAR(red.green, 40, 12);

    // Paletted Dibs go through their colour table; indices past it are black.
    DibPtr paletted = CreateDib(16, 16, 4);
    // With two colours in use, 0x11 is two pixels of index 1, white, and 0xFF two of index 15,
    // past the table. Eight bytes make a row of 16 pixels; rows 2 and 13 are probed, well away
    // from the change at row 8.
    paletted->biClrUsed = 2;
    DibColorTable(*paletted)[1] = {255, 255, 255, 0};
    for (int y = 0; y < 16; ++y)
        std::fill_n(DibRow(*paletted, y), 8, y < 8 ? 0x11 : 0xFF);
    DibPtr back = Decode(Encode(*paletted), 0, 0, &key);
    EXPECT_EQ(DibRow16(*back, 2)[2], 0xFFFF);
    EXPECT_EQ(DibRow16(*back, 13)[2], 0x0000);
}

TEST(JpegWriter, FailuresAreReported) {
    DibPtr page = CreateDib(64, 64, 16);
    // A writer that refuses every byte: the encoder must return false and report
    // kImageOutOfMemory, though no allocation failed here.
    struct Full {
        bool Write(const void*, size_t) { return false; }
    } full;
    ByteSink sink(full);
    GetEngineState().lastError = 1;
    EXPECT_FALSE(EncodeDibAsJpegAuto(sink, *page, kPageJpegQuality));
    EXPECT_EQ(GetEngineState().lastError, kImageOutOfMemory);
    test::ScratchFolder folder;
    // The missing folder is not created for the caller. The same page then saves into the existing
    // one, so the path alone caused the failure.
    EXPECT_FALSE(SaveDibAsJpeg((folder / "missing/page.jpg").c_str(), page.get()));
    EXPECT_TRUE(SaveDibAsJpeg((folder / "page.jpg").c_str(), page.get()));
}

}  // namespace
}  // namespace kx
