#include "frame/page_objects_drawer.h"

#include "base/yield.h"
#include "frame/frame_context.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

void DrawPageObjects(const PageDrawRequest& request) {
    DeviceContext dc;
    if (!dc.SelectBitmap(&request.target)) return;
    ClipStack clips;
    const FrameContext& frame = GetFrameContext();
    const PageDrawView view{
        .dc = &dc,
        .document = &request.document,
        .zoom = request.view.zoom,
        .dpiX = request.view.dpiX,
        .dpiY = request.view.dpiY,
        .origin = {request.view.originX, request.view.originY},
        .viewFlags = request.view.viewFlags,
        .clipStack = &clips,
        .documentCategory = static_cast<uint16_t>(frame.documentCategory),
        .documentType = static_cast<uint8_t>(frame.documentType),
    };
    const PageObjectPage& page = request.page;
    for (size_t i = 0; i < page.GetObjectCount(); ++i) {
        YieldPoint();
        if (PageObject* object = page.GetObject(i)) DrawPageObject(view, *object, page);
    }
}

}  // namespace kx
