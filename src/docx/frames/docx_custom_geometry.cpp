#include "docx/frames/docx_custom_geometry.h"

#include <algorithm>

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

// A coordinate of the text box on the shape's 1000-unit side.
double OnShapeBox(int32_t value, int32_t from, int32_t to) {
    const double span = std::max<double>(double(to) - from, 1.0);
    return (double(value) - from) * kShapeBoxSide / span;
}

}  // namespace

bool AttachCustomGeometry(ShapeBase& shape, DocxCustomGeometry&& geometry) {
    shape.geometryList.clear();
    if (geometry.coordinateBox) shape.geometryList.push_back({GeometryKey::Box, *geometry.coordinateBox});
    const bool stored = Store(shape, GeometryKey::Formulas, geometry.formulas) &&
                        Store(shape, GeometryKey::Vertices, geometry.vertices) &&
                        Store(shape, GeometryKey::Segments, geometry.segments) &&
                        Store(shape, GeometryKey::Shades, geometry.shades);
    if (!stored) {
        shape.geometryList.clear();
        return false;
    }
    if (geometry.textBox && geometry.coordinateBox) {
        const BoxRect& box = *geometry.coordinateBox;
        const BoxRect& text = *geometry.textBox;
        shape.SetTextRect(
            OnShapeBox(text.left, box.left, box.right), OnShapeBox(text.top, box.top, box.bottom),
            OnShapeBox(text.right, box.left, box.right), OnShapeBox(text.bottom, box.top, box.bottom));
    }
    return true;
}

}  // namespace kx
