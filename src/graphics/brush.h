// Brush: what a device context fills with. A brush is solid, a one-bit pattern expanded to colours
// (which it owns), a two-colour gradient, a tiled picture or a stretched picture (whose pixels it
// borrows from the caller's Dib, which must outlive the brush's use). A new brush is solid white.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "graphics/pixel_buffer.h"
#include "graphics/raster_ops.h"

namespace kx {

struct Dib;

enum class BrushKind : int16_t {
    None = 0,
    Solid = 1,
    MonoPattern = 2,
    Gradient = 3,
    DibPattern = 4,
    DibImage = 5
};

class Brush {
  public:
    Brush() : Brush(255, 255, 255) {}
    Brush(uint8_t r, uint8_t g, uint8_t b);
    explicit Brush(uint32_t colorRef);
    ~Brush();
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    void SetSolidColor(uint8_t r, uint8_t g, uint8_t b);
    void SetColorRef(uint32_t colorRef);
    // One-bit rows (most significant bit first, unpadded; row 0 is stored as the bitmap's last row).
    // Equal colours give a solid brush. False without bits or memory.
    bool SetMonoPattern(const uint8_t* bits, uint32_t colorSet, uint32_t colorClear, int32_t w, int32_t h);
    // Equal colours give a solid brush in colour1. Null points count as (0, 0).
    void SetGradient(uint8_t style, uint8_t variant, uint32_t colour1, uint32_t colour2, const Point* point1,
                     const Point* point2);
    // The transparent colour is -1 for none, 0x00BBGGRR or RGB565 with bit 28 for a colour key on
    // 16-bit pictures, or another negative value naming a palette index on paletted ones.
    bool SetDibPattern(const Dib* dib, int32_t transparentColor, int32_t percent);
    bool SetDibImage(const Dib* dib, uint8_t option, int32_t transparentColor, int32_t ignored,
                     uint32_t rasterOp);
    void SetRotateWithShape(bool on) { rotateWithShape = on; }

    bool RotatesWithShape() const;
    bool IsOptionImage() const { return kind == BrushKind::DibImage && pictureOption != 0; }
    const PixelBuffer* PatternBuffer() const { return patternPixels ? &pattern : nullptr; }
    // Each channel of the two gradient colours averaged, packed 0x00BBGGRR.
    uint32_t AverageColour() const;
    bool fills() const { return kind != BrushKind::None; }
    uint32_t colorRef() const { return red | uint32_t{green} << 8 | uint32_t{blue} << 16; }

    uint8_t red = 255, green = 255, blue = 255;
    BrushKind kind = BrushKind::Solid;
    uint8_t gradientStyle = 0, gradientVariant = 0;
    uint32_t colour1 = 0xFFFFFF, colour2 = 0xFFFFFF;
    Point point1, point2;
    const uint8_t* patternPixels = nullptr;
    PixelBuffer pattern;
    uint8_t pictureOption = 0;
    uint8_t rotateWithShape = 0;
    int32_t percent = 100;
    uint32_t rasterOp = RasterOp::SrcCopy;

  private:
    void ResetGradient();
    void ReleasePattern();
    bool AttachDib(const Dib* dib, BrushKind newKind, int32_t transparentColor);
    uint16_t* ownPattern_ = nullptr;
};

}  // namespace kx
