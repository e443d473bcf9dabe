#include "image/codecs/gif_lzw.h"

#include "image/image_stream.h"

namespace kx {

bool GifSubBlocks::ReadDataBlock() {
    if (ended_) return false;
    const int count = in_.ReadU8();
    if (count <= 0) {
        ended_ = true;
        terminated_ = count == 0;
        return false;
    }
    fill_ = unsigned(in_.Read(block_.data(), size_t(count)));
    position_ = 0;
    if (fill_ < unsigned(count))
        ended_ = true;  // the stream ended inside the block: what it held is still data
    return fill_ > 0;
}

bool GifSubBlocks::SkipRest() {
    position_ = fill_ = 0;
    while (ReadDataBlock())
        position_ = fill_;
    return terminated_;
}

bool GifLzw::Start(int minimumCodeSize) {
    // The clear and end codes and one more must fit in 12 bits; encoders that start above the
    // palette's own size do so legally.
    constexpr int kLargestMinimumCodeSize = kMaxCodeBits - 1;
    if (minimumCodeSize < 1 || minimumCodeSize > kLargestMinimumCodeSize) return false;
    minimumCodeSize_ = minimumCodeSize;
    clearCode_ = 1 << minimumCodeSize;
    endCode_ = clearCode_ + 1;
    // Pixel indices are bytes: a literal beyond them names no colour of any table and reads as 0.
    constexpr int kIndexCount = 256;
    for (int code = 0; code < clearCode_; ++code) {
        prefix_[size_t(code)] = 0;
        suffix_[size_t(code)] = code < kIndexCount ? uint8_t(code) : 0;
    }
    ResetTable();
    stackTop_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
    ended_ = false;
    return true;
}

void GifLzw::ResetTable() {
    codeSize_ = minimumCodeSize_ + 1;
    codeLimit_ = 1 << codeSize_;
    nextCode_ = clearCode_ + 2;
    previousCode_ = -1;
}

int GifLzw::GetCode(GifSubBlocks& data) {
    while (bitCount_ < codeSize_) {
        const int byte = data.Next();
        if (byte < 0) return -1;
        bitBuffer_ |= uint32_t(byte) << bitCount_;
        bitCount_ += 8;
    }
    const int code = int(bitBuffer_ & ((1u << codeSize_) - 1));
    bitBuffer_ >>= codeSize_;
    bitCount_ -= codeSize_;
    return code;
}

int GifLzw::LzwReadByte(GifSubBlocks& data) {
    if (stackTop_ > 0) return stack_[size_t(--stackTop_)];
    if (ended_) return int(LzwResult::EndOfImage);
    int code = GetCode(data);
    while (code == clearCode_) {
        ResetTable();
        code = GetCode(data);
    }
    if (code < 0 || code == endCode_) {
        ended_ = true;
        return int(LzwResult::EndOfImage);
    }
    if (previousCode_ < 0) {
        // The first code after a clear names a colour of its own.
        if (code >= clearCode_) return int(LzwResult::Corrupt);
        previousCode_ = code;
        firstByte_ = suffix_[size_t(code)];
        return firstByte_;
    }
    const int incoming = code;
    if (code > nextCode_ || (code == nextCode_ && nextCode_ >= kTableSize)) return int(LzwResult::Corrupt);
    if (code == nextCode_) {
        // The string of the previous code and its own first byte, not yet in the table.
        stack_[size_t(stackTop_++)] = firstByte_;
        code = previousCode_;
    }
    while (code >= clearCode_) {
        if (stackTop_ >= kTableSize) return int(LzwResult::Corrupt);
        stack_[size_t(stackTop_++)] = suffix_[size_t(code)];
        code = prefix_[size_t(code)];
    }
    firstByte_ = suffix_[size_t(code)];
    stack_[size_t(stackTop_++)] = firstByte_;
    if (nextCode_ < kTableSize) {
        prefix_[size_t(nextCode_)] = uint16_t(previousCode_);
        suffix_[size_t(nextCode_)] = firstByte_;
        if (++nextCode_ >= codeLimit_ && codeSize_ < kMaxCodeBits) {
            ++codeSize_;
            codeLimit_ <<= 1;
        }
    }
    previousCode_ = incoming;
    return stack_[size_t(--stackTop_)];
}

}  // namespace kx
