#include "pageobj/draw/picture_decoding.h"

#include <span>

#include "base/engine_state.h"
#include "graphics/bitmap/crop.h"
#include "image/decode.h"
#include "image/image_type.h"
#include "image/page_source.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/model/page_image.h"

namespace kx {
namespace {

// Decoding is retried at a lower quality after each failure, as memory runs short.
constexpr int kFirstQuality = 80, kQualityStep = 5, kLowestQuality = 10;
// Bitmaps deeper than this are never drawn from the document's bytes.
constexpr int kDeepestStoredDib = 23;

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

PictureBitmap Borrowed(const Dib* dib, uint32_t key) {
    PictureBitmap out;
    out.dib = dib;
    out.key = key;
    return out;
}

PictureBitmap Owned(DibPtr dib, uint32_t key) {
    PictureBitmap out;
    out.owned = std::move(dib);
    out.dib = out.owned.get();
    out.key = key;
    return out;
}

PictureBitmap FromStoredDib(const Dib& dib, const PageImage& image, uint32_t wantedKey) {
    if (dib.bitCount() != 1) return Borrowed(&dib, wantedKey);
    // A one-bit picture names its transparent palette entry in the image's key word.
    uint32_t key = static_cast<uint32_t>(image.imageWord);
    DibPtr converted = ConvertMonoDib(dib, &key, 16);
    if (!converted) return Borrowed(&dib, kNoColor);
    return Owned(std::move(converted), key);
}

// The kept decode when it has the size, else a new one kept in its place.
PictureBitmap DecodeAndKeep(const PageDrawView& view, PageImage& image, std::span<const uint8_t> data,
                            int32_t width, int32_t height) {
    if (image.decoded && image.decoded->width() == width && image.decoded->height() == height)
        return Borrowed(image.decoded.get(), image.decodedKey);
    const PictureDecodeHook decode = view.decodePicture ? view.decodePicture : DecodePictureBytes;
    for (int quality = kFirstQuality; quality > kLowestQuality; quality -= kQualityStep) {
        uint32_t key = kNoColor;
        DibPtr dib = decode(data, width, height, quality, &key);
        if (!dib) continue;
        image.decoded.reset(dib.release());
        image.decodedKey = key;
        return Borrowed(image.decoded.get(), key);
    }
    return {};
}

bool HasCrop(const CropFractions& crop) {
    return crop.left != 0 || crop.top != 0 || crop.right != 0 || crop.bottom != 0;
}

// A source that holds the picture's colour adjustments applies them as it decodes.
bool HasAdjustments(const PageSource& source) {
    return source.brightness() != 0 || source.contrast() != 0 || source.recolours() ||
           source.colourMode() > static_cast<int>(PictureColourMode::Normal);
}

// A source keeps one copy, made at the zoom it records: another zoom decodes again. Without a
// context the source hands back a bitmap and plays nothing.
PictureBitmap DrawFromSource(const PageDrawView& view, PageSource& source, const Rect& target,
                             uint32_t wantedKey, DeviceContext* dc) {
    const auto zoom = static_cast<uint32_t>(view.zoom);
    if (source.keptZoom() != zoom) {
        source.releaseCache();
        source.setKeptZoom(zoom);
    }
    uint32_t key = wantedKey;
    const PictureTarget request{
        .dc = dc, .left = target.left, .top = target.top, .right = target.right, .bottom = target.bottom};
    SourcePicture picture = source.draw(request, key, true);
    if (picture.owned) return Owned(std::move(picture.owned), key);
    if (picture.kept) return Borrowed(picture.kept, key);
    PictureBitmap drawn;
    drawn.drawnDirectly = true;
    return drawn;
}

PictureBitmap BitmapForDrawing(const PageDrawView& view, PageImage& image, const Rect& target, PictureUse use,
                               uint32_t wantedKey) {
    const int32_t width = target.right - target.left, height = target.bottom - target.top;
    if (width <= 0 || height <= 0) return {};
    std::span<const uint8_t> data = image.Data();
    if (data.empty() && image.source) {
        if (use == PictureUse::Picture)
            return DrawFromSource(view, *image.source, target, wantedKey, view.dc);
        // A shape needs the bitmap, never a picture played into the context. Only the source can
        // cut its crop and apply its adjustments: the encoded bytes hold the picture as stored.
        if (HasAdjustments(*image.source)) {
            PictureBitmap adjusted = DrawFromSource(view, *image.source, target, wantedKey, nullptr);
            adjusted.adjusted = true;
            return adjusted;
        }
        if (HasCrop(image.source->crop()))
            return DrawFromSource(view, *image.source, target, wantedKey, nullptr);
        if (image.decoded && image.decoded->width() == width && image.decoded->height() == height)
            return Borrowed(image.decoded.get(), image.decodedKey);
        const Vector<uint8_t> bytes = image.source->load();
        return DecodeAndKeep(view, image, {bytes.data(), bytes.size()}, width, height);
    }
    if (data.empty()) return {};
    if (const Dib* dib = StoredDib(data); dib && dib->bitCount() <= kDeepestStoredDib)
        return FromStoredDib(*dib, image, wantedKey);
    return DecodeAndKeep(view, image, data, width, height);
}

}  // namespace

const Dib* StoredDib(std::span<const uint8_t> data) {
    if (ImageTypeFromSignature(data, data.size()) != ImageType::Dib || !IsStoredDibSound(data))
        return nullptr;
    if (reinterpret_cast<uintptr_t>(data.data()) % alignof(Dib) != 0) return nullptr;
    return reinterpret_cast<const Dib*>(data.data());
}

// A damaged picture is told of at every draw, from its kept copy as from its first decode.
PictureBitmap DecodePictureForDrawing(const PageDrawView& view, PageImage& image, const Rect& target,
                                      PictureUse use, uint32_t wantedKey) {
    const uint32_t damagedBefore = PicturesInPart();
    PictureBitmap bitmap = BitmapForDrawing(view, image, target, use, wantedKey);
    if (PicturesInPart() != damagedBefore) image.inPart = true;
    if (image.inPart && (bitmap.dib || bitmap.drawnDirectly)) {
        GetEngineState().lastError = kImageNotDecoded;
        NoteNotDrawn(NotDrawnCause::PictureInPart);
    }
    return bitmap;
}

}  // namespace kx
