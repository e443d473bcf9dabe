// The rendering machinery that a device context keeps while a bitmap is selected: the rasteriser
// shared by every drawing operation (reset after each), its scanline, the base renderer over the
// target and the colour row that span generators fill. Only the graphics layer includes this.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/allocator.h"
#include "graphics/clip_region.h"
#include "graphics/raster/pixel_ops.h"
#include "graphics/raster/rasterizer.h"
#include "graphics/raster/span_renderer.h"

namespace kx {

class RasterState : public HeapObject {
  public:
    Rasterizer rasterizer;
    CoverageScanline scanline;
    BaseRenderer renderer;
    Vector<SpanColor> colors;
    // The selected clip region. Its mask is looked up at every render, since adding to a region
    // drops the mask it had built.
    ClipRegion* clipRegion = nullptr;

    // Paints the rasteriser's coverage in one colour, then resets the rasteriser.
    void FillSolid(Rgb8 color, uint8_t colorAlpha) {
        renderer.SetMask(RegionMask());
        RenderSolid(rasterizer, scanline, renderer, color, colorAlpha);
        rasterizer.Reset();
    }
    // Paints the pixels x1 <= x < x2, y1 <= y < y2 in one colour, as the rasteriser would paint a
    // rectangle on whole pixels, without sweeping one: a row fill per row. The rasteriser is not
    // used; the clip box, mask and raster mode apply as for any span.
    void FillAlignedRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb8 color, uint8_t colorAlpha) {
        renderer.SetMask(RegionMask());
        for (int32_t y = std::max(y1, 0); y < y2 && y < renderer.target().height; ++y)
            renderer.BlendHline(x1, y, x2 - x1, color, colorAlpha, 255);
    }
    // Paints it with colours from a generator, bool (SpanColor* out, int x, int y, int length),
    // then resets the rasteriser.
    template <class Generator>
    void FillSpans(Generator&& generate) {
        renderer.SetMask(RegionMask());
        RenderSpans(rasterizer, scanline, renderer, colors, generate);
        rasterizer.Reset();
    }
    // The region's mask when it was sized for this target, else none.
    const uint8_t* RegionMask() {
        const PixelBuffer& t = renderer.target();
        if (!clipRegion || clipRegion->width() != t.width || clipRegion->height() != t.height) return nullptr;
        return clipRegion->Mask();
    }
};

}  // namespace kx
