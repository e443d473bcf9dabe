// The document properties (Dop): the Word 97 block of 500 bytes and, when the file has it, the
// 108 bytes that Word 2000 added. The fields the reader uses are named; the rest stay in the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "doc/file/fib.h"

namespace kx {

inline constexpr size_t kDop97Bytes = 500;
inline constexpr size_t kDop2000Bytes = 608;

struct Dop {
    std::array<uint8_t, kDop2000Bytes> bytes{};  // missing bytes read as 0
    bool hasWord2000Block = false;

    bool facingPages() const { return bytes[0] & 1; }
    bool protectionEnabled() const { return bytes[7] >> 1 & 1; }
    uint16_t dxaTab() const { return U16(10); }
    // How footnotes are numbered (rncFtn): on through the document, from 1 in each section, or from 1
    // on each page.
    uint8_t rncFtn() const { return static_cast<uint8_t>(U16(2) & 3); }
    uint16_t nfcFtnRef() const { return U16(492); }
    uint16_t nfcEdnRef() const { return U16(494); }
    // The Word 2000 block's read-only flag (bit 0 of byte 594).
    bool word2000ReadOnly() const { return hasWord2000Block && (bytes[594] & 1); }
    // The two layout flags the builder takes from byte 512: bit 3 and bit 2. A Word 97 Dop sets
    // the second.
    bool layoutFlag1() const { return !hasWord2000Block || (bytes[512] >> 3 & 1); }
    bool layoutFlag2() const { return !hasWord2000Block || (bytes[512] >> 2 & 1); }

    uint16_t U16(size_t at) const { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
};

// Nothing when the file has no Dop or its place lies outside the table stream.
std::optional<Dop> ReadDop(std::span<const uint8_t> table, FcLcb pair);

}  // namespace kx
