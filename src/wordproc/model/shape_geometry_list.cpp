/*
 * Replaces a shape's keyed geometry list with owned copies of one path's records, and empties the
 * list again if an array cannot be sized.
 */
#include "wordproc/model/shape_geometry_list.h"

#include <algorithm>

#include "wordproc/model/shape_base.h"

namespace kx {
namespace {

template <class T>
bool StoreRecords(ShapeBase& shape, GeometryKey key, std::span<const T> records) {
    if (records.empty()) return true;
    TypedArray<T> array;
    if (!array.Resize(records.size())) return false;
    std::copy(records.begin(), records.end(), array.begin());
    shape.geometryList.push_back({key, GeometryData(std::move(array))});
    return true;
}

bool StoreValue(ShapeBase& shape, GeometryKey key, std::optional<int32_t> value) {
    // A value of 0 still makes an entry; only an absent one is left out.
    if (value) shape.geometryList.push_back({key, *value});
    return true;
}

}  // namespace

bool SetShapeGeometryList(ShapeBase& shape, const ShapePathRecords& path) {
    // The old entries go first, so the spans in path must not point into this shape's own list.
    shape.geometryList.clear();
    if (path.coordinateBox) shape.geometryList.push_back({GeometryKey::Box, *path.coordinateBox});
    // The chain fixes the entry order and stops at the first failure, so a partly filled list can
    // exist until the clear below.
    const bool stored = StoreRecords(shape, GeometryKey::Formulas, path.formulas) &&
                        StoreRecords(shape, GeometryKey::Vertices, path.vertices) &&
                        StoreRecords(shape, GeometryKey::Segments, path.segments) &&
                        StoreValue(shape, GeometryKey::StretchX, path.stretchX) &&
                        StoreValue(shape, GeometryKey::StretchY, path.stretchY) &&
                        StoreRecords(shape, GeometryKey::Shades, path.shades);
    if (!stored) shape.geometryList.clear();
    return stored;
}

}  // namespace kx
