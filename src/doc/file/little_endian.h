// The integer reader of the .doc structures: fields lie at any byte offset, so they are read byte by
// byte, least significant first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

// The u32 at `offset`; the caller has checked that four bytes are there.
inline uint32_t ReadLE32(std::span<const uint8_t> bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace kx
