// PixelBuffer: a view of rows of pixels that the drawing code reads or writes. It describes the
// target bitmap of a device context, a brush's or pen's pattern and a clip region's coverage mask.
// It never owns the pixels; whoever attaches them keeps them alive while the view is in use.
#pragma once

#include <cstdint>

namespace kx {

struct Dib;
struct RgbQuad;

// How a source's transparent pixels are recognised.
enum class KeyMode : uint8_t { None = 0, Color565 = 1, PaletteIndex = 2 };

struct PixelBuffer {
    uint8_t* buf = nullptr;   // first byte of the pixels
    uint8_t* row0 = nullptr;  // row 0: buf, or the last row in memory when the stride is negative
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // bytes per row, signed
    int32_t bpp = 0;     // bits per pixel
    KeyMode keyMode = KeyMode::None;
    uint16_t key = 0xFFFF;
    const RgbQuad* palette = nullptr;
    int32_t paletteCount = 0;  // entries of the palette; an index at or past it reads as black
    const Dib* source = nullptr;
    int32_t transparentColor = -1;  // as given by the caller; -1 none

    void Clear() { *this = PixelBuffer{}; }
    void Attach(uint8_t* pixels, int32_t w, int32_t h, int32_t rowStride, int32_t bitsPerPixel,
                const RgbQuad* colorTable, int32_t colorCount = 0);
    // One byte of coverage a pixel, no palette: a clip region's mask.
    void AttachGray8(uint8_t* pixels, int32_t w, int32_t h, int32_t rowStride) {
        Attach(pixels, w, h, rowStride, 8, nullptr);
    }
    bool empty() const { return buf == nullptr || width <= 0 || height <= 0; }
    uint8_t* Row(int32_t y) const { return row0 + static_cast<intptr_t>(stride) * y; }
};

inline void PixelBuffer::Attach(uint8_t* pixels, int32_t w, int32_t h, int32_t rowStride,
                                int32_t bitsPerPixel, const RgbQuad* colorTable, int32_t colorCount) {
    Clear();
    buf = pixels;
    row0 = rowStride < 0 && h > 0 ? pixels - static_cast<intptr_t>(h - 1) * rowStride : pixels;
    width = w;
    height = h;
    stride = rowStride;
    bpp = bitsPerPixel;
    palette = colorTable;
    paletteCount = colorTable ? colorCount : 0;
}

}  // namespace kx
