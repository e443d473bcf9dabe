// The renderers that write swept scanlines into the RGB565 target. PixelRenderer is the pixel
// format: it blends one pixel, or a run of one colour, under the raster mode of solid drawing and
// SRCCOPY spans or under the raster operation of colour spans, and does no clipping. BaseRenderer
// clips each span to the clip box, folds in the clip region's coverage mask and hands what is left
// to the pixel renderer. Each span is dispatched once: an opaque copy becomes a row fill or a row
// of stores, and only partial coverage, a mask or a raster operation take the per-pixel path.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "graphics/pixel_buffer.h"
#include "graphics/raster/pixel_ops.h"
#include "graphics/raster/rasterizer.h"

namespace kx {

class PixelRenderer {
  public:
    void Attach(const PixelBuffer& target) {
        target_ = target;
        rop2_ = kRop2CopyPen;
        rop3_ = RasterOpState{};
    }
    void Detach() { target_.Clear(); }
    const PixelBuffer& target() const { return target_; }
    uint16_t* PixelAt(int32_t x, int32_t y) const { return reinterpret_cast<uint16_t*>(target_.Row(y)) + x; }

    // The raster mode of solid drawing and SRCCOPY spans.
    void SetRop2(int32_t mode) { rop2_ = mode; }
    int32_t rop2() const { return rop2_; }
    // The raster operation of colour spans; 0x10RRGGBB paints that constant colour.
    void SetRasterOp(uint32_t op) { rop3_.Set(op); }
    const RasterOpState& rasterOp() const { return rop3_; }

    // One pixel under the raster mode.
    void BlendPixel(uint16_t* p, Rgb8 color, unsigned colorAlpha, unsigned coverage) const {
        BlendPixelRop2(p, color.r, color.g, color.b, EffectiveAlpha(coverage, colorAlpha), rop2_);
    }
    // One pixel under the raster operation; the raster mode is not consulted.
    void BlendPixelRop3(uint16_t* p, Rgb8 color, unsigned colorAlpha, unsigned coverage) const {
        kx::BlendPixelRop3(p, color.r, color.g, color.b, EffectiveAlpha(coverage, colorAlpha), rop3_);
    }
    // A run of one colour at one coverage under the raster mode; the run lies inside the target.
    void BlendHline(int32_t x, int32_t y, int32_t length, Rgb8 color, uint8_t colorAlpha,
                    uint8_t coverage) const;

  private:
    PixelBuffer target_;
    int32_t rop2_ = kRop2CopyPen;
    RasterOpState rop3_;
};

class BaseRenderer {
  public:
    void Attach(const PixelBuffer& target);
    void Detach();
    bool attached() const { return !pixels_.target().empty(); }
    const PixelBuffer& target() const { return pixels_.target(); }
    // The pixel format beneath, with the raster mode and raster operation.
    PixelRenderer& pixels() { return pixels_; }
    const PixelRenderer& pixels() const { return pixels_; }

    // Inclusive clip box, kept inside the target.
    void SetClipBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ResetClipBox() { SetClipBox(0, 0, target().width - 1, target().height - 1); }
    // A coverage byte per target pixel (stride = target width), or null.
    void SetMask(const uint8_t* mask) { mask_ = mask; }
    const uint8_t* mask() const { return mask_; }

    // A run of one colour at one coverage.
    void BlendHline(int32_t x, int32_t y, int32_t length, Rgb8 color, uint8_t colorAlpha, uint8_t coverage);
    // One colour with a coverage per pixel.
    void BlendSolidHspan(int32_t x, int32_t y, int32_t length, Rgb8 color, uint8_t colorAlpha,
                         const uint8_t* coverages);
    // A colour per pixel, with a coverage per pixel or one for the run.
    void BlendColorHspan(int32_t x, int32_t y, int32_t length, const SpanColor* colors,
                         const uint8_t* coverages, uint8_t coverage);

  private:
    bool Clip(int32_t& x, int32_t y, int32_t& length, int32_t& skipped) const;
    void PaintSolid(uint16_t* p, int32_t length, Rgb8 color, uint8_t colorAlpha,
                    const uint8_t* coverages) const;
    // The mask folded into the run's coverages; returns the scratch row.
    const uint8_t* MaskCoverages(int32_t x, int32_t y, int32_t length, const uint8_t* coverages,
                                 uint8_t coverage);

    PixelRenderer pixels_;
    int32_t clipX1_ = 0, clipY1_ = 0, clipX2_ = -1, clipY2_ = -1;
    const uint8_t* mask_ = nullptr;
    Vector<uint8_t> scratch_;
};

// Paints everything in the rasteriser in one colour.
void RenderSolid(Rasterizer& ras, CoverageScanline& sl, BaseRenderer& out, Rgb8 color, uint8_t colorAlpha);

// Paints everything in the rasteriser with colours from a generator:
// bool generator(SpanColor* out, int x, int y, int length).
template <class Generator>
void RenderSpans(Rasterizer& ras, CoverageScanline& sl, BaseRenderer& out, Vector<SpanColor>& colors,
                 Generator&& generate) {
    if (!ras.RewindScanlines()) return;
    sl.reset(ras.minX(), ras.maxX());
    while (ras.SweepScanline(sl)) {
        const int y = sl.y();
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
            const int x = span->x;
            const int length = span->len < 0 ? -span->len : span->len;
            if (colors.size() < static_cast<size_t>(length)) colors.resize(static_cast<size_t>(length));
            if (!generate(colors.data(), x, y, length)) continue;
            if (span->len < 0)
                out.BlendColorHspan(x, y, length, colors.data(), nullptr, *span->covers);
            else
                out.BlendColorHspan(x, y, length, colors.data(), span->covers, 0);
        }
    }
}

}  // namespace kx
