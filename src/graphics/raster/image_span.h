// ImageSpanGenerator: the colours of a source bitmap along each span of a rasterised shape, for
// bitmap drawing and for picture and tiled-picture fills. The source is read through the inverse
// of the drawing's matrix: tiled (every position wrapped into the source) or clipped (positions
// outside the source are transparent). Axis-aligned drawings sample rows directly; turned ones
// sample the nearest pixel through the full matrix; shrinking drawings may average the source
// area under each target pixel.
#pragma once

#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cstdint>

#include "base/allocator.h"
#include "graphics/pixel_buffer.h"
#include "graphics/raster/pixel_ops.h"

namespace kx {

enum class ImageWrap : uint8_t { Repeat, Clip };

// Where a source position is read. The repeating accessor wraps it into the source, so that the
// source tiles; the clipped one reads only positions inside the source, and answers false for the
// others, which stay transparent.
struct RepeatingImageAccessor {
    static bool Locate(const PixelBuffer& source, int32_t& column, int32_t& row);
};
struct ClippedImageAccessor {
    static bool Locate(const PixelBuffer& source, int32_t& column, int32_t& row);
};

// One entry per source pixel: the part of it that belongs to the current target pixel and the part
// that spills into the next, in 1/4096 of a target pixel; a spill of -1 marks a source pixel that
// ends exactly on a target boundary.
struct ReductionShare {
    int32_t share, spill;
};
using ReductionTable = Vector<ReductionShare>;
// The table for n source pixels onto m < n target pixels (empty otherwise).
ReductionTable BuildReductionTable(int32_t n, int32_t m);

class ImageSpanGenerator {
  public:
    ImageSpanGenerator(const PixelBuffer& source, ImageWrap wrap);
    ImageSpanGenerator(const ImageSpanGenerator&) = delete;
    ImageSpanGenerator& operator=(const ImageSpanGenerator&) = delete;

    // Target pixels to source positions.
    agg::trans_affine inverse;
    bool rotated = false;               // not axis-aligned: nearest sampling through the matrix
    bool mirrorX = false;               // sample rows right to left
    double scaleX = 1.0, scaleY = 1.0;  // used when no destination width is set
    uint8_t alpha = 255;
    // A 16-bit mask bitmap the size of the source (rows of width x 2 bytes): 0 hides, 0xFFFF shows,
    // other values tint. The key is then not used.
    const uint16_t* maskPixels = nullptr;

    // The destination box in target pixels; builds the averaging tables of a shrinking drawing
    // unless it is turned or masked.
    void SetDestination(int32_t x, int32_t y, int32_t width, int32_t height);

    // Fills `length` colours for the span at (x, y); false when the source cannot be read.
    bool operator()(SpanColor* out, int x, int y, int length);

  private:
    bool readable() const;
    SpanColor Read(int32_t column, int32_t row) const;
    // The destination width: the box's, else the source's scaled.
    int32_t ScaledSize() const;
    bool Locate(int32_t& column, int32_t& row) const;
    // Clears a span whose source row lies outside a clipped source; false when the row is inside.
    bool ClearOutside(SpanColor* out, int32_t row, int length) const;
    bool SampleTransformed(SpanColor* out, int x, int y, int length);
    bool SampleScaled(SpanColor* out, int x, int y, int length);
    bool SampleRow(SpanColor* out, int x, int y, int length);
    bool EmitAveraged(SpanColor* out, int x, int y, int length);
    bool AccumulateRows(int32_t targetRow);
    // The first source row that begins in a target row of a vertical reduction.
    size_t FindTableRow(int32_t targetRow) const;

    PixelBuffer source_;
    ImageWrap wrap_;
    agg::span_interpolator_linear<> interpolator_;
    int32_t destX_ = 0, destY_ = 0, destWidth_ = 0, destHeight_ = 0;
    ReductionTable xTable_, yTable_;
    // Sums of red, green, blue and key share per target column, for the current and next rows.
    Vector<uint64_t> current_;
    int32_t cachedRow_ = -1;
    Vector<int32_t> rowStarts_;  // first source row of each target row
};

}  // namespace kx
