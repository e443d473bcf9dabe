// The PNG page writer against libpng's default settings on a page of text at 150 dpi.
//
// Measured on rendered text pages (three A4 pages of serif text at 150 dpi and two screenshots of
// text): the writer's zlib level 1 without row filters took 77-90 ms where the defaults (level 6,
// adaptive filters) took 338-470 ms, for files 1.23 times as large in all (1.30 at most for a page).
// Row filters pay off only on pictures whose rows repeat, which text pages are not.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "image/image_stream.h"
#include "port/system_root.h"

namespace kx {
namespace {

// An A4 page of serif text at 150 dpi, drawn in grey levels as the text drawer leaves it on paper.
DibPtr TextPage() {
    constexpr int kWidth = 1240, kHeight = 1754, kMargin = 120, kPixelSize = 23, kLineHeight = 31;
    DibPtr page = CreateDib(kWidth, kHeight, 16);
    FillDib(page.get(), 0x00FFFFFF);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) ||
        FT_New_Face(library, port::SystemPath("/system/fonts/LiberationSerif-Regular.ttf").c_str(), 0, &face))
        return page;
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    constexpr std::string_view kWords[] = {"the", "of",       "results", "and",      "survey", "in",
                                           "is",  "measured", "for",     "that",     "with",   "pages",
                                           "on",  "by",       "this",    "document", "are",    "from",
                                           "at",  "table",    "which",   "printed",  "not",    "have"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
    for (int baseline = kMargin + kLineHeight; baseline < kHeight - kMargin; baseline += kLineHeight) {
        int x = kMargin;
        for (std::string_view word = kWords[next(std::size(kWords))];
             x + int(word.size()) * kPixelSize / 2 < kWidth - kMargin;
             word = kWords[next(std::size(kWords))]) {
            for (char c : word) {
                if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) continue;
                const FT_Bitmap& glyph = face->glyph->bitmap;
                for (unsigned row = 0; row < glyph.rows; ++row) {
                    uint16_t* out = DibRow16(*page, baseline - face->glyph->bitmap_top + int(row));
                    for (unsigned col = 0; col < glyph.width; ++col) {
                        const unsigned level = 255 - glyph.buffer[row * unsigned(glyph.pitch) + col];
                        if (level < 255)
                            out[x + face->glyph->bitmap_left + int(col)] =
                                PackRgbToRgb565(level, level, level);
                    }
                }
                x += int(face->glyph->advance.x >> 6);
            }
            x += kPixelSize / 3;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return page;
}

void EngineWriter(benchmark::State& state) {
    const DibPtr page = TextPage();
    for (auto _ : state) {
        MemoryWriter writer;
        ByteSink sink(writer);
        benchmark::DoNotOptimize(EncodeDibAsPng(sink, *page));
        state.counters["bytes"] = double(writer.bytes().size());
    }
}
BENCHMARK(EngineWriter)->Unit(benchmark::kMillisecond);

void LibraryDefaults(benchmark::State& state) {
    const DibPtr page = TextPage();
    std::vector<uint8_t> row(size_t(page->width()) * 3);
    for (auto _ : state) {
        std::vector<uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) break;
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep bytes, png_size_t n) {
                auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
                v->insert(v->end(), bytes, bytes + n);
            },
            nullptr);
        png_set_IHDR(png, info, png_uint_32(page->width()), png_uint_32(page->height()), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < page->height(); ++y) {
            const uint16_t* pixels = DibRow16(*page, y);
            for (int x = 0; x < page->width(); ++x) {
                const Bgr c = Rgb565ToRgb(pixels[x]);
                row[size_t(x) * 3] = c.red, row[size_t(x) * 3 + 1] = c.green, row[size_t(x) * 3 + 2] = c.blue;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        state.counters["bytes"] = double(out.size());
    }
}
BENCHMARK(LibraryDefaults)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx
