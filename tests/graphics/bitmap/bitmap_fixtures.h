// Small bitmaps built by code for the bitmap tests.
#pragma once

#include <vector>

#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/dib_rows.h"

namespace kx::test {

// A 16-bit Dib whose pixel (x, y) is pixel(x, y).
template <class Pixel>
DibPtr Make565(int width, int height, Pixel pixel) {
    DibPtr dib = CreateDib(width, height, 16);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            DibRow16(*dib, y)[x] = uint16_t(pixel(x, y));
    return dib;
}

// A paletted Dib whose index at (x, y) is index(x, y), with the table given.
template <class Index>
DibPtr MakePaletted(int bits, int width, int height, std::vector<RgbQuad> table, Index index) {
    DibPtr dib = CreateDib(width, height, bits);
    std::copy(table.begin(), table.end(), DibColorTable(*dib).begin());
    WithPalettedDepth(bits, [&]<int Bits>() {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetIndexAt<Bits>(DibRow(*dib, y), x, index(x, y));
    });
    return dib;
}

inline std::vector<uint16_t> Pixels(const Dib& dib) {
    std::vector<uint16_t> out;
    for (int y = 0; y < dib.height(); ++y)
        out.insert(out.end(), DibRow16(dib, y), DibRow16(dib, y) + dib.width());
    return out;
}

inline uint16_t At(const Dib& dib, int x, int y) {
    return DibRow16(dib, y)[x];
}

}  // namespace kx::test
