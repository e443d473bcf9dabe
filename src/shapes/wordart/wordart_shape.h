// WordArt: the text of a text-effect shape as glyph outlines, bent by the shape's warp, stretched to
// the shape's rectangle and painted with the context's brush and pen, optionally after a shadow.
//
// One WordArtShape serves one drawing: Draw builds the outline once, then DrawOutline paints it once
// for the shadow pass and once for the text.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "shapes/wordart/text_warp_renderer.h"

namespace kx {

class DeviceContext;
struct ShadowBlock;
struct TextEffectBlock;

class WordArtShape : public HeapObject {
  public:
    struct Device {
        int32_t dpiX = 96, dpiY = 96, zoom = 100;
    };

    // Builds the outline of the block's text for the rectangle (device pixels, either corner order).
    // False when there is nothing to draw: no text, only line ends, or no glyph with an outline.
    bool Draw(DeviceContext& dc, const Rect& pixelRect, const TextEffectBlock& text, int32_t warp,
              const ShadowBlock& shadow, const Device& device);

    // Paints the outline with the context's current brush and pen, or its shadow. False in a shadow
    // pass without a shadow, and when nothing was built.
    bool DrawOutline(DeviceContext& dc, bool shadowPass);

    const Rect& rect() const { return rect_; }
    const TextWarpRenderer& renderer() const { return renderer_; }

  private:
    void SetRect(const Rect& pixelRect);
    // The text's glyph outlines, warped, into the renderer, and the shadow records from the block.
    bool BuildOutline(DeviceContext& dc, const TextEffectBlock& text, int32_t warp,
                      const ShadowBlock& shadow);

    TextWarpRenderer renderer_;
    Rect rect_{};  // twips, normalised
    Device device_;
    bool built_ = false;
};

}  // namespace kx
