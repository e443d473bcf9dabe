// The reduction of a stencil mask to the device pixels it covers, for a mask shown without
// rotation or skew: a box filter over 1-bit rows gives 8-bit coverage, so that a large scanned
// glyph or logo costs the bytes of its device box, however many samples it has.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>

namespace kx {

// Where the reduced mask lies on the device, from the matrix that maps the image's unit square
// there (no rotation: xy and yx are 0). Column 0 of the mask holds the image's first column and
// row 0 its first row, wherever a mirrored matrix puts them.
struct StencilPlacement {
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // first and last device column; near and far row edges
    int width = 0, height = 0;           // device pixels of the reduced mask
    int headRows = 0, tailRows = 0;      // blank source rows that keep the aspect at the edges
    // The device matrix under which mask pixel (u, v) is painted.
    cairo_matrix_t toDevice() const;
    bool mirroredX = false, flippedY = false;
};

StencilPlacement PlaceStencil(const cairo_matrix_t& m, int sourceWidth, int sourceHeight);

// Reads source rows (0xFF where painted, 0 elsewhere, `sourceWidth` bytes each) and writes the
// placement's width x height coverage bytes at `stride`; each target byte averages its box of
// source samples, pad rows counting as blank. `readRow(y)` gives row y of the image, in
// order, or null when it fails (that row and the rest are blank); `tick()` false stops early.
class StencilReducer {
  public:
    StencilReducer(const StencilPlacement& placement, int sourceWidth, int sourceHeight)
        : place_(placement), sourceWidth_(sourceWidth), sourceHeight_(sourceHeight) {}

    // The source rows that one target row averages at most: `work` holds that many rows of
    // sourceWidth bytes, and `slots` that many pointers.
    int workRows() const;

    template <class ReadRow, class Tick>
    bool reduce(std::span<uint8_t> work, std::span<const uint8_t*> slots, uint8_t* out, int stride,
                ReadRow&& readRow, Tick&& tick);

  private:
    void sumRow(std::span<const uint8_t* const> rows, uint8_t* out) const;

    StencilPlacement place_;
    int sourceWidth_, sourceHeight_;
};

}  // namespace kx

#include "pdf/stencil_reduction_inl.h"
