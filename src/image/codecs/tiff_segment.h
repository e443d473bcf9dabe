// The compressed bytes of one TIFF strip or tile, read through a buffer from the picture's stream.
// Several segments may be read side by side (one per plane), each from its own position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"

namespace kx {

class ImageStream;

class SegmentInput {
  public:
    // FillOrder 2 stores the first pixel in the least significant bit: such bytes are reversed here.
    SegmentInput(ImageStream& stream, bool reverseBits);

    bool valid() const { return !buffer_.empty(); }
    void Begin(uint64_t offset);
    // The next byte, or -1 at the end of the data.
    int Next() {
        if (at_ == size_ && !Refill()) return -1;
        return buffer_[at_++];
    }
    // Up to n bytes; fewer at the end of the data.
    size_t Read(uint8_t* out, size_t n);

  private:
    bool Refill();

    ImageStream& stream_;
    bool reverse_;
    Vector<uint8_t> buffer_;
    size_t at_ = 0, size_ = 0;
    uint64_t position_ = 0;
};

}  // namespace kx
