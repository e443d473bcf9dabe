/*
 * Decodes a packed vertex word into a kind and a value by comparing its whole top half with five
 * fixed tags.
 */
#include "shapes/geometry_records.h"

namespace kx {

GeometryValue DecodeGeometryValue(uint32_t word) {
    const auto low = static_cast<int32_t>(word & 0xFFFF);
    switch (word >> 16) {
        case 0x8000:
            return {ValueKind::CoordinateGuide, low};
        case 0x4000:
            return {ValueKind::LengthConstant, low};
        case 0x2000:
            return {ValueKind::Raw, low};
        case 0xA000:
            return {ValueKind::RawGuide, low};
        case 0xC000:
            return {ValueKind::LengthGuide, low};
        // Negative literals land here: 0xFFFFFF9C has the top half 0xFFFF and becomes -100.
        default:
            return {ValueKind::Coordinate, static_cast<int32_t>(word)};
    }
}

}  // namespace kx
