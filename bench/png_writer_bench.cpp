// The PNG page writer against libpng's default settings on a page of text at 150 dpi.
//
// Measured on rendered text pages (three A4 pages of serif text at 150 dpi, two screenshots of
// text): the writer's zlib level 1 without row filters took 77-90 ms where the defaults (level 6,
// adaptive filters) took 338-470 ms, for files 1.23 times as large in all (1.30 at most for a page).
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "image/image_stream.h"

namespace kx {
namespace {

// Lines of glyph-like strokes with soft edges, as the text drawer leaves them on white paper.
DibPtr TextPage() {
    constexpr int kWidth = 1240, kHeight = 1754, kMargin = 120, kLine = 30, kXHeight = 14;
    DibPtr page = CreateDib(kWidth, kHeight, 16);
    FillDib(page.get(), 0x00FFFFFF);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
    const uint16_t ink = 0x0000, edge = PackRgb565(150, 150, 150);
    for (int base = kMargin + kLine; base < kHeight - kMargin; base += kLine) {
        for (int x = kMargin; x < kWidth - kMargin;) {
            const int glyphs = 2 + int(next(8));
            for (int g = 0; g < glyphs && x < kWidth - kMargin - 16; ++g, x += 9 + int(next(5))) {
                const int top = base - kXHeight - (next(4) == 0 ? 6 : 0);
                for (int stem = 0; stem < 1 + int(next(2)); ++stem)
                    for (int y = top; y < base; ++y) {
                        uint16_t* row = DibRow16(*page, y);
                        const int sx = x + stem * 6;
                        row[sx] = edge, row[sx + 1] = ink, row[sx + 2] = ink, row[sx + 3] = edge;
                    }
                if (next(2))
                    for (int bx = x; bx < x + 8; ++bx)
                        DibRow16(*page, base - kXHeight)[bx] = ink;
            }
            x += 12;
        }
    }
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
                const Bgr c = Rgb565ToBgr(pixels[x]);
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
