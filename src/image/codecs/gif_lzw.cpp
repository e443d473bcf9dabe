#include "image/codecs/gif_lzw.h"

#include "image/image_stream.h"

namespace kx {

bool GifSubBlocks::NextBlock() {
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
    while (NextBlock())
        position_ = fill_;
    return terminated_;
}

bool GifLzw::Start(int minimumCodeSize) {
    constexpr int kLargestMinimumCodeSize = 8;  // pixel indices are bytes
    if (minimumCodeSize < 1 || minimumCodeSize > kLargestMinimumCodeSize) return false;
    minimumCodeSize_ = minimumCodeSize;
    clearCode_ = 1 << minimumCodeSize;
    endCode_ = clearCode_ + 1;
    for (int code = 0; code < clearCode_; ++code) {
        prefix_[size_t(code)] = 0;
        suffix_[size_t(code)] = uint8_t(code);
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

int GifLzw::ReadCode(GifSubBlocks& data) {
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

int GifLzw::Next(GifSubBlocks& data) {
    if (stackTop_ > 0) return stack_[size_t(--stackTop_)];
    if (ended_) return int(LzwResult::EndOfImage);
    int code = ReadCode(data);
    while (code == clearCode_) {
        ResetTable();
        code = ReadCode(data);
    }
    if (code < 0 || code == endCode_) {
        ended_ = true;
        return int(LzwResult::EndOfImage);
    }
    if (previousCode_ < 0) {
        // The first code after a clear names a colour of its own.
        if (code >= clearCode_) return int(LzwResult::Corrupt);
        previousCode_ = code;
        firstByte_ = uint8_t(code);
        return code;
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
    firstByte_ = uint8_t(code);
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
