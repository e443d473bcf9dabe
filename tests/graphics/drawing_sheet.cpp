/*
 * Writes a 16-bit bitmap as an 8-bit RGB PNG through libpng, one converted row at a time, into the
 * folder named by KX_SHEET_DIR.
 */
#include "drawing_sheet.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kx::test {

void WriteSheet(const Dib& dib, std::string_view name) {
    const char* folder = std::getenv("KX_SHEET_DIR");
    if (!folder || !*folder) return;
    const std::string path = std::string(folder) + "/" + std::string(name) + ".png";
    // fopen creates no folders, so a missing one ends the call here without a sheet or a message.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where its structures and the file are
    // released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    const int w = dib.width(), h = dib.height();
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const uint16_t* pixels = DibRow16(dib, y);
        for (int x = 0; x < w; ++x) {
            const uint16_t p = pixels[x];
            // Moves each RGB565 field to the top of its byte and leaves the low bits zero, so
            // white 0xFFFF becomes 248, 252, 248.
            row[size_t(x) * 3] = png_byte((p >> 8) & 0xF8);
            row[size_t(x) * 3 + 1] = png_byte((p >> 3) & 0xFC);
            row[size_t(x) * 3 + 2] = png_byte((p << 3) & 0xF8);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace kx::test
