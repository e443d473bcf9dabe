// A rendered page drawn as the view draws it, on white, at a given number of twips a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_object_page.h"
#include "wordproc/output/page_output.h"

namespace kx::test {

inline DibPtr DrawRenderedPage(const RenderedPage& rendered, int32_t twipsPerPixel) {
    PageObjectPage& page = *rendered.page;
    DibPtr dib = CreateDib(page.header.width / twipsPerPixel, page.header.height / twipsPerPixel);
    FillDib(dib.get(), 0xFFFFFF);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    ClipStack clips;
    PageDrawView view{.dc = &dc, .document = rendered.document, .zoom = 100, .clipStack = &clips};
    for (size_t i = 0; i < page.GetObjectCount(); ++i)
        if (PageObject* object = page.GetObject(i)) DrawPageObject(view, *object, page);
    clips.Release();
    dc.SelectBitmap(nullptr);
    return dib;
}

}  // namespace kx::test
