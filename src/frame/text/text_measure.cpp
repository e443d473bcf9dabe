/*
 * Sends the box through the same shaping code that drawing uses, with a default device context and
 * an empty clip stack that last only for the call.
 */
#include "frame/text/text_measure.h"

#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_object_document.h"

namespace kx {

namespace {
constexpr int32_t kPageDefaultDpi = 96;
}

void MeasureTextBoxAt(const TextMeasureView& measure, PageTextBox& box) {
    DeviceContext dc;
    ClipStack clips;
    // The view points at the two locals above, so it must not outlive this call. Each dpi falls
    // back to 96 separately, and without content the layout kind is 0.
    const PageDrawView view{.dc = &dc,
                            .document = measure.content,
                            .zoom = measure.zoom,
                            .dpiX = measure.dpiX ? measure.dpiX : kPageDefaultDpi,
                            .dpiY = measure.dpiY ? measure.dpiY : kPageDefaultDpi,
                            .viewFlags = measure.viewFlags,
                            .clipStack = &clips,
                            .documentCategory = measure.documentCategory,
                            .layoutKind = measure.content ? measure.content->info.sourceKind : uint8_t(0),
                            .documentType = measure.documentType};
    DrawPageTextBoxShaped(view, box);
}

}  // namespace kx
