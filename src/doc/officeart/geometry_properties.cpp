/*
 * Decodes a shape's geometry from its primary property table. Scalars are read from a property's
 * value, while guides, vertices, segments and handles are parsed from its complex bytes. A
 * property that is missing yields an empty optional or an empty span, so the model builder can
 * tell unset from zero.
 */
#include "doc/officeart/geometry_properties.h"

#include "shapes/officeart/officeart_geometry.h"

namespace kx {

namespace {

enum class GeometryProp : uint16_t {
    Left = 0x0140,
    Top = 0x0141,
    Right = 0x0142,
    Bottom = 0x0143,
    Vertices = 0x0145,
    SegmentInfo = 0x0146,
    FirstAdjust = 0x0147,
    LastAdjust = 0x0150,
    LimoX = 0x0153,
    LimoY = 0x0154,
    AdjustHandles = 0x0155,
    Guides = 0x0156,
};

// The adjust ids must be contiguous and match the array's size, as the loop below forms an id by
// adding the index to the first one.
static_assert(static_cast<size_t>(GeometryProp::LastAdjust) - static_cast<size_t>(GeometryProp::FirstAdjust) +
                  1 ==
              kOfficeArtAdjustValues);

// The coordinate space a path has when its box leaves a side unsaid.
constexpr int32_t kDefaultGeometrySide = 21600;

const OfficeArtProperty* Find(const OfficeArtPropertyTable& table, GeometryProp id) {
    return table.find(static_cast<uint16_t>(id));
}

std::optional<int32_t> ValueOf(const OfficeArtPropertyTable& table, GeometryProp id) {
    const OfficeArtProperty* property = Find(table, id);
    if (!property) return std::nullopt;
    return static_cast<int32_t>(property->op);
}

std::span<const uint8_t> ComplexOf(const OfficeArtPropertyTable& table, GeometryProp id) {
    const OfficeArtProperty* property = Find(table, id);
    // A property without the complex flag gives no bytes, whatever its value holds.
    return property && property->fComplex ? property->complex : std::span<const uint8_t>{};
}

std::optional<BoxRect> CoordinateBoxOf(const OfficeArtPropertyTable& table) {
    const auto left = ValueOf(table, GeometryProp::Left), top = ValueOf(table, GeometryProp::Top);
    const auto right = ValueOf(table, GeometryProp::Right), bottom = ValueOf(table, GeometryProp::Bottom);
    if (!left && !top && !right && !bottom) return std::nullopt;
    // One given side is enough for a box: a lone right side of 1000 gives 0, 0, 1000, 21600.
    return BoxRect{.left = left.value_or(0),
                   .top = top.value_or(0),
                   .right = right.value_or(kDefaultGeometrySide),
                   .bottom = bottom.value_or(kDefaultGeometrySide)};
}

}  // namespace

ShapeGeometryProperties DecodeShapeGeometry(const OfficeArtShape& shape) {
    const OfficeArtPropertyTable& table = shape.primary;
    ShapeGeometryProperties geometry;
    geometry.coordinateBox = CoordinateBoxOf(table);
    geometry.guides = ReadOfficeArtGuides(ComplexOf(table, GeometryProp::Guides));
    geometry.vertices = ReadOfficeArtVertices(ComplexOf(table, GeometryProp::Vertices));
    // Path commands consume vertices, so without vertices they are not read.
    if (!geometry.vertices.empty())
        geometry.segments = ReadOfficeArtSegments(ComplexOf(table, GeometryProp::SegmentInfo));
    geometry.limoX = ValueOf(table, GeometryProp::LimoX);
    geometry.limoY = ValueOf(table, GeometryProp::LimoY);
    // The handles follow the values they mark in the table, so they are read first.
    const uint16_t fixedPoint = OfficeArtFixedPointAdjusts(ComplexOf(table, GeometryProp::AdjustHandles));
    for (size_t i = 0; i < kOfficeArtAdjustValues; ++i) {
        const auto id = static_cast<GeometryProp>(static_cast<uint16_t>(GeometryProp::FirstAdjust) + i);
        // Bit i of the mask marks value i as 16.16: 0x00018000 then becomes 1, and 0xFFFF8000
        // becomes -1, as the shift rounds down. An absent value stays unset.
        if (const auto value = ValueOf(table, id))
            geometry.adjust[i] = fixedPoint >> i & 1 ? *value >> 16 : *value;
    }
    return geometry;
}

}  // namespace kx
