/*
 * Sets a shape's adjust values and rebuilds its outline from them, then hands over a custom path
 * if the shape has no outline of its own.
 */
#include "doc/builder/shape_geometry.h"

#include "shapes/preset_shape_geometry.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_geometry_list.h"

namespace kx {

namespace {

bool DrawsOwnOutline(const ShapeBase& shape) {
    return IsSupportedShapeType(shape.type) || shape.IsTextEffect();
}

}  // namespace

bool ApplyShapeGeometry(ShapeBase& shape, const Rect& frameRect, const ShapeGeometryProperties& geometry) {
    bool adjusted = false;
    for (size_t i = 0; i < geometry.adjust.size(); ++i) {
        // Unset entries still count toward the index: with only adjust[2] set, the id is
        // kFirstAdjustProperty + 2.
        if (!geometry.adjust[i]) continue;
        shape.SetAdjustValue(kFirstAdjustProperty + static_cast<uint32_t>(i), *geometry.adjust[i]);
        adjusted = true;
    }
    // The outline the model keeps for wrapping and bounds follows the adjust values.
    if (adjusted) shape.Rebuild(frameRect);
    // A path on a supported preset type or a text effect is ignored, and the result is still true.
    if (DrawsOwnOutline(shape) || !geometry.hasPath()) return true;
    // When this returns false, the adjust values set above stay in the shape.
    return SetShapeGeometryList(shape, {.coordinateBox = geometry.coordinateBox,
                                        .formulas = geometry.guides,
                                        .vertices = geometry.vertices,
                                        .segments = geometry.segments,
                                        .stretchX = geometry.limoX,
                                        .stretchY = geometry.limoY});
}

}  // namespace kx
