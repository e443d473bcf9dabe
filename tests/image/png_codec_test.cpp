/*
 * Checks the PNG decoder and writer with libpng on the other side. For the decoder, a PngSpec
 * describes a picture, WritePng turns it into a file in memory, and Decode collects the picture,
 * the optional mask and the colour key in one Decoded. The writer runs the other way: Encode makes
 * a file from a Dib, and Inspect reads it back through libpng and then walks its chunks by hand.
 * The failure test also reads the last error from the engine's shared state, right after the call
 * that sets it.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <fstream>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "image/decode.h"
#include "image/image_stream.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

// A PNG written by libpng from rows given as bytes, for the decoder's variants.
struct PngSpec {
    int width, height, depth, colorType;
    bool interlaced = false;
    // One entry per line, already packed as PNG stores it: four 2-bit pixels share a byte, and a
    // 16-bit sample takes two, high byte first. Rows must be full length, since libpng reads them
    // through a bare pointer.
    std::vector<std::vector<uint8_t>> rows = {};
    std::vector<png_color> palette = {};
    std::vector<uint8_t> paletteAlpha = {};
    bool keyColour = false;
    png_color_16 key{};
};

std::vector<uint8_t> WritePng(const PngSpec& spec) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng's default error handling jumps back here with a nonzero value, so this must be in
    // place before the calls below that can fail. The caller then gets an empty file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep bytes, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), bytes, bytes + n);
        },
        nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, 0, 0);
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    if (spec.keyColour) png_set_tRNS(png, info, nullptr, 0, &spec.key);
    png_write_info(png, info);
    // Seven passes for Adam7, otherwise one. Each pass is handed every full row and libpng picks
    // out the pixels that belong to it, so the rows must be repeated.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (const auto& row : spec.rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Decoded {
    DibPtr dib;
    DibPtr alpha;
    uint32_t key = kNoColor;
};

// A width and height of 0 ask for no reduction. wantAlpha does more than add a mask: with it the
// pixels keep their colours, without it mostly transparent pixels are replaced by the key.
Decoded Decode(const std::vector<uint8_t>& file, bool wantAlpha = false, int width = 0, int height = 0) {
    Decoded d;
    DecodeArgs args{.width = width, .height = height, .colourKey = &d.key};
    if (wantAlpha) args.alphaMask = &d.alpha;
    d.dib = DecodePng(PictureSource::FromMemory(file.data(), file.size()), args);
    return d;
}

std::vector<uint16_t> Pixels(const Dib& dib) {
    std::vector<uint16_t> out;
    for (int y = 0; y < dib.height(); ++y)
        out.insert(out.end(), DibRow16(dib, y), DibRow16(dib, y) + dib.width());
    return out;
}

// A 16 x 16 colour picture with every channel different in every pixel.
PngSpec Colourful(int depth, int colorType) {
    const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    PngSpec spec{.width = 16, .height = 16, .depth = depth, .colorType = colorType};
    for (int y = 0; y < 16; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < channels; ++c) {
                // Colour grows with x, y and channel and wraps at 256: pixel (1, 0) is 13, 63,
                // 113. Alpha depends on the column alone, from 0 at column 0 to 240 at column 15.
                const auto v = uint8_t(c == 3 ? x * 16 : x * 13 + y * 7 + c * 50);
                row.push_back(v);
                // The low byte of a 16-bit sample, which must leave no trace in the decoded RGB565
                // pixels.
                if (depth == 16) row.push_back(uint8_t(0x5A));
            }
        spec.rows.push_back(row);
    }
    return spec;
}

TEST(PngDecoder, ColourPicturesBecomeExactRgb565) {
    const std::vector<uint16_t> plain = Pixels(*Decode(WritePng(Colourful(8, PNG_COLOR_TYPE_RGB))).dib);
    EXPECT_EQ(plain[0], PackRgbToRgb565(0, 50, 100));
    PngSpec interlaced = Colourful(8, PNG_COLOR_TYPE_RGB);
    interlaced.interlaced = true;
    EXPECT_EQ(Pixels(*Decode(WritePng(interlaced)).dib), plain);
    EXPECT_EQ(Pixels(*Decode(WritePng(Colourful(16, PNG_COLOR_TYPE_RGB))).dib), plain);
}

TEST(PngDecoder, AlphaGoesToTheMaskOrKeysThePixels) {
    const std::vector<uint8_t> file = WritePng(Colourful(8, PNG_COLOR_TYPE_RGB_ALPHA));
    // Pixel (0, 0) has alpha 0, yet its colour 0, 50, 100 survives when a mask is asked for. The
    // transparency is then in the mask, and the key colour is reported all the same.
    Decoded masked = Decode(file, true);
    ASSERT_TRUE(masked.dib && masked.alpha);
    EXPECT_EQ(DibRow(*masked.alpha, 3)[5], 5 * 16);
    EXPECT_EQ(DibRow16(*masked.dib, 0)[0], PackRgbToRgb565(0, 50, 100));
    EXPECT_EQ(masked.key, kTransparentKeyColor);

    Decoded keyed = Decode(file);
    ASSERT_TRUE(keyed.dib);
    EXPECT_FALSE(keyed.alpha);
    // The two sides of the threshold: column 7 has alpha 7 * 16 = 112 and becomes the key, while
    // column 8 has 128 and keeps 8 * 13 = 104, with 154 and 204.
    EXPECT_EQ(DibRow16(*keyed.dib, 0)[7], kTransparentKey565);              // alpha 112
    EXPECT_EQ(DibRow16(*keyed.dib, 0)[8], PackRgbToRgb565(104, 154, 204));  // alpha 128
}

TEST(PngDecoder, GreyAlphaKeysTheClearPixelsAndKeepsTheRestUndarkened) {
    // Grey 200 at alpha 0, 100, 128 and 255, then black at full opacity.
    PngSpec spec{.width = 5, .height = 1, .depth = 8, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA};
    spec.rows = {{200, 0, 200, 100, 200, 128, 200, 255, 0, 255}};
    Decoded full = Decode(WritePng(spec));
    ASSERT_TRUE(full.dib && full.dib->bitCount() == 8);
    const uint8_t* indices = DibRow(*full.dib, 0);
    // Index 0 is given over to transparency, so alpha 0 and 100 both land there, while 128 and 255
    // keep index 200. Opaque black would collide with the key and moves to index 1.
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 5), (std::vector<uint8_t>{0, 0, 200, 200, 1}));
    EXPECT_EQ(full.key, kPaletteIndexKeyFlag);

    // Reduced into RGB565, a mostly clear block is the key and a mostly opaque one keeps its grey.
    PngSpec big{.width = 64, .height = 64, .depth = 8, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA};
    for (int y = 0; y < 64; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 64; ++x)
            row.insert(row.end(), {200, uint8_t(x < 32 ? 100 : 200)});
        big.rows.push_back(row);
    }
    // Boxes are 64 * 100 / (80 * 8) = 10 pixels a side. The first covers columns 0 to 9, all at
    // alpha 100; the last lies wholly in the half with alpha 200.
    Decoded reduced = Decode(WritePng(big), false, 8, 8);
    ASSERT_TRUE(reduced.dib && reduced.dib->isRgb565());
    EXPECT_EQ(DibRow16(*reduced.dib, 0)[0], kTransparentKey565);
    // Scaling the grey by its alpha would give 200 * 200 / 255, about 157, instead of 200.
    EXPECT_EQ(DibRow16(*reduced.dib, 0)[reduced.dib->width() - 1], PackRgbToRgb565(200, 200, 200));
    // An RGB565 picture has no palette index to name: its key is the key colour.
    EXPECT_EQ(reduced.key, kTransparentKeyColor);
}

TEST(PngDecoder, TransparencyChunksAreHonoured) {
    // An RGB key colour.
    PngSpec rgb = Colourful(8, PNG_COLOR_TYPE_RGB);
    rgb.keyColour = true;
    rgb.key = {.index = 0, .red = 13, .green = 63, .blue = 113, .gray = 0};  // pixel (1, 0)
    Decoded keyed = Decode(WritePng(rgb));
    EXPECT_EQ(DibRow16(*keyed.dib, 0)[1], kTransparentKey565);
    EXPECT_NE(DibRow16(*keyed.dib, 0)[2], kTransparentKey565);
    EXPECT_EQ(keyed.key, kTransparentKeyColor);

    // A palette whose entry 3 is transparent.
    PngSpec palette{.width = 4, .height = 1, .depth = 8, .colorType = PNG_COLOR_TYPE_PALETTE};
    palette.rows = {{0, 1, 2, 3}};
    palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {0, 0, 0}};
    palette.paletteAlpha = {255, 255, 255, 0};
    Decoded indexed = Decode(WritePng(palette));
    ASSERT_TRUE(indexed.dib);
    EXPECT_EQ(indexed.dib->bitCount(), 8);
    EXPECT_EQ(indexed.key, kPaletteIndexKeyFlag | 3);
    // The transparent entry was black in the file and now holds another colour with red 252, while
    // opaque entry 1 keeps its blue of 60.
    EXPECT_EQ(DibColorTable(*indexed.dib)[3].red, 252);
    EXPECT_EQ(DibColorTable(*indexed.dib)[1].blue, 60);
}

TEST(PngDecoder, GreyPicturesKeepTheirLevels) {
    const struct {
        int depth;
        std::vector<uint8_t> row;
        int bits;
        std::vector<uint8_t> levels;
    } cases[] = {
        {1, {0x40}, 1, {0, 255}},
        {2, {0x1B}, 4, {0, 85, 170, 255}},
        {4, {0x0F, 0x00}, 4, {0, 17, 34, 255}},
    };
    for (const auto& c : cases) {
        PngSpec spec{.width = 4, .height = 1, .depth = c.depth, .colorType = PNG_COLOR_TYPE_GRAY};
        spec.rows = {c.row};
        Decoded d = Decode(WritePng(spec));
        ASSERT_TRUE(d.dib) << c.depth;
        EXPECT_EQ(d.dib->bitCount(), c.bits);
        const auto table = DibColorTable(*d.dib);
        std::vector<uint8_t> levels;
        // Looks at entries 0, 1, 2 and the last, skipping indices beyond the depth. At 1 bit that
        // yields 0, 255, 255, and the erase below drops the repeat.
        for (unsigned i : {0u, 1u, 2u, (1u << c.depth) - 1})
            if (i < (1u << c.depth)) levels.push_back(table[i].red);
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        EXPECT_EQ(levels, c.levels) << c.depth;
    }
    // 2-bit pixels 0, 1, 2, 3 as 4-bit indices.
    PngSpec two{.width = 4, .height = 1, .depth = 2, .colorType = PNG_COLOR_TYPE_GRAY};
    two.rows = {{0x1B}};
    Decoded d = Decode(WritePng(two));
    EXPECT_EQ(DibRow(*d.dib, 0)[0], 0x01);
    EXPECT_EQ(DibRow(*d.dib, 0)[1], 0x23);
}

TEST(PngDecoder, LargePicturesAreReducedToTheRequest) {
    Decoded d = Decode(WritePng(Colourful(8, PNG_COLOR_TYPE_RGB)), false, 4, 4);
    ASSERT_TRUE(d.dib);
    EXPECT_EQ(d.dib->width(), 3);  // boxes of 16 * 100 / (80 * 4) = 5
    EXPECT_TRUE(d.dib->isRgb565());
}

TEST(PngDecoder, DamagedFilesGiveNothing) {
    std::vector<uint8_t> file = WritePng(Colourful(8, PNG_COLOR_TYPE_RGB));
    // 8 bytes are the bare signature. The IHDR chunk ends at byte 33, so 40 stops inside the
    // header of the next chunk. In each case, half a file included, no partly filled picture may
    // come back.
    for (size_t cut : {size_t(8), size_t(40), file.size() / 2}) {
        std::vector<uint8_t> part(file.begin(), file.begin() + long(cut));
        EXPECT_FALSE(Decode(part).dib) << cut;
    }
    file[file.size() / 2] ^= 0xFF;  // the IDAT checksum no longer holds
    EXPECT_FALSE(Decode(file).dib);
}

// Reads a written file back through libpng: its pixels as RGB bytes, its resolution and the order
// of its chunks.
struct ReadBack {
    std::vector<uint8_t> rgb;
    png_uint_32 xPerMetre = 0, yPerMetre = 0;
    std::vector<png_byte> trns;
    bool textAfterData = false;
};

ReadBack Inspect(const std::vector<uint8_t>& file) {
    ReadBack r;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // This call fills in the image's own format, so the wanted one is set after it. PNG_IMAGE_SIZE
    // then counts three bytes a pixel, with no padding between rows.
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    image.format = PNG_FORMAT_RGB;
    r.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, r.rgb.data(), 0, nullptr));
    // Walk the chunks for pHYs, tRNS and the place of tEXt.
    bool seenData = false;
    // Starts behind the 8-byte signature. Length, type and checksum add 12 bytes to a chunk's
    // data, so IHDR with its 13 bytes leads from 8 to 33.
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length =
            uint32_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        const uint8_t* data = file.data() + at + 8;
        if (type == "IDAT") seenData = true;
        // The string ends at the zero byte between keyword and text, so the keyword alone is
        // compared.
        if (type == "tEXt")
            r.textAfterData = seenData && std::string(reinterpret_cast<const char*>(data)) == "Software";
        if (type == "pHYs") {
            r.xPerMetre = png_uint_32(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
            r.yPerMetre = png_uint_32(data[4]) << 24 | data[5] << 16 | data[6] << 8 | data[7];
        }
        if (type == "tRNS") r.trns.assign(data, data + length);
        at += 12 + length;
    }
    return r;
}

std::vector<uint8_t> Encode(const Dib& dib, uint32_t transparent = kNoColor) {
    MemoryWriter writer;
    ByteSink sink(writer);
    const uint64_t written = EncodeDibAsPng(sink, dib, transparent);
    EXPECT_EQ(written, writer.bytes().size());
    return {writer.bytes().begin(), writer.bytes().end()};
}

TEST(PngWriter, ScreenDibsReadBackWithTheirPixelsAndResolution) {
    DibPtr dib = CreateDib(3, 2, 16);
    const uint16_t pixels[] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, PackRgbToRgb565(100, 150, 200)};
    for (int i = 0; i < 6; ++i)
        DibRow16(*dib, i / 3)[i % 3] = pixels[i];
    dib->biXPelsPerMeter = 5906;  // 150 dpi
    // This is 100 dpi. It differs from the horizontal value so that swapped axes would show.
    dib->biYPelsPerMeter = 3937;
    const ReadBack r = Inspect(Encode(*dib));
    // The mixed colour is cut to 12, 37 and 25 in RGB565 and reads back as 12 * 8 = 96, 37 * 4 =
    // 148 and 25 * 8 = 200. Full fields read back as 255, not 248 or 252.
    const std::vector<uint8_t> expected{255, 255, 255, 0, 0, 0,   255, 0,   0,
                                        0,   255, 0,   0, 0, 255, 96,  148, 200};
    EXPECT_EQ(r.rgb, expected);
    EXPECT_EQ(r.xPerMetre, 5906u);
    EXPECT_EQ(r.yPerMetre, 3937u);
    EXPECT_TRUE(r.textAfterData);
    // And the engine's own decoder gives back the same RGB565 pixels.
    const std::vector<uint8_t> file = Encode(*dib);
    EXPECT_EQ(Pixels(*Decode(file).dib), std::vector<uint16_t>(std::begin(pixels), std::end(pixels)));
}

TEST(PngWriter, PalettedDibsKeepTheirTableAndTransparentEntry) {
    DibPtr dib = CreateDib(8, 1, 8);
    // The quads are filled blue first, so entry i has blue i, green 255 - i and red 7. The entries
    // all differ, which lets a colour name one of them below.
    auto table = DibColorTable(*dib);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = {uint8_t(i), uint8_t(255 - i), 7, 0};
    for (int x = 0; x < 8; ++x)
        DibRow(*dib, 0)[x] = uint8_t(x);
    // Transparency is named by an index under the flag or by a colour looked up in the table. An
    // entry of -1 expects no tRNS chunk at all.
    const struct {
        uint32_t transparent;
        int entry;
    } cases[] = {{kPaletteIndexKeyFlag | 5, 5}, {RgbQuadToColor(table[2]), 2}, {kNoColor, -1}};
    for (const auto& c : cases) {
        const ReadBack r = Inspect(Encode(*dib, c.transparent));
        // Entry 4 is opaque in each case, so its colour can be compared without regard to alpha.
        EXPECT_EQ(r.rgb[3 * 4 + 0], 7);  // entry 4: red 7, green 251, blue 4
        EXPECT_EQ(r.rgb[3 * 4 + 1], 251);
        if (c.entry < 0) {
            EXPECT_TRUE(r.trns.empty());
            continue;
        }
        ASSERT_EQ(r.trns.size(), 256u);
        for (size_t i = 0; i < r.trns.size(); ++i)
            EXPECT_EQ(r.trns[i], int(i) == c.entry ? 0 : 255) << i;
    }
}

// Accepts writes until the room runs out. One that does not fit is refused whole and uses up
// nothing.
struct FailingWriter {
    size_t room;
    bool Write(const void*, size_t n) {
        if (n > room) return false;
        room -= n;
        return true;
    }
};

TEST(PngWriter, FailuresAreReported) {
    DibPtr dib = CreateDib(64, 64, 16);
    FailingWriter writer{100};
    ByteSink sink(writer);
    // Preset to another value, so the check below shows that the encoder stored its own error.
    GetEngineState().lastError = 1;
    EXPECT_EQ(EncodeDibAsPng(sink, *dib), 0u);
    EXPECT_EQ(GetEngineState().lastError, kImageOutOfMemory);

    test::ScratchFolder folder;
    EXPECT_FALSE(SaveDibAsPng((folder / "missing/page.png").c_str(), dib.get()));
    EXPECT_FALSE(SaveDibAsPng((folder / "page.png").c_str(), nullptr));
    EXPECT_TRUE(SaveDibAsPng((folder / "page.png").c_str(), dib.get()));
    std::ifstream in(folder / "page.png", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    // No pixel was ever set in this Dib, so the test also relies on CreateDib handing out zeroed,
    // that is black, pixels.
    EXPECT_EQ(Inspect(file).rgb, std::vector<uint8_t>(64 * 64 * 3, 0));
}

}  // namespace
}  // namespace kx
