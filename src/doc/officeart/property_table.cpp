#include "doc/officeart/property_table.h"

#include <algorithm>

#include "base/byte_reader.h"

namespace kx {

namespace {

constexpr size_t kPropertyBytes = 6;
constexpr uint16_t kIdMask = 0x3FFF;
constexpr uint16_t kBidBit = 0x4000;
constexpr uint16_t kComplexBit = 0x8000;
constexpr size_t kArrayHeaderBytes = 6;
constexpr uint16_t kShortElementMark = 0xFFF0;
constexpr uint16_t kShortElementBytes = 4;
enum class FillType : uint32_t { Texture = 2, Picture = 3 };
constexpr uint32_t kFixedOne = 0x10000;
constexpr uint32_t kOpaque = 255;

// Some writers leave the vertex array's own header out of its length.
size_t ComplexLength(const OfficeArtProperty& property, std::span<const uint8_t> rest) {
    if (property.id == static_cast<uint16_t>(OfficeArtPropertyId::Vertices)) {
        if (const auto array = ReadOfficeArtArray(rest);
            array && size_t{array->count} * array->elementSize == property.op)
            return size_t{property.op} + kArrayHeaderBytes;
    }
    return property.op;
}

}  // namespace

std::optional<OfficeArtArray> ReadOfficeArtArray(std::span<const uint8_t> data) {
    ByteReader in(data);
    OfficeArtArray array;
    array.count = in.u16();
    in.skip(2);
    array.elementSize = in.u16();
    if (in.failed()) return std::nullopt;
    if (array.elementSize == kShortElementMark) array.elementSize = kShortElementBytes;
    const size_t wanted = size_t{array.count} * array.elementSize;
    array.elements = data.subspan(kArrayHeaderBytes, std::min(wanted, in.remaining()));
    return array;
}

OfficeArtPropertyTable OfficeArtPropertyTable::Read(std::span<const uint8_t> body, uint16_t count) {
    OfficeArtPropertyTable table;
    const size_t present = std::min<size_t>(count, body.size() / kPropertyBytes);
    ByteReader in(body);
    table.properties_.reserve(present);
    for (size_t i = 0; i < present; ++i) {
        const uint16_t word = in.u16();
        table.properties_.push_back({.id = static_cast<uint16_t>(word & kIdMask),
                                     .fBid = (word & kBidBit) != 0,
                                     .fComplex = (word & kComplexBit) != 0,
                                     .op = in.u32(),
                                     .complex = {}});
    }
    // Complex data follows the table in the order of the complex properties.
    size_t at = present * kPropertyBytes;
    for (OfficeArtProperty& property : table.properties_) {
        if (!property.fComplex) continue;
        const auto rest = body.subspan(at);
        const size_t length = std::min(ComplexLength(property, rest), rest.size());
        property.complex = rest.first(length);
        at += length;
    }
    return table;
}

const OfficeArtProperty* OfficeArtPropertyTable::find(uint16_t id) const {
    const auto found = std::ranges::find(properties_, id, &OfficeArtProperty::id);
    return found == properties_.end() ? nullptr : &*found;
}

bool OfficeArtPropertyTable::hasPicture() const {
    if (find(OfficeArtPropertyId::Pib)) return true;
    const OfficeArtProperty* fill = find(OfficeArtPropertyId::FillType);
    return fill && (fill->op == static_cast<uint32_t>(FillType::Texture) ||
                    fill->op == static_cast<uint32_t>(FillType::Picture));
}

uint8_t FillOpacity255(uint32_t op) {
    return static_cast<uint8_t>(std::min<uint64_t>(uint64_t{op} * kOpaque / kFixedOne, kOpaque));
}

}  // namespace kx
