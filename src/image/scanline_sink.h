// Row conversion for the picture decoders: every decoder hands its decoded rows here, in any source
// layout, and gets rows of RGB565 for a 16-bit Dib.
//
// A picture much larger than its target is never held at full size: ChooseBoxFactors picks whole
// reduction factors once the sizes are known, and each output pixel is then the average of a
// boxWidth x boxHeight block of source pixels. True-colour averages are dithered to 5 and 6 bits by a
// carry along the row plus a 2 x 2 ordered bias. Transparent pixels become kTransparentKey565.
//
// Every row operation takes its source as a span and does nothing (returning false) when the span
// does not hold the whole block that the row needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/bitmap/dib.h"

namespace kx {

// The share of the target size from which reduction starts, unless a decode asks for another.
inline constexpr int kDefaultDecodePercent = 80;
inline constexpr int kNoTransparentIndex = -1;

// boxHeight source rows, stride bytes apart, that make one output row of `count` pixels.
struct SourceBlock {
    std::span<const uint8_t> bytes;
    size_t stride = 0;
    int count = 0;
    int boxWidth = 1, boxHeight = 1;
};

enum class PaletteForm {
    Bgr = 0,   // 3-byte entries blue, green, red, used as they are
    Rgb = 1,   // 3-byte entries red, green, blue
    Rgbx = 3,  // 4-byte entries red, green, blue, ignored
};

class ScanlineSink {
  public:
    struct Size {
        int width, height;
    };

    // Records the source size and chooses the box; returns the output size. Paletted outputs
    // (depth 8 or less) are never reduced.
    Size ChooseBoxFactors(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, int depth,
                          int percent);
    int boxWidth() const { return boxWidth_; }
    int boxHeight() const { return boxHeight_; }
    int rowCounter() const { return rowCounter_; }
    void setDither(bool on) { dither_ = on; }

    // The decoder's palette, at most 256 entries; entry `transparentIndex` is shown light grey.
    void SetPalette(std::span<const uint8_t> colors, int count, PaletteForm form, int transparentIndex);
    bool hasPalette() const { return paletteCount_ > 0; }

    // 4-byte {b, g, r, a} pixels, or 8-byte ones of 16-bit samples. With an alpha row the alpha
    // averages go there; without, a mostly transparent block becomes the key colour.
    bool RowFromBgra(uint8_t* alphaOut, uint16_t* out, const SourceBlock& in, int bytesPerPixel);
    // Inverted CMYK: the fourth byte scales the other three.
    bool RowFromCmyk(uint16_t* out, const SourceBlock& in);
    // Blue-first pixels of 3, 4 or 6 bytes.
    bool RowFromBgr(uint16_t* out, const SourceBlock& in, int bytesPerPixel);
    // Red-first 3-byte pixels.
    bool RowFromRgb(uint16_t* out, const SourceBlock& in);
    // Little-endian 16-bit pixels, 565 or 555, red in the low bits when swapped.
    bool RowFrom16(uint16_t* out, const SourceBlock& in, bool is555, bool swapped);
    // {index, alpha} pairs; a block under half opacity becomes the key colour, as in RowFromBgra.
    bool RowFromIndexAlpha(uint16_t* out, const SourceBlock& in);
    // Palette indices, most significant first. 4 and 8 bits set pixels of the transparent index
    // apart; 1 and 2 bits average every pixel.
    bool RowFromIndex8(uint16_t* out, const SourceBlock& in) { return RowFromIndices(out, in, 8); }
    bool RowFromIndex4(uint16_t* out, const SourceBlock& in) { return RowFromIndices(out, in, 4); }
    bool RowFromIndex2(uint16_t* out, const SourceBlock& in) { return RowFromIndices(out, in, 2); }
    bool RowFromIndex1(uint16_t* out, const SourceBlock& in) { return RowFromIndices(out, in, 1); }
    // The one of the four for indices of `bits` bits; false for any other width.
    bool RowFromIndex(uint16_t* out, const SourceBlock& in, int bits);

    // Makes the caller's key colour transparent in a finished Dib and says how: *key becomes a palette
    // index key (kPaletteIndexKeyFlag | index) or kTransparentKeyColor.
    void ApplyColourKey(Dib& dib, uint32_t& key, int sourceTransparentIndex) const;

  private:
    struct Entry {
        uint8_t blue, green, red;
    };
    struct Average {
        unsigned red, green, blue;
    };

    void BeginRow() { carry_ = {}; }
    // Adds the carries and the ordered bias to the three channels and packs them to RGB565.
    uint16_t DitherChannels(Average c, int column);
    bool RowFromIndices(uint16_t* out, const SourceBlock& in, int bits);
    bool Fits(const SourceBlock& in, int bitsPerPixel) const;

    std::array<Entry, 256> palette_{};
    int paletteCount_ = 0;
    int transparentIndex_ = kNoTransparentIndex;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int boxWidth_ = 1, boxHeight_ = 1;
    int rowCounter_ = 0;
    bool dither_ = true;
    std::array<unsigned, 3> carry_{};
};

// Rewrites a row of 2-bit indices as 4-bit ones (destination of (count + 1) / 2 bytes).
void ExpandRow2To4(uint8_t* destination, const uint8_t* source, int count);
// Replaces one index by another in a 4- or 8-bit Dib.
void RemapDibIndex(Dib& dib, unsigned from, unsigned to);

}  // namespace kx
