/*
 * Expands LZW data row by row. DecodeRow reads codes of 9 to 12 bits, looks each up as a string
 * stored as a chain of prefix entries, and makes new entries from the previous string and the
 * first byte of the current one. A string may run past the end of a row, so its tail waits in
 * pending_ for the next call. The first code read settles the bit order, and Restart must precede
 * each further strip so that this choice, the table and the tail start afresh.
 */
#include "image/codecs/tiff_lzw.h"

#include <algorithm>
#include <cstring>

#include "image/codecs/tiff_segment.h"

namespace kx {
namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr uint16_t kFirstFree = 258;
constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 12;
constexpr size_t kTableSize = 1 << kMaxWidth;
constexpr int kNoCode = -1;

}  // namespace

LzwDecoder::LzwDecoder(SegmentInput& input) : input_(input) {
    table_.resize(kTableSize);
    pending_.resize(kTableSize);
    // Single bytes are entered once; ResetTable can leave them alone because new entries start at
    // 258.
    for (uint16_t i = 0; i < 256; ++i)
        table_[i] = {0, 1, uint8_t(i), uint8_t(i)};
    Restart();
}

void LzwDecoder::Restart() {
    bits_ = 0, count_ = 0, ended_ = false;
    formKnown_ = false, oldForm_ = false;
    pendingAt_ = pending_.size();
    ResetTable();
}

void LzwDecoder::ResetTable() {
    // Old entries stay in table_, but DecodeRow refuses codes above next_, so each is overwritten
    // before it can be used again.
    next_ = kFirstFree;
    width_ = kMinWidth;
    previous_ = kNoCode;
}

void LzwDecoder::DetectForm() {
    formKnown_ = true;
    const int first = input_.Next();
    if (first < 0) return;
    const int second = input_.Next();
    // Every strip opens with the clear code, 256: written from the low bit it is a zero byte and
    // then a byte with its low bit set, which the high-bit-first form never starts with.
    oldForm_ = first == 0 && second >= 0 && (second & 1) != 0;
    if (oldForm_) {
        bits_ = uint32_t(second) << 8, count_ = 16;
        return;
    }
    bits_ = uint32_t(first), count_ = 8;
    if (second >= 0) bits_ = bits_ << 8 | uint32_t(second), count_ = 16;
}

// Input that runs out reads as the end code. The old form takes codes from the low end of bits_
// and adds bytes above; the current form adds bytes below and takes codes from the top of the
// unread bits.
int LzwDecoder::ReadCode() {
    if (!formKnown_) DetectForm();
    const uint32_t mask = (1u << width_) - 1;
    if (oldForm_) {
        while (count_ < width_) {
            const int byte = input_.Next();
            if (byte < 0) return kEndCode;
            bits_ |= uint32_t(byte) << count_;
            count_ += 8;
        }
        const int code = int(bits_ & mask);
        bits_ >>= width_;
        count_ -= width_;
        return code;
    }
    while (count_ < width_) {
        const int byte = input_.Next();
        if (byte < 0) return kEndCode;
        bits_ = bits_ << 8 | uint32_t(byte);
        count_ += 8;
    }
    count_ -= width_;
    return int((bits_ >> count_) & mask);
}

// Follows the prefixes from the last byte to the first, so it writes backwards; out needs room for
// the full length of the string.
void LzwDecoder::Expand(uint16_t code, uint8_t* out) const {
    for (size_t i = table_[code].length; i-- > 0;) {
        out[i] = table_[code].suffix;
        code = table_[code].prefix;
    }
}

bool LzwDecoder::DecodeRow(uint8_t* out, size_t n) {
    size_t done = 0;
    if (pendingAt_ < pending_.size()) {
        const size_t take = std::min(n, pending_.size() - pendingAt_);
        std::memcpy(out, pending_.data() + pendingAt_, take);
        pendingAt_ += take, done = take;
    }
    while (done < n) {
        if (ended_) return false;
        int code = ReadCode();
        if (code == kClearCode) {
            ResetTable();
            continue;
        }
        if (code == kEndCode) {
            ended_ = true;
            return false;
        }
        // A code may at most name the entry about to be made, and only when a previous string
        // exists to build it from.
        if (code > next_ || (code == next_ && previous_ == kNoCode)) return false;
        if (previous_ != kNoCode && next_ < kTableSize) {
            // The new entry: the previous string and the first byte of this one (of itself when
            // the code is the entry being made).
            const Entry& prefix = table_[size_t(previous_)];
            // With codes 65 and 258 after a clear, 258 is made here from 65 and its own first
            // byte: two bytes of 65.
            const uint8_t first = code == next_ ? prefix.first : table_[size_t(code)].first;
            table_[next_] = {uint16_t(previous_), uint16_t(prefix.length + 1), first, prefix.first};
            ++next_;
            // The current form widens one code before the table needs it, the old one when it does.
            const unsigned early = oldForm_ ? 0 : 1;
            // Nine bits become ten when next_ reaches 511 in the current form, and 512 in the old
            // one.
            if (next_ + early >= (1u << width_) && width_ < kMaxWidth) ++width_;
        }
        previous_ = code;
        const size_t length = table_[size_t(code)].length;
        if (length <= n - done) {
            Expand(uint16_t(code), out + done);
            done += length;
            continue;
        }
        // The string goes at the very end of pending_. With length 10 and 4 bytes left in the row,
        // it fills 4086 to 4095, four bytes are copied, and pendingAt_ becomes 4090.
        Expand(uint16_t(code), pending_.data() + pending_.size() - length);
        const size_t take = n - done;
        std::memcpy(out + done, pending_.data() + pending_.size() - length, take);
        pendingAt_ = pending_.size() - length + take;
        done = n;
    }
    return true;
}

}  // namespace kx
