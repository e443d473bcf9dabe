// OfficeArt record headers and the record types the .doc reader walks (MS-ODRAW).
#pragma once

#include <cstdint>
#include <optional>

#include "base/byte_reader.h"

namespace kx {

enum class OfficeArtType : uint16_t {
    DggContainer = 0xF000,
    BStoreContainer = 0xF001,
    DgContainer = 0xF002,
    SpgrContainer = 0xF003,
    SpContainer = 0xF004,
    SolverContainer = 0xF005,
    Dgg = 0xF006,
    Bse = 0xF007,
    Dg = 0xF008,
    Spgr = 0xF009,
    Sp = 0xF00A,
    Opt = 0xF00B,
    ClientTextbox = 0xF00D,
    ChildAnchor = 0xF00F,
    ClientAnchor = 0xF010,
    ClientData = 0xF011,
    FirstBlip = 0xF018,
    LastBlip = 0xF117,
    SecondaryOpt = 0xF121,
    TertiaryOpt = 0xF122,
};

inline constexpr size_t kOfficeArtHeaderBytes = 8;

struct OfficeArtHeader {
    uint16_t verInstance = 0;
    OfficeArtType type{};
    uint32_t length = 0;

    uint8_t version() const { return verInstance & 0xF; }
    uint16_t instance() const { return verInstance >> 4; }
    bool is(OfficeArtType t) const { return type == t; }
};

// The next header, or nothing when it or the record it announces does not fit in what is left.
inline std::optional<OfficeArtHeader> ReadOfficeArtHeader(ByteReader& in) {
    OfficeArtHeader header{.verInstance = in.u16(), .type = OfficeArtType{in.u16()}, .length = in.u32()};
    if (in.failed() || header.length > in.remaining()) return std::nullopt;
    return header;
}

}  // namespace kx
