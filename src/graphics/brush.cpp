/*
 * Keeps a brush's kind and the data behind it in step as it changes between solid colour,
 * gradient, two-colour pattern and Dib. Setters drop what the previous kind held before filling in
 * their own. A two-colour pattern is expanded into a 16-bit buffer that the brush owns and frees,
 * whereas a Dib's pixels are only borrowed, so the Dib must outlive its use here.
 */
#include "graphics/brush.h"

#include "base/heap.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/mono_pattern.h"

namespace kx {

Brush::Brush(uint8_t r, uint8_t g, uint8_t b) : red(r), green(g), blue(b) {}

// Red is the low byte: 0x102030 gives red 0x30, green 0x20 and blue 0x10.
Brush::Brush(uint32_t c) : Brush(c & 255, (c >> 8) & 255, (c >> 16) & 255) {}

Brush::~Brush() {
    ReleasePattern();
}

void Brush::ResetGradient() {
    gradientStyle = gradientVariant = 0;
    colour1 = colour2 = kWhiteColor;
    point1 = point2 = Point{};
}

// Frees only the brush's own buffer; for a borrowed Dib that pointer is null. `kind` is left
// alone, so the caller must set it, and `percent` and `rasterOp` go back to their defaults, so new
// values must be stored afterwards.
void Brush::ReleasePattern() {
    pattern.Clear();
    MemFree(ownPattern_);
    ownPattern_ = nullptr;
    patternPixels = nullptr;
    percent = 100;
    rasterOp = RasterOp::SrcCopy;
}

void Brush::SetSolidColor(uint8_t r, uint8_t g, uint8_t b) {
    if (kind == BrushKind::Gradient) ResetGradient();
    if (patternPixels) ReleasePattern();
    red = r;
    green = g;
    blue = b;
    kind = BrushKind::Solid;
}

void Brush::SetColorRef(uint32_t c) {
    SetSolidColor(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

bool Brush::SetMonoPattern(const uint8_t* bits, uint32_t colorSet, uint32_t colorClear, int32_t w,
                           int32_t h) {
    // Equal colours make the bits irrelevant, so this succeeds even when `bits` is null.
    if (colorSet == colorClear) {
        SetColorRef(colorSet);
        return true;
    }
    if (!bits || w <= 0 || h <= 0) return false;
    // A pattern of the same size is expanded into the existing buffer, which saves an allocation.
    if (!(kind == BrushKind::MonoPattern && ownPattern_ && pattern.width == w && pattern.height == h)) {
        ReleasePattern();
        ownPattern_ = static_cast<uint16_t*>(MemCalloc(size_t(w) * size_t(h), sizeof(uint16_t)));
        if (!ownPattern_) {
            // The old pattern is already gone, so a pattern kind would have no pixels behind it. A
            // solid or gradient brush stays as it was.
            if (kind == BrushKind::MonoPattern || kind == BrushKind::DibPattern ||
                kind == BrushKind::DibImage)
                kind = BrushKind::Solid;
            return false;
        }
    }
    if (kind == BrushKind::Gradient) ResetGradient();
    kind = BrushKind::MonoPattern;
    ExpandMonoPattern(bits, colorSet, colorClear, w, h, ownPattern_);
    pattern.Attach(reinterpret_cast<uint8_t*>(ownPattern_), w, h, w * 2, 16, nullptr);
    patternPixels = reinterpret_cast<const uint8_t*>(ownPattern_);
    return true;
}

void Brush::SetGradient(uint8_t style, uint8_t variant, uint32_t c1, uint32_t c2, const Point* p1,
                        const Point* p2) {
    if (patternPixels) ReleasePattern();
    // A gradient between equal colours becomes a solid brush.
    if (c1 == c2) {
        if (kind == BrushKind::Gradient) ResetGradient();
        SetColorRef(c1);
        return;
    }
    kind = BrushKind::Gradient;
    gradientStyle = style;
    gradientVariant = variant;
    colour1 = c1;
    colour2 = c2;
    point1 = p1 ? *p1 : Point{};
    point2 = p2 ? *p2 : Point{};
}

// A null Dib is refused before anything changes. The callers store their percentage or raster
// operation after this returns, because the release inside resets both.
bool Brush::AttachDib(const Dib* dib, BrushKind newKind, int32_t transparentColor) {
    if (!dib) return false;
    ReleasePattern();
    if (kind == BrushKind::Gradient) ResetGradient();
    const int bpp = dib->bitCount();
    auto* pixels = const_cast<uint8_t*>(GetDibBits(*dib));
    patternPixels = pixels;
    kind = newKind;
    const auto table = DibColorTable(*dib);
    pattern.Attach(pixels, dib->width(), dib->height(), static_cast<int32_t>(GetDibRowStride(*dib)), bpp,
                   table.empty() ? nullptr : table.data(), int32_t(table.size()));
    pattern.source = dib;
    pattern.transparentColor = transparentColor;
    const uint32_t key = static_cast<uint32_t>(transparentColor);
    // A key of 0 or more is a colour for depths above 8 bits; one below -1 carries a palette index
    // in its low bits for the others. At 4 bits, 0xFF000003 gives index 3. -1, or a form that does
    // not suit the depth, sets no key.
    if (transparentColor >= 0 && bpp > 8) {
        pattern.keyMode = KeyMode::Color565;
        pattern.key = ResolveRgb565(key);
    } else if (transparentColor < -1 && bpp <= 8) {
        pattern.keyMode = KeyMode::PaletteIndex;
        pattern.key = static_cast<uint16_t>(key & ((1u << bpp) - 1));
    }
    return true;
}

bool Brush::SetDibPattern(const Dib* dib, int32_t transparentColor, int32_t tilePercent) {
    if (!AttachDib(dib, BrushKind::DibPattern, transparentColor)) return false;
    percent = tilePercent;
    return true;
}

bool Brush::SetDibImage(const Dib* dib, uint8_t option, int32_t transparentColor, int32_t, uint32_t op) {
    if (!AttachDib(dib, BrushKind::DibImage, transparentColor)) return false;
    pictureOption = option;
    rasterOp = op;
    return true;
}

bool Brush::RotatesWithShape() const {
    return rotateWithShape &&
           (kind == BrushKind::Gradient || kind == BrushKind::DibPattern || kind == BrushKind::DibImage);
}

// Each channel is averaged apart, so no carry reaches its neighbour, and halves round down: 255
// and 0 give 127. The top byte stays zero.
uint32_t Brush::AverageColour() const {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((colour1 >> shift) & 255) + ((colour2 >> shift) & 255)) >> 1) << shift;
    return out;
}

}  // namespace kx
