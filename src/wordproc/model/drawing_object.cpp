/*
 * Supplies the do-nothing defaults that a drawing kind inherits for operations its geometry lacks,
 * and computes how far a drawn outline reaches beyond the object.
 */
#include "wordproc/model/drawing_object.h"

#include "base/geometry.h"

namespace kx {

void DrawingObject::flipVertical(int32_t) {}

void DrawingObject::flipHorizontal(int32_t) {}

void DrawingObject::setPoint(FrameNode&, int32_t, int32_t, int32_t) {}

Vector<Point> DrawingObject::points(const Rect&) const {
    return {};
}

std::unique_ptr<DrawingObject> DrawingObject::clone() const {
    return nullptr;
}

void DrawingObject::growBounds(Rect& rect) const {
    if (!line().isOn()) return;
    int32_t reach = line().width;
    // The longer arrow head counts on all sides: width 20 with heads of 30 and 50 grows each side
    // by 70.
    if (line().arrowHeads)
        reach += std::max(line().arrowHeads->startExtent(), line().arrowHeads->endExtent());
    RectInflate(rect, reach, reach);
}

std::unique_ptr<DrawingObject> BasicDrawingObject::clone() const {
    auto copy = std::make_unique<BasicDrawingObject>();
    copy->assign(*this);
    return copy;
}

}  // namespace kx
