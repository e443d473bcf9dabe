// The coverage bitmap of one rendered glyph, and the surface that text is drawn onto.
#pragma once

#include <cstdint>

namespace kx {

// Text positions are summed wide and held within this, far outside any surface, so that a few of
// them add up without overflow.
inline constexpr int64_t kFarOutside = 1 << 28;

// Coverage only: colour, shadow and emboss are applied when the glyph is blitted.
struct GlyphBitmap {
    enum class Mode : int32_t { Mono = 1, Gray = 2, Gray4 = 4 };

    int32_t width = 0;
    int32_t rows = 0;
    int32_t left = 0;       // left bearing of the bitmap, pixels
    int32_t topOffset = 0;  // from the top of the em box down to the bitmap's first row
    Mode pixelMode = Mode::Gray;
    uint8_t* bits = nullptr;  // Gray: rows x width bytes; Mono: rows x ((width + 7) / 8), MSB first

    int32_t Pitch() const { return pixelMode == Mode::Mono ? (width + 7) / 8 : width; }
    int64_t ByteSize() const { return int64_t{rows} * Pitch(); }
};

// What the font engine draws into. The device context implements it: it blends the glyph's
// coverage in the colour given (0x00BBGGRR) with its top-left at (x + left, y + topOffset),
// clipped to its own clip rectangles.
class GlyphSink {
  public:
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void BlitGlyph(int32_t x, int32_t y, const GlyphBitmap& glyph, uint32_t colorRef) = 0;

  protected:
    ~GlyphSink() = default;
};

}  // namespace kx
