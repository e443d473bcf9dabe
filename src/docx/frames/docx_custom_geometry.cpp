#include "docx/frames/docx_custom_geometry.h"

#include <algorithm>

#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_geometry_list.h"

namespace kx {
namespace {

// A coordinate of the text box on the shape's 1000-unit side.
double OnShapeBox(int32_t value, int32_t from, int32_t to) {
    const double span = std::max<double>(double(to) - from, 1.0);
    return (double(value) - from) * kShapeBoxSide / span;
}

}  // namespace

bool AttachCustomGeometry(ShapeBase& shape, DocxCustomGeometry&& geometry) {
    const bool stored = SetShapeGeometryList(shape, {.coordinateBox = geometry.coordinateBox,
                                                     .formulas = geometry.formulas,
                                                     .vertices = geometry.vertices,
                                                     .segments = geometry.segments,
                                                     .shades = geometry.shades});
    if (!stored) return false;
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
