// Decodes each input as a picture of the type KX_FUZZ_PICTURE names (a codec or a metafile): first
// for its information (and a GIF's count of images), then into a small screen, whole and at an
// eighth, and at its own size only when that is small. Every decode is bounded by the small sizes,
// so that a search runs hundreds of inputs a second instead of drawing each picture at whatever
// size its header claims.
#include <cstddef>
#include <cstdint>

#include "base/units.h"
#include "heap_scope.h"
#include "image/codecs/gif_decoder.h"
#include "image/decode.h"
#include "image/image_type.h"

namespace {

constexpr int kSmallScreenWidth = 120;
constexpr int kSmallScreenHeight = 160;
constexpr int kSmallSizePercent = 12;
// Pictures up to this many pixels are also decoded at their own size, without any reduction.
constexpr int64_t kOwnSizePixels = 256 * 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx;
    fuzz::RunOnFreshHeap([&] {
        SetScreenSize(kSmallScreenWidth, kSmallScreenHeight);
        const ImageType type = ImageType::KX_FUZZ_PICTURE;
        ImageInfo info;
        const bool known = GetImageInfoFromMemory(data, size, info);
        if (type == ImageType::Gif) CountGifImages(PictureSource::FromMemory(data, size));
        DecodeImageFromMemoryEx({.data = data,
                                 .length = size,
                                 .type = type,
                                 .args = {.width = kSmallScreenWidth, .height = kSmallScreenHeight}});
        DecodeImageFromMemoryEx({.data = data,
                                 .length = size,
                                 .type = type,
                                 .args = {.width = kSmallScreenWidth,
                                          .height = kSmallScreenHeight,
                                          .sizePercent = kSmallSizePercent,
                                          .page = 2}});
        if (known && info.width > 0 && info.height > 0 && int64_t{info.width} * info.height <= kOwnSizePixels)
            DecodeImageFromMemoryEx({.data = data, .length = size, .type = type});
    });
    return 0;
}
