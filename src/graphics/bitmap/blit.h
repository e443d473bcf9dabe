// Rectangle copies between Dibs at 1:1 scale.
//
// Every copy writes RGB565 into a 16-bit destination; sources may be 1, 4 or 8 bits (through their
// colour table, whose missing entries read as black) or 16 bits. Copies are clipped to both bitmaps
// so that every pixel read lies inside the source and every pixel written inside the destination;
// a destination of another depth or an empty overlap draws nothing. Copies within one Dib move
// overlapping rows without smearing.
#pragma once

#include <cstdint>
#include <span>

#include "base/geometry.h"
#include "graphics/bitmap/dib.h"

namespace kx {

// Copy width x height pixels from (sx, sy) of the source to (dx, dy) of the destination.
struct DibCopy {
    int dx = 0, dy = 0;
    int sx = 0, sy = 0;
    int width = 0, height = 0;
};

void BlitDib(Dib& dst, const Dib& src, const DibCopy& copy);

// As BlitDib; a negative width mirrors left to right over the source columns sx + width .. sx - 1,
// a negative height top to bottom. The key (conventions of color.h) leaves the destination pixel
// where the source pixel matches it: an index key on a paletted source, a colour key on a 16-bit one;
// any other combination copies every pixel.
void BlitDibMirrored(Dib& dst, const Dib& src, const DibCopy& copy, uint32_t key = kNoColor);

enum class KeyedBlitMode {
    // Key pixels take the replacement (when given); the others their own colour.
    PaintKey = 0,
    // Key pixels are left; the others take the replacement (when given), else their own colour.
    Stencil = 1,
};

// A paletted source through a key index (the low 16 bits of keyIndex) and a replacement colour
// (kNoColor for none). False when the source is not paletted or the destination not 16 bits.
bool BlitDibKeyed(Dib& dst, const Dib& src, const DibCopy& copy, uint32_t keyIndex, uint32_t replacement,
                  KeyedBlitMode mode);

// As BlitDib, each pixel multiplied by the 16-bit tint pixel at (tx + column, ty + row); tint 0 leaves
// the destination. Without a 16-bit tint, or where the tint does not reach, a plain copy.
void BlitDibModulated(Dib& dst, const Dib& src, const DibCopy& copy, const Dib* tint, int tx, int ty);

// A 16-bit source through a mask of the source's size: 8 bits blend by alpha, 1 bit stencils.
// Nothing for other depths, a mask of another size, or a negative source origin.
void BlitDibWithMask(Dib& dst, const Dib& src, const DibCopy& copy, const Dib& mask);

// The source placed at (x, y), drawn into rectangle a and into rectangle b (either may be null). Where
// b reaches across a's top or bottom edge, it is first cut back to that edge so that no row is drawn
// twice.
void BlitDibIntoRects(Dib& dst, int x, int y, const Rect* a, const Rect* b, const Dib& src);

// The whole of a 16-bit source at (x, y), skipping pixels equal to the key.
void CopyDibTransparent(Dib& dst, const Dib& src, int x, int y, uint16_t key);

// A 1-bit bitmap whose rows are padded to an even number of bytes, as RGB565 rows of `width` pixels:
// set bits take the colour (bit 28 honoured), clear bits white. Nothing when the bits are too few.
void ExpandMonoBitsToRgb565(int width, int height, std::span<const uint8_t> bits, uint16_t* out,
                            uint32_t color);

// Colour modulation: each channel scaled by the tint's channel over its full value.
uint16_t ModulateRgbByRgb565(RgbQuad entry, uint16_t tint);
uint16_t ModulateRgb565(uint16_t pixel, uint16_t tint);

}  // namespace kx
