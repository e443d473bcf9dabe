// Reading spans of Dib rows, shared by the copies, the resampler and the rotations.
//
// Spans are converted a chunk at a time into a small buffer, so that the per-depth dispatch happens
// once per span and no copy needs a heap buffer as wide as the picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/bitmap/dib.h"

namespace kx {

inline constexpr int kRowChunk = 256;

template <int Bits>
inline unsigned IndexAt(const uint8_t* row, int x) {
    if constexpr (Bits == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    else if constexpr (Bits == 4)
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    else
        return row[x];
}

template <int Bits>
inline void SetIndexAt(uint8_t* row, int x, unsigned value) {
    if constexpr (Bits == 1) {
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = uint8_t(value & 1 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
    } else if constexpr (Bits == 4) {
        uint8_t& byte = row[x >> 1];
        byte = (x & 1) ? uint8_t((byte & 0xF0) | (value & 0x0F)) : uint8_t((byte & 0x0F) | (value << 4));
    } else {
        row[x] = uint8_t(value);
    }
}

// Calls body.template operator()<Bits>() for a paletted depth; false for any other depth.
template <class Body>
bool WithPalettedDepth(int bits, Body&& body) {
    switch (bits) {
        case 1:
            body.template operator()<1>();
            return true;
        case 4:
            body.template operator()<4>();
            return true;
        case 8:
            body.template operator()<8>();
            return true;
        default:
            return false;
    }
}

// n (at most kRowChunk) colour-table indices of row y, from column x stepping by +1 or -1.
inline void ReadIndices(const Dib& src, int y, int x, int step, int n, uint8_t* out) {
    const uint8_t* row = DibRow(src, y);
    WithPalettedDepth(src.bitCount(), [&]<int Bits>() {
        for (int i = 0; i < n; ++i, x += step)
            out[i] = uint8_t(IndexAt<Bits>(row, x));
    });
}

// n RGB565 pixels of row y of a 1-, 4-, 8- or 16-bit source, from column x stepping by +1 or -1.
inline void ReadPixels565(const Dib& src, const Rgb565Palette& palette, int y, int x, int step, int n,
                          uint16_t* out) {
    if (src.isRgb565()) {
        const uint16_t* row = DibRow16(src, y);
        if (step == 1) {
            std::memcpy(out, row + x, size_t(n) * 2);
        } else {
            for (int i = 0; i < n; ++i)
                out[i] = row[x - i];
        }
        return;
    }
    uint8_t indices[kRowChunk];
    ReadIndices(src, y, x, step, n, indices);
    for (int i = 0; i < n; ++i)
        out[i] = palette[indices[i]];
}

}  // namespace kx
