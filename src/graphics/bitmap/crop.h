// Crops, and the conversions of 1-bit Dibs that go with them.
//
// Crops return a new Dib, or null when the caller should keep its source: nothing is cut, the depth
// is not one the crop takes, or the new bitmap cannot be made. A crop reads only inside its source;
// parts of the new bitmap that the source does not cover hold the background (16 bits) or index 0.
#pragma once

#include <cstdint>

#include "graphics/bitmap/dib.h"

namespace kx {

// The share of the picture cut from each edge. Negative shares widen the picture instead.
struct CropFractions {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct DibSize {
    int width = 0, height = 0;
};

// The pixels {left, top} .. {right, bottom} (exclusive) of the source, at its depth.
DibPtr CropDibRect(const Dib& src, int left, int top, int right, int bottom);

// An 8-bit mask cut by fractions; its colour table is left clear (the bytes are alpha values).
DibPtr CropDib8ByFractions(const Dib& src, const CropFractions& crop);

// A picture cut by fractions. For 16-bit pictures the background of widened edges is the colour
// that *key holds (white without a key pointer; kNoColor paints white too), and a key that was not
// a colour is replaced by the background so that the caller's key names it.
DibPtr CropDibByFractions(const Dib& src, const CropFractions& crop, uint32_t* key);

// The size unchanged when its area fits the box's area, else brought to the box width keeping
// its aspect ratio.
DibSize FitSizeKeepingAspect(DibSize size, DibSize box);

// A 1-bit Dib at depth 4, 8 or 16 (0 means 16). At 16 bits, a palette-index key in *key makes that
// entry the transparent key colour and *key becomes kTransparentKeyColor.
DibPtr ConvertMonoDib(const Dib& src, uint32_t* key, int depth);

}  // namespace kx
