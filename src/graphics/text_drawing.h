// The device context's text: the glyph blit that lays one coverage bitmap into the target in a
// colour, and the records of the rectangle layout of DeviceContext::DrawTextEx.
//
// A blit is always held inside the target as it is now selected, whatever the clip rectangles say:
// they may have been set for a larger bitmap.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

class DeviceContext;
struct GlyphBitmap;

// DrawTextEx layout flags.
namespace TextLayout {
inline constexpr uint32_t AlignRight = 0x2;
inline constexpr uint32_t AlignCenter = 0x4;
inline constexpr uint32_t AlignBottom = 0x10;
inline constexpr uint32_t CenterVertically = 0x20;
inline constexpr uint32_t Wrap = 0x400;
inline constexpr uint32_t BreakAtWords = 0x2000;
}  // namespace TextLayout

// Character indexes from `from` to `to`, both included.
struct TextRange {
    int32_t from = 0, to = 0;
};

// Where the cells of highlighted characters go: the first one of a call sets both, later ones the
// last. The view keeps these to scroll to a hit.
struct TextSelectionMarkers {
    Rect first{}, last{};
    bool set = false;
};

// The marked characters of one DrawTextEx call. Characters in `highlighted` are filled in the
// highlight colour; those in `selected` only when `fillSelected` (the view's second-highlight
// setting) holds. A character in both lists is selected.
struct TextHighlights {
    std::span<const TextRange> selected;
    std::span<const TextRange> highlighted;
    bool fillSelected = true;
    TextSelectionMarkers* markers = nullptr;
};

// What DrawTextEx drew: one cell per character index (characters it did not reach keep theirs) and
// the bounds of all cells, -1 in every field when nothing was drawn.
struct TextCellsResult {
    Vector<Rect> cells;
    Rect bounds{-1, -1, -1, -1};
};

// `pixel` under the colour at coverage a (0..255), in RGB565.
uint16_t BlendPixel565(uint16_t pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Draws the glyph with its top-left at (x + left, y + topOffset) in colorRef (0x00BBGGRR), or in the
// RGB565 value *rgb565 when that is given, once per clip pass of the context (the clip rectangle,
// else secondary rectangle B then A). Under raster mode XOR full coverage folds into the pixel.
void GlyphBlit(DeviceContext& dc, int32_t x, int32_t y, const GlyphBitmap& glyph, uint32_t colorRef,
               const uint16_t* rgb565 = nullptr);
// One pass within `clip` (exclusive right and bottom); null clips to the target alone.
void GlyphBlitClipped(DeviceContext& dc, const Rect* clip, int32_t x, int32_t y, const GlyphBitmap& glyph,
                      uint32_t colorRef, const uint16_t* rgb565 = nullptr);

}  // namespace kx
