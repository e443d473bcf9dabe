#include "doc/builder/shape_geometry.h"

#include <algorithm>

#include "shapes/preset_shape_geometry.h"
#include "wordproc/model/shape_base.h"

namespace kx {

namespace {

template <class T>
bool Store(ShapeBase& shape, GeometryKey key, const Vector<T>& records) {
    if (records.empty()) return true;
    TypedArray<T> array;
    if (!array.Resize(records.size())) return false;
    std::copy(records.begin(), records.end(), array.begin());
    shape.geometryList.push_back({key, GeometryData(std::move(array))});
    return true;
}

bool DrawsOwnOutline(const ShapeBase& shape) {
    return IsSupportedShapeType(shape.type) || shape.IsTextEffect();
}

bool StorePath(ShapeBase& shape, const ShapeGeometryProperties& geometry) {
    shape.geometryList.clear();
    if (geometry.coordinateBox) shape.geometryList.push_back({GeometryKey::Box, *geometry.coordinateBox});
    const bool stored = Store(shape, GeometryKey::Formulas, geometry.guides) &&
                        Store(shape, GeometryKey::Vertices, geometry.vertices) &&
                        Store(shape, GeometryKey::Segments, geometry.segments);
    if (!stored) {
        shape.geometryList.clear();
        return false;
    }
    if (geometry.limoX) shape.geometryList.push_back({GeometryKey::StretchX, *geometry.limoX});
    if (geometry.limoY) shape.geometryList.push_back({GeometryKey::StretchY, *geometry.limoY});
    return true;
}

}  // namespace

bool ApplyShapeGeometry(ShapeBase& shape, const Rect& frameRect, const ShapeGeometryProperties& geometry) {
    bool adjusted = false;
    for (size_t i = 0; i < geometry.adjust.size(); ++i) {
        if (!geometry.adjust[i]) continue;
        shape.SetAdjustValue(kFirstAdjustProperty + static_cast<uint32_t>(i), *geometry.adjust[i]);
        adjusted = true;
    }
    // The outline the model keeps for wrapping and bounds follows the adjust values.
    if (adjusted) shape.Rebuild(frameRect);
    if (DrawsOwnOutline(shape) || !geometry.hasPath()) return true;
    return StorePath(shape, geometry);
}

}  // namespace kx
