// Pen and PatternPen: what a device context strokes with. A pen has a colour, a width, a dash style,
// a compound line style that raises its effective width, cap and join bytes and an arrowhead at each
// end of a figure. A PatternPen may also carry its own 16-bit pattern bitmap, which the stroke then
// paints instead of the colour. Pens belong to whoever made them; a context only borrows them.
#pragma once

#include <cstdint>

#include "graphics/pixel_buffer.h"

namespace kx {

// Dash styles. Style 1 and every unlisted value stroke solid; kPenNone strokes nothing.
inline constexpr int32_t kPenSolid = 1;
inline constexpr int32_t kPenNone = 255;

// One outline of a compound rectangle stroke: the rectangle grown by an offset, and its width.
struct CompoundRectStroke {
    double left, top, right, bottom, width;
};
struct CompoundRoundRectStroke {
    double left, top, right, bottom, width, radiusX, radiusY;
};

// Up to three dash-gap pairs, in pixels.
struct DashArray {
    double lengths[6] = {};
    int pairs = 0;
};

class Pen {
  public:
    Pen() : Pen(kPenSolid, 1, 0, 0, 0) {}
    Pen(int32_t style, int32_t width, uint8_t r, uint8_t g, uint8_t b);
    virtual ~Pen() = default;
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    void Set(int32_t style, int32_t width, uint32_t colorRef);
    void SetRgb(int32_t style, int32_t width, uint8_t r, uint8_t g, uint8_t b);
    void SetLineStyle(int32_t lineStyle);
    // Both return the previous colour packed 0x00BBGGRR.
    uint32_t SetColor(uint8_t r, uint8_t g, uint8_t b);
    uint32_t SetColorRef(uint32_t colorRef);
    uint32_t colorRef() const { return red | uint32_t{green} << 8 | uint32_t{blue} << 16; }
    // The arrowheads' minimum size follows the view zoom at the screen's resolution.
    void SetScale(int32_t zoomPercent);
    // Strokes with a borrowed pattern; refused (false) below 2 x 2 or without pixels.
    bool SetPattern(int32_t width, const uint8_t* pattern, uint32_t colorRef, int32_t ignored, int32_t w,
                    int32_t h);
    virtual void ClearPattern() { patternPixels = nullptr; }

    bool draws() const { return style != kPenNone; }
    // The dash pairs of the style, sized from the effective width; false for a solid style.
    bool MakeDashArray(DashArray& out) const;
    // Outlines of a compound line style 2 to 5; the count (0 for other styles).
    int CompoundRectStrokes(double left, double top, double right, double bottom,
                            CompoundRectStroke out[3]) const;
    int CompoundRoundRectStrokes(double left, double top, double right, double bottom, double radiusX,
                                 double radiusY, CompoundRoundRectStroke out[3]) const;
    bool hasEndArrow() const { return endArrowType != 0 && endArrowSize != 0; }
    bool hasStartArrow() const { return startArrowType != 0 && startArrowSize != 0; }
    void ResetEnds();

    uint8_t red = 0, green = 0, blue = 0;
    int32_t style = kPenSolid;
    int32_t lineStyle = 1;
    int32_t width = 1;
    uint8_t colorAlpha = 255;
    uint8_t lineCap = 0;   // 0 butt, 1 square, 2 round
    uint8_t lineJoin = 0;  // 0 miter, 1 miter-revert, 2 round, 3 bevel, 4 miter-round
    int32_t effectiveWidth = 1;
    const uint8_t* patternPixels = nullptr;
    uint8_t endArrowType = 0, endArrowSize = 0;
    uint8_t startArrowType = 0, startArrowSize = 0;
    int32_t scalePercent = 100;
};

class PatternPen : public Pen {
  public:
    PatternPen() = default;
    PatternPen(int32_t style, int32_t width, uint8_t r, uint8_t g, uint8_t b) : Pen(style, width, r, g, b) {}
    ~PatternPen() override;

    // Expands one-bit rows (most significant bit first, unpadded, row 0 stored last) into the pen's
    // own 16-bit pattern; equal colours make a plain solid pen. False below 2 x 2, without bits, or
    // when the bitmap cannot be had (the pen is then unchanged).
    bool BuildPattern(int32_t width, const uint8_t* bits, uint32_t colorSet, uint32_t colorClear, int32_t w,
                      int32_t h);
    // Frees the pen's own pattern bitmap; the pen then strokes in its colour.
    void FreePattern();
    void ClearPattern() override { FreePattern(); }
    // The pattern the stroke paints, or null.
    const PixelBuffer* PatternBuffer() const { return ownPattern_ ? &pattern_ : nullptr; }

  private:
    PixelBuffer pattern_;
    uint16_t* ownPattern_ = nullptr;
};

}  // namespace kx
