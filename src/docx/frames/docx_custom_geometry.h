// Custom geometry on its way from a drawing reader into a word-processing shape.
//
// Both readers hand their geometry over in this one form, the outline records that the page geometry
// draws (shapes/geometry_records.h), and AttachCustomGeometry files it in the shape's keyed list:
// GeometryKey::Box is the coordinate box the vertices are given in (a DrawingML path's w and h, a VML
// coordorigin and coordsize), Formulas the guide formulas, Vertices the path's points, Segments its
// commands and Shades the fills of its sub-paths. The text rectangle is no part of the coordinate box:
// it becomes the shape's own text rectangle.
#pragma once

#include <optional>

#include "base/allocator.h"
#include "shapes/geometry_records.h"
#include "shapes/shape_properties.h"

namespace kx {

class ShapeBase;

struct DocxCustomGeometry {
    std::optional<BoxRect> coordinateBox;  // none: the shape's frame in twips
    Vector<GuideFormula> formulas;
    Vector<PathVertex> vertices;
    Vector<PathSegment> segments;
    Vector<SubpathShade> shades;
    std::optional<BoxRect> textBox;  // in the units of the coordinate box
};

// Replaces the shape's custom geometry by what is given (an empty list or no box adds no entry) and
// sets its text rectangle from the text box. False, with the shape's list left empty, when the
// records cannot be stored.
bool AttachCustomGeometry(ShapeBase& shape, DocxCustomGeometry&& geometry);

}  // namespace kx
