// ByteReader: the bounded cursor through which every reader takes its input.
//
// It reads little-endian (and, where named, big-endian) integers from a span it does not own. A read,
// skip or seek that would pass the end reads nothing, leaves the cursor at the end, answers 0 (or an
// empty span) and sets failed(), which stays set. So a parser may read a whole record and test
// failed() once, and no call ever touches a byte outside the span.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kx {

class ByteReader {
  public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : data_(data.data()), size_(data.size()) {}

    uint8_t u8() { return Read<uint8_t, std::endian::little>(); }
    uint16_t u16() { return Read<uint16_t, std::endian::little>(); }
    uint32_t u32() { return Read<uint32_t, std::endian::little>(); }
    uint64_t u64() { return Read<uint64_t, std::endian::little>(); }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    uint16_t u16be() { return Read<uint16_t, std::endian::big>(); }
    uint32_t u32be() { return Read<uint32_t, std::endian::big>(); }

    // The next n bytes, or an empty span when fewer remain.
    std::span<const uint8_t> bytes(size_t n) {
        if (!Take(n)) return {};
        return {data_ + position_ - n, n};
    }

    void skip(size_t n) { Take(n); }

    // Moves to an absolute offset; the end itself is a valid position.
    void seek(size_t position) {
        if (position > size_) return Fail();
        position_ = position;
    }

    // A reader over the next n bytes, which this one steps past. When fewer remain both fail.
    ByteReader sub(size_t n) {
        ByteReader view;
        if (Take(n))
            view = ByteReader({data_ + position_ - n, n});
        else
            view.failed_ = true;
        return view;
    }

    size_t position() const { return position_; }
    size_t remaining() const { return size_ - position_; }
    size_t size() const { return size_; }
    bool failed() const { return failed_; }

  private:
    bool Take(size_t n) {
        if (n > remaining()) {
            Fail();
            return false;
        }
        position_ += n;
        return true;
    }

    void Fail() {
        failed_ = true;
        position_ = size_;
    }

    template <class Uint, std::endian order>
    Uint Read() {
        if (!Take(sizeof(Uint))) return 0;
        Uint value;
        std::memcpy(&value, data_ + position_ - sizeof(Uint), sizeof(Uint));
        if constexpr (sizeof(Uint) > 1 && order != std::endian::native) value = ByteSwap(value);
        return value;
    }

    template <class Uint>
    static Uint ByteSwap(Uint value) {
        if constexpr (sizeof(Uint) == 2) return __builtin_bswap16(value);
        if constexpr (sizeof(Uint) == 4) return __builtin_bswap32(value);
        if constexpr (sizeof(Uint) == 8) return __builtin_bswap64(value);
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace kx
