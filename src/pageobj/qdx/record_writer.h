// RecordWriter: builds the bytes of one page-container record in memory: little-endian values,
// chunks (a 24-bit length under an ASCII tag) and counts of a fixed width.
//
// A value that does not fit where it is stored (a chunk of 16 MB or more, a count above its field)
// marks the writer failed rather than writing a record that reads back as something else; callers
// test failed() once at the end.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "base/allocator.h"

namespace kx {

inline constexpr uint32_t kMaxChunkLength = 0xFFFFFF;

class RecordWriter {
  public:
    template <std::integral Int>
    void Put(Int value) {
        const auto v = static_cast<uint64_t>(static_cast<std::make_unsigned_t<Int>>(value));
        for (size_t i = 0; i < sizeof(Int); ++i)
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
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
        for (char16_t unit : units)
            Put(static_cast<uint16_t>(unit));
    }
    void PutBytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    // A chunk is begun with a placeholder tag word and ended once its payload is written.
    size_t BeginChunk() {
        Put(uint32_t{0});
        return bytes_.size();
    }
    void EndChunk(size_t payloadStart, uint8_t tag) {
        const size_t length = bytes_.size() - payloadStart;
        if (length > kMaxChunkLength) failed_ = true;
        const uint32_t word = uint32_t(tag) << 24 | (uint32_t(length) & kMaxChunkLength);
        for (int i = 0; i < 4; ++i)
            bytes_[payloadStart - 4 + i] = static_cast<uint8_t>(word >> (8 * i));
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
    size_t size() const { return bytes_.size(); }
    std::span<const uint8_t> bytes() const { return bytes_; }
    Vector<uint8_t>& buffer() { return bytes_; }

  private:
    Vector<uint8_t> bytes_;
    bool failed_ = false;
};

}  // namespace kx
