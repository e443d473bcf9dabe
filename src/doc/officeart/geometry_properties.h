// A .doc shape's geometry properties as plain values for the model builder: the coordinate box of
// its path, its guide formulas, vertices and path commands, the limo points, and its ten adjust
// values with the 16.16 fixed-point ones (as their handles mark them) taken as whole numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "doc/officeart/drawing_group.h"
#include "shapes/geometry_records.h"
#include "shapes/shape_properties.h"

namespace kx {

inline constexpr size_t kOfficeArtAdjustValues = 10;

struct ShapeGeometryProperties {
    std::optional<BoxRect> coordinateBox;  // geoLeft .. geoBottom, when any is given
    Vector<GuideFormula> guides;
    Vector<PathVertex> vertices;
    Vector<PathSegment> segments;  // only beside vertices
    std::optional<int32_t> limoX, limoY;
    std::array<std::optional<int32_t>, kOfficeArtAdjustValues> adjust;  // adjustValue .. adjust10Value

    bool hasPath() const { return coordinateBox || !guides.empty() || !vertices.empty() || limoX || limoY; }
};

// The geometry of the shape's primary property table.
ShapeGeometryProperties DecodeShapeGeometry(const OfficeArtShape& shape);

}  // namespace kx
