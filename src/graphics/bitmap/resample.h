// Resampling: Dibs at another size, by area averaging in fixed point.
//
// Each axis has a table of area weights in 1/4096: when enlarging, per destination pixel, the share of
// the current source pixel and of the next; when shrinking, per source pixel, the share that goes to
// the current destination pixel and to the next. Enlarging and shrinking have their own worker; a
// picture that grows on one axis and shrinks on the other is shrunk first into an intermediate. A
// colour key travels as a fourth channel, so that a destination pixel mostly covered by keyed pixels
// comes out as the key. 16-bit pictures without a key try the host's scaler first.
#pragma once

#include <cstdint>
#include <optional>

#include "graphics/bitmap/dib.h"

namespace kx {

// A rectangle of a bitmap: top-left and size, rows counted from the top.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

struct AreaWeight {
    uint32_t w0;  // share of the current pixel of the other axis
    int32_t w1;   // 0: it goes on; -1: it ends here; > 0: it ends inside, and w1 is the next one's share
};

// Fills the first n entries of a table over n units (destination pixels, or source pixels when
// shrinking) for a line of m units on the other side. False when a count is not positive.
bool BuildAreaWeights(AreaWeight* table, int n, int m, bool shrink);

// A new 16-bit Dib of the whole source at the size. A colour key (*key, conventions of color.h: a
// colour for 16-bit sources, a palette index for paletted ones) keeps keyed areas as one RGB565 key
// colour, which *key then names. Null when the size is not positive or memory is short.
DibPtr ScaleDib(const Dib& src, int width, int height, uint32_t* key = nullptr);

// As ScaleDib over the source columns left .. right - 1 and the rows whose distance from the bottom
// row is lower .. upper - 1. A region of exactly the size is cropped.
DibPtr ScaleDibRegion(const Dib& src, int width, int height, int left, int lower, int right, int upper);

// The source rectangle resampled into the target rectangle of a 16-bit Dib, both clipped to their
// bitmaps with the mapping kept; equal sizes are a plain copy. False when nothing could be drawn.
bool StretchDibResampled(Dib& target, PixelBox to, const Dib& src, PixelBox from);

// 1- and 8-bit masks to an 8-bit Dib of the size with a triangle filter (a set bit is 255), over the
// region given as for ScaleDibRegion; a width or height of 0 in the region means the whole side.
// Null when the source already has the size or cannot be read so.
DibPtr ResampleGreyDib(const Dib& src, int width, int height, int left, int lower, int right, int upper);

}  // namespace kx
