// CCITT bilevel coding in TIFF: modified Huffman rows, Group 3 one-dimensional rows (ITU-T T.4) and
// Group 4 rows (ITU-T T.6). Rows come out as the file's bits: white runs 0, black runs 1, most
// significant bit first.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "image/codecs/tiff_directory.h"

namespace kx {

class SegmentInput;

class FaxDecoder {
  public:
    FaxDecoder(SegmentInput& input, uint32_t width, TiffCompression coding);

    // A new strip or tile: the bit buffer is emptied and the reference line is white.
    void Restart();
    // One row of (width + 7) / 8 bytes; false for a code that T.4 and T.6 do not define.
    bool DecodeRow(uint8_t* row);

  private:
    uint32_t Peek(int n);
    void Consume(int n) { count_ -= n; }
    void DropToByte() { count_ -= count_ % 8; }
    // A white or black run: makeup codes and one terminating code; -1 when invalid.
    int64_t ReadRunLength(bool black);
    bool DecodeG3Row();
    bool DecodeG4Row();
    void SkipEndOfLine();
    void PaintRow(uint8_t* row) const;

    SegmentInput& input_;
    uint32_t width_;
    TiffCompression coding_;
    uint64_t bits_ = 0;
    int count_ = 0;
    bool ended_ = false;          // end of facsimile block: the remaining rows are white
    Vector<uint32_t> reference_;  // changing elements of the previous row, ending width, width
    Vector<uint32_t> changes_;    // changing elements of the row being decoded
};

}  // namespace kx
