// A picture scaled into a box of a 16-bit target, drawn only where the box meets a clip rectangle.
//
// Only the visible part is resampled: the clip is mapped back into the source and that part alone is
// scaled to the size it covers, through an optional alpha (8-bit) or stencil (1-bit) mask of the
// source's size.
#pragma once

#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/resample.h"

namespace kx {

void StretchBlitDibClipped(PixelBox clip, Dib& dst, PixelBox box, const Dib& src, const Dib* mask = nullptr);

// The source rectangle `from` stretched onto the rectangle `to` of a 16-bit target, both clipped to
// their bitmaps with the mapping kept: each target pixel takes the source pixel under its centre, so
// equal sizes copy pixel for pixel. Sources of 1, 4, 8 or 16 bits. The screen's copies use it, where
// a resampler's averaging would cost more than the picture gains. False when nothing was drawn.
bool BlitDibScaled(Dib& target, PixelBox to, const Dib& source, PixelBox from);

// A new 16-bit Dib of the size from the one an owner holds, which stays as it is; null when the owner
// is empty or ScaleDib fails.
inline DibPtr ScaleDibHandle(const DibPtr& owner, int width, int height) {
    return owner ? ScaleDib(*owner, width, height) : nullptr;
}

}  // namespace kx
