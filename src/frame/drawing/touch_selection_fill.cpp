/*
 * Draws every box as an unhighlighted page frame through a device context that lives only for the
 * call; a bitmap that cannot be selected stays untouched.
 */
#include "frame/drawing/touch_selection.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"

namespace kx {

void FillSelectionBoxes(Dib& dib, std::span<const Rect> boxes) {
    DeviceContext dc;
    if (!dc.SelectBitmap(&dib)) return;
    const PageDrawView view{.dc = &dc};
    for (const Rect& r : boxes)
        DrawPageFrame(view, {.x1 = r.left, .y1 = r.top, .x2 = r.right, .y2 = r.bottom, .highlighted = false});
}

}  // namespace kx
