// The property table of an OfficeArt shape (FOPT and its secondary and tertiary forms): each
// property's id and value, and for a complex property the bytes it owns in the data after the table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "shapes/officeart/officeart_records.h"

namespace kx {

struct OfficeArtProperty {
    uint16_t id = 0;  // bits 0 to 13 of the id word
    bool fBid = false;
    bool fComplex = false;
    uint32_t op = 0;
    std::span<const uint8_t> complex;  // a complex property's data; empty when the record lacks it
};

// Property ids the reader acts on.
enum class OfficeArtPropertyId : uint16_t {
    Rotation = 0x0004,
    Pib = 0x0104,
    Vertices = 0x0145,
    FillType = 0x0180,
    FillOpacity = 0x0182,
};

class OfficeArtPropertyTable {
  public:
    // Reads `count` properties and their complex data from an FOPT record's body. Counts and
    // complex lengths beyond the record's bytes are cut to what it holds.
    static OfficeArtPropertyTable Read(std::span<const uint8_t> body, uint16_t count);

    const OfficeArtProperty* find(uint16_t id) const;
    const OfficeArtProperty* find(OfficeArtPropertyId id) const { return find(static_cast<uint16_t>(id)); }
    std::span<const OfficeArtProperty> all() const { return properties_; }
    // A picture is named (pib), or the fill is a texture or a picture.
    bool hasPicture() const;

  private:
    Vector<OfficeArtProperty> properties_;
};

// The fill opacity, stored as 16.16 fixed point from 0 to 1, as 0 to 255.
uint8_t FillOpacity255(uint32_t op);

}  // namespace kx
