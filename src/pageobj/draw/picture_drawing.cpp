// Pictures of the three lists: decoded at the size they are drawn, kept with their image for the
// next tile at that size, and stretched into their rectangle with the picture's flips.
#include <span>

#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/raster_ops.h"
#include "image/decode.h"
#include "image/image_type.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"

namespace kx {
namespace {

constexpr uint32_t kPlaceholderColor = 0xF0F0F0;
constexpr int kFirstQuality = 80, kQualityStep = 5, kLowestQuality = 10;

// Categories whose pictures are never mirrored.
bool KeepsPictureUpright(uint16_t category, const PagePicture& picture) {
    switch (category) {
        case 16:
        case 128:
        case 257:
            return true;
        case 256:
            return !picture.flipHorizontal && !picture.flipVertical;
        default:
            return false;
    }
}

int32_t EvenUp(int32_t v) {
    return v + (v & 1);
}

const Vector<PageImagePtr>* ImageListOf(const PageDrawView& view, const PagePicture& picture,
                                        const PageObjectPage& page) {
    switch (picture.GetKind()) {
        case ObjectKind::Picture:
            return &page.images;
        case ObjectKind::ListPicture:
            return &page.listImages;
        case ObjectKind::DocumentPicture:
            return &view.document->pictures;
        default:
            return nullptr;
    }
}

// A headerless DIB inside the document's bytes, drawn in place once its header has been held
// against the bytes it claims.
const Dib* StoredDib(std::span<const uint8_t> data) {
    if (!IsStoredDibSound(data)) return nullptr;
    if (reinterpret_cast<uintptr_t>(data.data()) % alignof(Dib) != 0) return nullptr;
    return reinterpret_cast<const Dib*>(data.data());
}

// The image layer's decoding at a share of the target size.
DibPtr DecodePictureBytes(std::span<const uint8_t> data, int32_t width, int32_t height, int quality,
                          uint32_t* key) {
    MemoryDecodeRequest request;
    request.data = data.data();
    request.length = data.size();
    request.type = ImageTypeFromSignature(data, data.size());
    request.args.width = width;
    request.args.height = height;
    request.args.colourKey = key;
    request.args.sizePercent = quality;
    return DecodeImageFromMemoryEx(request);
}

struct PictureBitmap {
    const Dib* dib = nullptr;
    uint32_t key = kNoColor;
};

// The picture's bitmap for a (width x height) rectangle: the kept decode when it has that size,
// else a new decode, kept in its place.
PictureBitmap DecodePictureForDrawing(PictureDecodeHook decode, PageImage& image, int32_t width,
                                      int32_t height) {
    const std::span<const uint8_t> data = image.Data();
    if (data.empty()) return {};
    const ImageType type = ImageTypeFromSignature(data, data.size());
    if (type == ImageType::Dib)
        if (const Dib* dib = StoredDib(data)) return {dib, kNoColor};
    if (image.decoded && image.decoded->width() == width && image.decoded->height() == height)
        return {image.decoded.get(), image.decodedKey};
    if (!decode) decode = DecodePictureBytes;
    for (int quality = kFirstQuality; quality > kLowestQuality; quality -= kQualityStep) {
        uint32_t key = kNoColor;
        DibPtr dib = decode(data, width, height, quality, &key);
        if (!dib) continue;
        image.decoded.reset(dib.release());
        image.decodedKey = key;
        return {image.decoded.get(), key};
    }
    return {};
}

void DrawPlaceholder(const PageDrawView& view, const PagePicture& picture) {
    const ObjectBounds b = picture.Placement(view.reflow());
    DeviceContext& dc = *view.dc;
    PatternPen pen;
    pen.Set(1, view.Tx(1), kPlaceholderColor);
    pen.SetLineStyle(1);
    PatternPen* previous = dc.SelectPen(&pen);
    const int32_t x = view.X(b.left), y = view.Y(b.top);
    dc.FrameRect(x, y, x + view.Tx(b.width), y + view.Ty(b.height));
    dc.SelectPen(previous);
}

void DrawPictureImage(const PageDrawView& view, const PagePicture& picture, PageImage& image) {
    const ObjectBounds b = picture.Placement(view.reflow());
    int32_t x = view.X(b.left), y = view.Y(b.top);
    int32_t width = EvenUp(view.Tx(b.width)), height = EvenUp(view.Ty(b.height));
    if (width <= 0 || height <= 0) return;
    const PictureBitmap bitmap = DecodePictureForDrawing(view.decodePicture, image, width, height);
    if (!bitmap.dib) return;
    if (!KeepsPictureUpright(view.documentCategory, picture)) {
        if (picture.flipHorizontal) x += width, width = -width;
        if (picture.flipVertical) y += height, height = -height;
    }
    view.dc->StretchDibBits(x, y, width, height, bitmap.dib, 0, 0, bitmap.dib->width(), bitmap.dib->height(),
                            bitmap.key, RasterOp::SrcCopy, 0);
}

}  // namespace

void DrawPagePicture(const PageDrawView& view, const PagePicture& picture, const PageObjectPage& page) {
    if (!view.dc || !view.dc->target() || !view.document || view.textOnly()) return;
    const Vector<PageImagePtr>* list = ImageListOf(view, picture, page);
    if (!list) return;
    if (picture.imageIndex == kNoIndex) {
        if (picture.GetKind() == ObjectKind::Picture) DrawPlaceholder(view, picture);
        return;
    }
    if (picture.imageIndex < 0 || static_cast<size_t>(picture.imageIndex) >= list->size()) return;
    if (PageImage* image = (*list)[picture.imageIndex].get()) DrawPictureImage(view, picture, *image);
}

}  // namespace kx
