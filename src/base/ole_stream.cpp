/*
 * Turns a stream position into reads of the owning file: Read finds the extent under the position,
 * asks the OleFile for the bytes there, and goes on until the request is met or the stream ends.
 * The typed readers are built on Read, so they share its position and its short-read report.
 * Errors are kept in the owner, so one stream's failure also shows through its siblings.
 */
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "base/ole_file.h"

namespace kx {

OleStream::OleStream(OleFile& owner, const OleDirEntry& entry, Vector<OleExtent> extents)
    : owner_(owner), extents_(std::move(extents)), type_(entry.type), size_(entry.size) {
    // Only the low byte of each 16-bit unit is kept, up to the first 0 or 32 units, so characters
    // above 0xFF do not survive.
    const size_t units = std::min<size_t>(entry.nameLength / 2, name_.size());
    while (nameLength_ < units && entry.name[nameLength_] != 0) {
        name_[nameLength_] = static_cast<char>(entry.name[nameLength_] & 0xFF);
        ++nameLength_;
    }
    if (!extents_.empty()) length_ = extents_.back().streamOffset + extents_.back().length;
}

// The extent that holds `position` (which is below length_). Sequential reads stay in the current
// extent or step to the next one; a seek elsewhere searches.
size_t OleStream::LocateExtent(uint32_t position) {
    const auto holds = [&](size_t i) {
        return i < extents_.size() && position >= extents_[i].streamOffset &&
               position - extents_[i].streamOffset < extents_[i].length;
    };
    if (holds(extentIndex_)) return extentIndex_;
    if (holds(extentIndex_ + 1)) return ++extentIndex_;
    // Finds the first extent that starts after the position and steps back one: with starts 0, 512
    // and 1536, position 600 gives 2 - 1 = 1.
    const auto after = std::ranges::upper_bound(extents_, position, {}, &OleExtent::streamOffset);
    extentIndex_ = static_cast<size_t>(after - extents_.begin()) - 1;
    return extentIndex_;
}

size_t OleStream::Read(void* buffer, size_t n) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < n && position_ < length_) {
        const OleExtent& extent = extents_[LocateExtent(position_)];
        const uint32_t within = position_ - extent.streamOffset;
        const size_t piece = std::min<size_t>(n - done, extent.length - within);
        const size_t got = owner_.ReadAt(extent.fileOffset + within, out + done, piece);
        done += got;
        position_ += static_cast<uint32_t>(got);
        if (got < piece) break;
    }
    if (done < n) owner_.error_ = OleError::ShortRead;
    return done;
}

template <class Int>
Int OleStream::ReadLittleEndian() {
    uint8_t bytes[sizeof(Int)];
    // A short read still uses up the bytes it got, although the value is 0.
    if (Read(bytes, sizeof bytes) != sizeof bytes) return 0;
    std::make_unsigned_t<Int> value = 0;
    // Starts at the last byte, the most significant: 34 12 gives 0x12, then 0x1234.
    for (size_t i = sizeof bytes; i-- > 0;)
        value = static_cast<decltype(value)>(value << 8 | bytes[i]);
    return static_cast<Int>(value);
}

OleStream& OleStream::ReadU8(uint8_t& value) {
    value = ReadLittleEndian<uint8_t>();
    return *this;
}

OleStream& OleStream::ReadU16(uint16_t& value) {
    value = ReadLittleEndian<uint16_t>();
    return *this;
}

OleStream& OleStream::ReadS16(int16_t& value) {
    value = ReadLittleEndian<int16_t>();
    return *this;
}

OleStream& OleStream::ReadU32(uint32_t& value) {
    value = ReadLittleEndian<uint32_t>();
    return *this;
}

OleStream& OleStream::ReadS32(int32_t& value) {
    value = ReadLittleEndian<int32_t>();
    return *this;
}

OleStream& OleStream::ReadChar(char16_t& unit) {
    unit = ReadLittleEndian<uint16_t>();
    return *this;
}

void OleStream::Seek(uint32_t offset) {
    position_ = std::min(offset, length_);
}

void OleStream::Skip(int64_t delta) {
    const int64_t position = position_;
    // Clamping the delta rather than the sum keeps huge deltas from overflowing: at 10 of 100, -25
    // becomes -10 and 500 becomes 90.
    position_ = static_cast<uint32_t>(position + std::clamp<int64_t>(delta, -position, length_ - position));
}

OleError OleStream::TakeError() {
    return owner_.TakeError();
}

}  // namespace kx
