// The OfficeArt properties of one shape as an FOPT record gives them: for each property id below
// 1024 its operand, whether it was set, whether its data is a complex block (and where that block
// lies in the stream), and whether the value is only a default or inherited from a master shape.
//
// Complex data is held against the record it came from: a block that would pass the end of its
// FOPT record is dropped, so seekComplex() never lends bytes the record does not hold.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "present/ppt/record.h"

namespace kx {

inline constexpr uint16_t kPropertyIdCount = 1024;

// Property ids the reader itself interprets.
enum class PropertyId : uint16_t {
    Rotation = 0x004,
    GeometryLeft = 0x140,
    GeometryTop = 0x141,
    GeometryRight = 0x142,
    GeometryBottom = 0x143,
    Vertices = 0x145,
    Segments = 0x146,
    Adjust1 = 0x147,
    Adjust10 = 0x150,
    StretchX = 0x153,
    StretchY = 0x154,
    Handles = 0x155,
    Guides = 0x156,
    FillColor = 0x181,
    MasterShape = 0x301,
};

class ShapePropertyTable : public HeapObject {
  public:
    // Every property unset.
    void clear();
    // Only the OfficeArt defaults set, each marked as a default.
    void setDefaults();

    // Reads the FOPT record at `fopt`: the defaults, then the record's properties over them.
    void readFopt(std::span<const uint8_t> stream, const PptRecordHeader& fopt);

    bool isSet(uint16_t id) const { return id < kPropertyIdCount && (flags_[id] & kSet); }
    bool isSet(PropertyId id) const { return isSet(static_cast<uint16_t>(id)); }
    bool isComplex(uint16_t id) const { return id < kPropertyIdCount && (flags_[id] & kComplex); }
    bool isBlipId(uint16_t id) const { return id < kPropertyIdCount && (flags_[id] & kBlipId); }
    // Set by the shape itself, not by a default or a master. For the flag bits 48..63 of a block,
    // whether the block's boolean set uses that bit.
    bool isExplicit(uint16_t id) const;

    // The operand: a simple value, a complex block's length, or a boolean set's flag word.
    uint32_t value(uint16_t id) const { return id < kPropertyIdCount ? values_[id] : 0; }
    uint32_t value(PropertyId id) const { return value(static_cast<uint16_t>(id)); }
    int32_t signedValue(PropertyId id) const { return static_cast<int32_t>(value(id)); }
    // The complex block of `id` within `stream`, empty when the property has none.
    std::span<const uint8_t> seekComplex(std::span<const uint8_t> stream, uint16_t id) const;
    std::span<const uint8_t> seekComplex(std::span<const uint8_t> stream, PropertyId id) const {
        return seekComplex(stream, static_cast<uint16_t>(id));
    }

    // Takes from `master` what this table does not set itself; boolean sets merge bit by bit.
    void inheritFrom(const ShapePropertyTable& master);

  private:
    static constexpr uint8_t kSet = 1 << 0;
    static constexpr uint8_t kComplex = 1 << 1;
    static constexpr uint8_t kBlipId = 1 << 2;
    static constexpr uint8_t kDefault = 1 << 3;

    static bool IsBooleanSet(uint16_t id) { return (id & 0x3F) == 0x3F; }
    void setDefault(uint16_t id, uint32_t value);
    uint32_t useMask(uint16_t setId) const { return useMasks_[setId >> 6]; }

    std::array<uint32_t, kPropertyIdCount> values_{};
    std::array<uint32_t, kPropertyIdCount> complexOffsets_{};  // stream offset of a complex block
    std::array<uint8_t, kPropertyIdCount> flags_{};
    std::array<uint16_t, kPropertyIdCount / 64> useMasks_{};  // per boolean set: the bits it gives
};

}  // namespace kx
