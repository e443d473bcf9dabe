/*
 * Converts a 16-bit bitmap to 8-bit RGB one row at a time and streams it through libpng into the
 * sheets folder. Failures to open the file, to set up libpng or to write all end in a false
 * result, and once the file is open a single exit path releases the libpng structures and closes
 * it.
 */
#include "sheet_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace kx::test {

bool WriteSheet(const Dib& dib, const std::string& name) {
    if (!dib.isRgb565()) return false;
    std::filesystem::create_directories("sheets");
    const std::string path = "sheets/" + name + ".png";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile because it is a local changed after setjmp and read after a possible longjmp;
    // otherwise its value could be indeterminate.
    volatile bool ok = false;
    // With no error handler given, libpng reports an error by jumping back here with a nonzero
    // value, which skips the body and leaves ok false.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(dib.width()), png_uint_32(dib.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(dib.width()) * 3);
        for (int y = 0; y < dib.height(); ++y) {
            const uint16_t* pixels = DibRow16(dib, y);
            for (int x = 0; x < dib.width(); ++x) {
                const Bgr c = Rgb565ToRgb(pixels[x]);
                row[size_t(x) * 3] = c.red;
                row[size_t(x) * 3 + 1] = c.green;
                row[size_t(x) * 3 + 2] = c.blue;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    // Runs after success and failure alike, also when png or info is null.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

}  // namespace kx::test
