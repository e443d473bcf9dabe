// Reading the chunked payloads of the page container: a bounded reader per chunk, and reading
// fixed records field by field so that a shorter record from an older writer keeps the defaults
// of the fields it lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "base/byte_reader.h"

namespace kx {

template <class T>
T ReadValue(ByteReader& in) {
    if constexpr (sizeof(T) == 1)
        return static_cast<T>(in.u8());
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(in.u16());
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(in.u32());
    else
        return static_cast<T>(in.u64());
}

// Reads a field when the reader holds all of it, else leaves it as it is.
struct FieldReader {
    ByteReader& in;
    template <class T>
    void operator()(T& field) const {
        if (in.remaining() >= sizeof(T)) field = ReadValue<T>(in);
    }
};

struct Chunk {
    uint8_t tag = 0;
    ByteReader payload;  // its declared length
    // From the payload's start to the end of the enclosing record: older writers declared some
    // chunks shorter than what they hold.
    ByteReader extended;
};

// The next chunk; nothing when the tag word or the declared payload is cut off (then the reader
// is at its end).
inline std::optional<Chunk> NextChunk(ByteReader& in) {
    if (in.remaining() < 4) {
        in.skip(in.remaining());
        return std::nullopt;
    }
    const uint32_t word = in.u32();
    const uint32_t length = word & 0xFFFFFF;
    if (length > in.remaining()) {
        in.skip(in.remaining());
        return std::nullopt;
    }
    ByteReader extended = in;
    extended = extended.sub(extended.remaining());
    return Chunk{static_cast<uint8_t>(word >> 24), in.sub(length), extended};
}

}  // namespace kx
