// A .doc shape's geometry on its word-processing shape, in the form every reader hands custom
// geometry over in: the keyed geometry list (the path's coordinate box, guide formulas, vertices,
// path commands and limo points) and the adjust values.
//
// Every shape takes its adjust values. The path goes only to a shape whose type the geometry engine
// does not draw itself (a freeform): a preset's outline comes from its type, and a path given beside
// it would only displace it.
#pragma once

#include "base/geometry.h"
#include "doc/officeart/geometry_properties.h"

namespace kx {

class ShapeBase;

// False, with the shape's geometry list left empty, when the path's records cannot be stored.
bool ApplyShapeGeometry(ShapeBase& shape, const Rect& frameRect, const ShapeGeometryProperties& geometry);

}  // namespace kx
