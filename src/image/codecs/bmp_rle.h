// The run-length codings of BMP pictures (RLE8 and RLE4), decoded into a Dib row by row.
//
// Rows are filled from the bottom of the bitmap upward. Every run, delta and absolute block is kept
// inside the bitmap, decoding stops when the data ends, and pixels the data never reaches are
// index 0. Data that ends before its end-of-bitmap code, or runs past the end of a row, is damaged:
// the rows decoded until then stand.
#pragma once

#include "graphics/bitmap/dib.h"

namespace kx {

class ImageStream;
class ScanlineSink;

enum class RleCoding { Rle8, Rle4 };

struct RleTarget {
    Dib& dib;                      // at the source's depth, or RGB565 when reduced through the sink
    ScanlineSink* sink = nullptr;  // set when the picture is reduced
    int sourceWidth = 0;
    int sourceHeight = 0;
    int boxHeight = 1;
};

enum class RleOutcome { Whole, Damaged, NoMemory };

// NoMemory when its buffers cannot be had.
RleOutcome DecodeRle(ImageStream& in, const RleTarget& target, RleCoding coding);

}  // namespace kx
