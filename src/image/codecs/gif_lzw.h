// The LZW decompressor of GIF image data: variable-length codes of up to 12 bits, least significant
// bit first, read from the image's data sub-blocks.
//
// Its tables live in the object, which callers keep on the heap. Hostile data cannot make it write
// outside them: a minimum code size outside 1..11, a chain longer than the table, or a first code
// that names no colour is corruption, reported as LzwResult::Corrupt.
#pragma once

#include <array>
#include <cstdint>

#include "base/allocator.h"

namespace kx {

class ImageStream;

// Bytes of a GIF's data sub-blocks, up to the zero-length block that ends them.
class GifSubBlocks {
  public:
    explicit GifSubBlocks(ImageStream& in) : in_(in) {}
    // The next data byte, or -1 when the sub-blocks (or the stream) have ended.
    int Next() {
        if (position_ == fill_ && !ReadDataBlock()) return -1;
        return block_[position_++];
    }
    // Reads and discards the rest of the sub-blocks (an image's without decompressing them); false
    // when the stream ends before the zero-length block.
    bool SkipRest();

  private:
    bool ReadDataBlock();

    ImageStream& in_;
    std::array<uint8_t, 255> block_{};
    unsigned position_ = 0, fill_ = 0;
    bool ended_ = false;
    bool terminated_ = false;  // the zero-length block was read
};

enum class LzwResult : int { EndOfImage = -1, Corrupt = -2 };

class GifLzw : public HeapObject {
  public:
    static constexpr int kMaxCodeBits = 12;
    static constexpr int kTableSize = 1 << kMaxCodeBits;

    // False for a minimum code size outside 1..11.
    bool Start(int minimumCodeSize);
    // The next pixel index (0..255), or a negative LzwResult. After the end code or the end of the
    // data every call returns EndOfImage.
    int LzwReadByte(GifSubBlocks& data);

  private:
    void ResetTable();
    int GetCode(GifSubBlocks& data);

    std::array<uint16_t, kTableSize> prefix_{};
    std::array<uint8_t, kTableSize> suffix_{};
    std::array<uint8_t, kTableSize + 1> stack_{};
    int stackTop_ = 0;
    int minimumCodeSize_ = 0;
    int codeSize_ = 0;
    int clearCode_ = 0, endCode_ = 0;
    int nextCode_ = 0, codeLimit_ = 0;
    int previousCode_ = -1;
    uint8_t firstByte_ = 0;
    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    bool ended_ = false;
};

}  // namespace kx
