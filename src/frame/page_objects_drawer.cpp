/*
 * Draws a page's objects into the request's bitmap, in their stored order, so later objects lie
 * over earlier ones. One view description, built from the request and the frame context, goes to
 * each drawer. It points to a device context and a clip stack that live on this function's stack,
 * so no drawer may keep it after the call.
 */
#include "frame/page_objects_drawer.h"

#include "base/yield.h"
#include "frame/frame_context.h"
#include "frame/screen_bitmap.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pdf/pdf_reader.h"

namespace kx {

namespace {

// Page twips map to pixels at this resolution when the view names none.
constexpr int32_t kPageDpi = 96;

// The part of the page that the target shows, in twips.
Rect VisibleTwips(const PageDrawView& view, const Dib& target) {
    // Each edge is converted from its own pixel position, so areas that meet in pixels meet in
    // twips too.
    return {view.Px(view.origin.x), view.Px(view.origin.y), view.Px(view.origin.x + target.width()),
            view.Px(view.origin.y + target.height())};
}

}  // namespace

void DrawPageObjects(const PageDrawRequest& request) {
    DeviceContext dc;
    // When the bitmap cannot be selected, nothing is drawn and the caller is not told.
    if (!dc.SelectBitmap(&request.target)) return;
    ClipStack clips;
    const PageDrawView view{.dc = &dc,
                            .document = &request.document,
                            .zoom = request.view.zoom,
                            .dpiX = request.view.dpiX ? request.view.dpiX : kPageDpi,
                            .dpiY = request.view.dpiY ? request.view.dpiY : kPageDpi,
                            .origin = {request.view.originX, request.view.originY},
                            .viewFlags = request.view.viewFlags,
                            .clipStack = &clips,
                            .documentCategory = static_cast<uint16_t>(GetFrameContext().documentCategory),
                            .layoutKind = request.document.info.sourceKind,
                            .documentType = static_cast<uint8_t>(GetFrameContext().documentType),
                            .drawPdfPage = &DrawPdfContentPage};
    const PageObjectPage& page = request.page;
    for (size_t i = 0; i < page.GetObjectCount(); ++i) {
        // Gives way to other tasks between objects; the page, document and target must outlive the
        // pause.
        YieldPoint();
        PageObject* object = page.GetObject(i);
        // Empty slots are skipped.
        if (!object) continue;
        if (auto* pdf = ObjectAs<PdfContentObject>(object))
            DrawPdfContentObject(view, *pdf, VisibleTwips(view, request.target));
        else
            DrawPageObject(view, *object, page);
    }
}

}  // namespace kx
