/*
 * Feeds a strip's or tile's compressed bytes to its decoder from a 16384-byte buffer, reloaded
 * whenever it runs dry. Every reload seeks to the segment's own position first, so segments
 * sharing one stream can be read in turn. Begin sets that position and drops what was buffered.
 */
#include "image/codecs/tiff_segment.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "image/image_stream.h"

namespace kx {
namespace {

constexpr size_t kInputBytes = 16384;

constexpr std::array<uint8_t, 256> BitReversals() {
    std::array<uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        // Bit i moves to bit 7 - i, so 0x01 becomes 0x80.
        for (int i = 0; i < 8; ++i)
            r |= ((b >> i) & 1) << (7 - i);
        table[b] = uint8_t(r);
    }
    return table;
}
constexpr auto kBitReversals = BitReversals();

}  // namespace

SegmentInput::SegmentInput(ImageStream& stream, bool reverseBits) : stream_(stream), reverse_(reverseBits) {
    buffer_.resize(kInputBytes);
}

void SegmentInput::Begin(uint64_t offset) {
    position_ = offset;
    at_ = size_ = 0;
}

bool SegmentInput::Refill() {
    // Emptied first, so that a failed seek leaves no old bytes to hand out.
    at_ = size_ = 0;
    if (!stream_.SeekTo(position_)) return false;
    size_ = stream_.Read(buffer_.data(), buffer_.size());
    position_ += size_;
    if (reverse_)
        for (size_t i = 0; i < size_; ++i)
            buffer_[i] = kBitReversals[buffer_[i]];
    return size_ > 0;
}

size_t SegmentInput::Read(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        if (at_ == size_ && !Refill()) break;
        const size_t take = std::min(n - done, size_ - at_);
        std::memcpy(out + done, buffer_.data() + at_, take);
        at_ += take, done += take;
    }
    return done;
}

}  // namespace kx
