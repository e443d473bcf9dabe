// What the host may ask of an open picture: its kind and its size, read from the picture
// itself (the document's memory copy, or its file), never from the page that shows it.
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/viewer_document.h"
#include "image/image_type.h"
#include "kxengine/kxengine.h"

extern "C" int DvGetImageInfo(int32_t* type, int32_t* width, int32_t* height) {
    using namespace kx;
    if (!IsImageDocument()) return 0;
    ImageInfo info{};
    bool read = false;
    if (!RunNonCancellable([&] { read = GetImageDocumentInfo(info); }) || !read) return 0;
    if (type) *type = static_cast<int32_t>(info.type);
    if (width) *width = info.width;
    if (height) *height = info.height;
    return 1;
}
