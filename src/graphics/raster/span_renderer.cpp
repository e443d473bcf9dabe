/*
 * Writes runs of pixels into the target, from the sweep down to the stores. A run is first cut to
 * the clip box, then its coverages are multiplied by the region mask if one is set, and only what
 * remains reaches the unclipped pixel writes. An unmasked opaque run of one colour can end in a
 * bulk fill. The mask has to be set after attaching a target, because it is indexed by the
 * target's width and attaching drops it.
 */
#include "graphics/raster/span_renderer.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace kx {

namespace {

// An opaque run through the C library's fills, which store as wide as the processor allows: bytes
// when both bytes of the pixel agree, else pixel pairs as 32-bit units. A copy from a row of the
// colour would read as much as it writes.
void FillRow16(uint16_t* p, int32_t length, uint16_t value) {
    if ((value & 0xFF) == (value >> 8)) {
        std::memset(p, value & 0xFF, size_t(length) * 2);
        return;
    }
    static_assert(sizeof(wchar_t) == 4);
    // Pixels are only 2-byte aligned, so an odd start stores one pixel to reach the 4-byte
    // boundary that the wide fill needs. Of 6 pixels from such a start, 1 goes here, 4 go as two
    // pairs and the last goes through the odd-length store.
    if (length > 0 && (reinterpret_cast<uintptr_t>(p) & 2)) {
        *p++ = value;
        --length;
    }
    const uint32_t pair = uint32_t{value} | uint32_t{value} << 16;
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pair), size_t(length) / 2);
    if (length & 1) p[length - 1] = value;
}

}  // namespace

void PixelRenderer::BlendHline(int32_t x, int32_t y, int32_t length, Rgb8 color, uint8_t colorAlpha,
                               uint8_t coverage) const {
    if (colorAlpha == 0 || rop2_ == kRop2Nop) return;
    const unsigned a = EffectiveAlpha(coverage, colorAlpha);
    // The product can round down to 0 when neither factor is 0: coverage 1 with alpha 100 gives
    // 200 >> 8 = 0.
    if (a == 0) return;
    uint16_t* p = PixelAt(x, y);
    if (a >= 255) {
        const uint16_t value = Narrow565(color.r, color.g, color.b);
        if (rop2_ == kRop2Xor)
            for (int32_t i = 0; i < length; ++i)
                p[i] ^= value;
        else
            FillRow16(p, length, value);
        return;
    }
    for (int32_t i = 0; i < length; ++i)
        BlendPixelRop2(p + i, color.r, color.g, color.b, a, rop2_);
}

void BaseRenderer::Attach(const PixelBuffer& target) {
    pixels_.Attach(target);
    mask_ = nullptr;
    ResetClipBox();
}

void BaseRenderer::Detach() {
    pixels_.Detach();
    mask_ = nullptr;
    // An inclusive box that ends at -1 is empty, so Clip turns down every run before a pixel
    // address is formed.
    clipX1_ = clipY1_ = 0;
    clipX2_ = clipY2_ = -1;
}

void BaseRenderer::SetClipBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    clipX1_ = std::max(x1, 0);
    clipY1_ = std::max(y1, 0);
    clipX2_ = std::min(x2, target().width - 1);
    clipY2_ = std::min(y2, target().height - 1);
}

bool BaseRenderer::Clip(int32_t& x, int32_t y, int32_t& length, int32_t& skipped) const {
    skipped = 0;
    if (y < clipY1_ || y > clipY2_ || length <= 0) return false;
    if (x < clipX1_) {
        skipped = clipX1_ - x;
        length -= skipped;
        x = clipX1_;
    }
    // The end is summed in 64 bits so that a long run can't overflow. With a box from 10 to 19, a
    // run of 20 at x = 5 loses 5 on the left and 5 on the right, leaving 10; a run wholly outside
    // ends with length 0 or less.
    if (x + int64_t{length} - 1 > clipX2_) length = clipX2_ + 1 - x;
    return length > 0;
}

const uint8_t* BaseRenderer::MaskCoverages(int32_t x, int32_t y, int32_t length, const uint8_t* coverages,
                                           uint8_t coverage) {
    if (scratch_.size() < static_cast<size_t>(length)) scratch_.resize(static_cast<size_t>(length));
    const uint8_t* m = mask_ + static_cast<size_t>(y) * static_cast<size_t>(target().width) + x;
    for (int32_t i = 0; i < length; ++i) {
        const unsigned c = coverages ? coverages[i] : coverage;
        // Adding 255 keeps c exact under a full mask byte: 128 * 255 + 255 = 32895, which shifts
        // down to 128. A zero on either side stays 0.
        scratch_[i] = static_cast<uint8_t>((c * m[i] + 255) >> 8);
    }
    return scratch_.data();
}

void BaseRenderer::BlendHline(int32_t x, int32_t y, int32_t length, Rgb8 color, uint8_t colorAlpha,
                              uint8_t coverage) {
    int32_t skipped;
    if (!Clip(x, y, length, skipped) || colorAlpha == 0 || pixels_.rop2() == kRop2Nop) return;
    if (mask_) {
        PaintSolid(pixels_.PixelAt(x, y), length, color, colorAlpha,
                   MaskCoverages(x, y, length, nullptr, coverage));
        return;
    }
    pixels_.BlendHline(x, y, length, color, colorAlpha, coverage);
}

void BaseRenderer::BlendSolidHspan(int32_t x, int32_t y, int32_t length, Rgb8 color, uint8_t colorAlpha,
                                   const uint8_t* coverages) {
    int32_t skipped;
    if (!Clip(x, y, length, skipped) || colorAlpha == 0 || pixels_.rop2() == kRop2Nop) return;
    // Steps past the pixels cut off on the left, so that each coverage stays with its own pixel.
    coverages += skipped;
    if (mask_) coverages = MaskCoverages(x, y, length, coverages, 0);
    PaintSolid(pixels_.PixelAt(x, y), length, color, colorAlpha, coverages);
}

void BaseRenderer::PaintSolid(uint16_t* p, int32_t length, Rgb8 color, uint8_t colorAlpha,
                              const uint8_t* coverages) const {
    for (int32_t i = 0; i < length; ++i)
        pixels_.BlendPixel(p + i, color, colorAlpha, coverages[i]);
}

void BaseRenderer::BlendColorHspan(int32_t x, int32_t y, int32_t length, const SpanColor* colors,
                                   const uint8_t* coverages, uint8_t coverage) {
    int32_t skipped;
    if (!Clip(x, y, length, skipped)) return;
    colors += skipped;
    if (coverages) coverages += skipped;
    if (mask_) coverages = MaskCoverages(x, y, length, coverages, coverage);
    uint16_t* p = pixels_.PixelAt(x, y);
    // The raster operation is tested before the raster mode, so a mode that draws nothing doesn't
    // stop it.
    if (pixels_.rasterOp().code != RasterOp::SrcCopy) {
        for (int32_t i = 0; i < length; ++i) {
            const SpanColor& c = colors[i];
            pixels_.BlendPixelRop3(p + i, {c.r, c.g, c.b}, c.a, coverages ? coverages[i] : coverage);
        }
        return;
    }
    const int32_t rop2 = pixels_.rop2();
    if (rop2 == kRop2Nop) return;
    // XOR is kept out because it needs the old pixel; a masked run never qualifies, since its
    // coverages are no longer null.
    if (!coverages && coverage == 255 && rop2 != kRop2Xor) {
        // The common opaque copy: one store per pixel, blending only the translucent ones.
        for (int32_t i = 0; i < length; ++i) {
            const SpanColor& c = colors[i];
            if (c.a == 255)
                p[i] = Narrow565(c.r, c.g, c.b);
            else
                pixels_.BlendPixel(p + i, {c.r, c.g, c.b}, c.a, 255);
        }
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        const SpanColor& c = colors[i];
        pixels_.BlendPixel(p + i, {c.r, c.g, c.b}, c.a, coverages ? coverages[i] : coverage);
    }
}

void RenderSolid(Rasterizer& ras, CoverageScanline& sl, BaseRenderer& out, Rgb8 color, uint8_t colorAlpha) {
    if (!ras.RewindScanlines()) return;
    sl.reset(ras.minX(), ras.maxX());
    while (ras.SweepScanline(sl)) {
        const int y = sl.y();
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
            // A negative length marks a run of equal coverage with a single cover byte; a positive
            // one has a cover for each pixel.
            if (span->len < 0)
                out.BlendHline(span->x, y, -span->len, color, colorAlpha, *span->covers);
            else
                out.BlendSolidHspan(span->x, y, span->len, color, colorAlpha, span->covers);
        }
    }
}

}  // namespace kx
