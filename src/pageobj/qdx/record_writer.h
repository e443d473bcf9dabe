// RecordWriter: builds the bytes of one page-container record in memory: little-endian values,
// chunks (a 24-bit length under an ASCII tag) and counts of a fixed width.
//
// A value that does not fit where it is stored (a chunk of 16 MB or more, a count above its field)
// marks the writer failed rather than writing a record that reads back as something else; callers
// test failed() once at the end.
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "base/allocator.h"

namespace kx {

inline constexpr uint32_t kMaxChunkLength = 0xFFFFFF;

class RecordWriter {
  public:
    template <std::integral Int>
    void Put(Int value) {
        StoreLittleEndian(Room(sizeof(Int)), value);
    }
    // Writes over bytes already written, `at` bytes from the start.
    template <std::integral Int>
    void PutAt(size_t at, Int value) {
        if (at > size_ || size_ - at < sizeof(Int)) return Fail();
        StoreLittleEndian(block_.get() + at, value);
    }
    // Drops what was written after the first `size` bytes.
    void Truncate(size_t size) { size_ = std::min(size, size_); }
    // Writes n as a count of type Int; fails when it does not fit.
    template <std::integral Int>
    void PutCount(size_t n) {
        if (n > size_t(std::numeric_limits<Int>::max())) failed_ = true;
        Put(static_cast<Int>(n));
    }
    // Fails unless the value fits the narrower type it is stored as.
    template <std::integral Narrow, std::integral Int>
    void PutNarrow(Int value) {
        if (!std::in_range<Narrow>(value)) failed_ = true;
        Put(static_cast<Narrow>(value));
    }
    void PutUnits(std::span<const char16_t> units) {
        uint8_t* at = Room(units.size() * sizeof(uint16_t));
        for (char16_t unit : units) {
            StoreLittleEndian(at, static_cast<uint16_t>(unit));
            at += sizeof(uint16_t);
        }
    }
    void PutBytes(std::span<const uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    }

    // A chunk is begun with a placeholder tag word and ended once its payload is written.
    size_t BeginChunk() {
        Put(uint32_t{0});
        return size_;
    }
    void EndChunk(size_t payloadStart, uint8_t tag) {
        const size_t length = size_ - payloadStart;
        if (length > kMaxChunkLength) failed_ = true;
        const uint32_t word = uint32_t(tag) << 24 | (uint32_t(length) & kMaxChunkLength);
        for (int i = 0; i < 4; ++i)
            block_.get()[payloadStart - 4 + i] = static_cast<uint8_t>(word >> (8 * i));
    }
    template <class Body>
    void Chunk(uint8_t tag, Body&& body) {
        const size_t start = BeginChunk();
        body();
        EndChunk(start, tag);
    }
    void EmptyChunk(uint8_t tag) { Put(uint32_t(tag) << 24); }

    void Fail() { failed_ = true; }
    bool failed() const { return failed_; }
    size_t size() const { return size_; }
    std::span<const uint8_t> bytes() const { return {block_.get(), size_}; }
    Vector<uint8_t> CopyBytes() const { return Vector<uint8_t>(block_.get(), block_.get() + size_); }

  private:
    // `count` bytes more at the end, to be written.
    uint8_t* Room(size_t count) {
        if (capacity_ - size_ < count) [[unlikely]]
            Grow(count);
        uint8_t* at = block_.get() + size_;
        size_ += count;
        return at;
    }
    // The block doubles, or takes what the next value needs.
    void Grow(size_t count);
    struct BlockFree {
        void operator()(uint8_t* block) const;
    };
    template <std::integral Int>
    static void StoreLittleEndian(uint8_t* at, Int value) {
        const auto v = static_cast<uint64_t>(static_cast<std::make_unsigned_t<Int>>(value));
        for (size_t i = 0; i < sizeof(Int); ++i)
            at[i] = static_cast<uint8_t>(v >> (8 * i));
    }

    static constexpr size_t kFirstCapacity = 256;
    std::unique_ptr<uint8_t, BlockFree> block_;  // of the engine heap; its first size_ bytes are written
    size_t capacity_ = 0;
    size_t size_ = 0;
    bool failed_ = false;
};

}  // namespace kx
