// Custom geometry filed in a word-processing shape's keyed list, as every drawing reader hands it
// over: the coordinate box the vertices are given in, guide formulas, vertices, path commands, the
// shades of sub-paths and the limo points. The page geometry draws the shape from these entries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "shapes/geometry_records.h"
#include "shapes/shape_properties.h"

namespace kx {

class ShapeBase;

// The records of one shape's path; they are copied into the shape.
struct ShapePathRecords {
    std::optional<BoxRect> coordinateBox = std::nullopt;
    std::span<const GuideFormula> formulas = {};
    std::span<const PathVertex> vertices = {};
    std::span<const PathSegment> segments = {};
    std::span<const SubpathShade> shades = {};
    std::optional<int32_t> stretchX = std::nullopt, stretchY = std::nullopt;  // the limo points
};

// Replaces the shape's geometry list by the records given, in key order; an empty run or an absent
// value adds no entry. False, with the list left empty, when the records cannot be stored.
bool SetShapeGeometryList(ShapeBase& shape, const ShapePathRecords& path);

}  // namespace kx
