// The Clx: the grpprls that pieces may name (Prcs) and the piece table, which maps the document's CPs
// to the bytes of its text in "WordDocument", 8-bit or 16-bit piece by piece.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/file/fib.h"

namespace kx {

struct Pcd {
    bool fNoParaLast = false;
    uint32_t fc = 0;  // FcCompressed as stored: bit 30 marks 8-bit text
    uint16_t prm = 0;

    bool compressed() const { return (fc & kCompressedBit) != 0; }
    // Where the piece's text starts in "WordDocument".
    uint32_t textOffset() const { return compressed() ? (fc & ~kCompressedBit) / 2 : fc; }
    // The FC that the bin tables use for the piece's first character.
    uint32_t startFc() const { return compressed() ? (fc & ~kCompressedBit) / 2 : fc; }
    size_t bytesPerChar() const { return compressed() ? 1 : 2; }

    // A Prm1 (bit 0 set) names a Prc by igrpprl; a Prm0 holds one sprm's isprm and value.
    bool prmIsComplex() const { return (prm & 1) != 0; }
    uint16_t igrpprl() const { return prm >> 1; }
    uint8_t isprm() const { return (prm >> 1) & 0x7F; }
    uint8_t prmValue() const { return static_cast<uint8_t>(prm >> 8); }

    static constexpr uint32_t kCompressedBit = 1u << 30;
};

struct PieceTable {
    Vector<std::span<const uint8_t>> prcs;  // each Prc's grpprl, in the table stream's buffer
    Vector<uint32_t> cps;                   // count + 1 values
    Vector<Pcd> pieces;

    // The grpprl a Prm1 names, or an empty span when its index lies beyond the Prcs.
    std::span<const uint8_t> prcGrpprl(uint16_t igrpprl) const {
        return igrpprl < prcs.size() ? prcs[igrpprl] : std::span<const uint8_t>{};
    }
};

// Reads the Clx at its pair; nothing when it is malformed (a negative grpprl length, a piece table
// that does not fit, fewer than the 4 bytes of its first CP).
std::optional<PieceTable> ReadClx(std::span<const uint8_t> table, FcLcb pair);

}  // namespace kx
