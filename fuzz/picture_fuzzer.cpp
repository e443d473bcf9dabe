// Decodes each input as a picture of the type KX_FUZZ_PICTURE names (a codec or a metafile),
// first for its information, then whole at the screen's size and at an eighth of it.
#include <cstddef>
#include <cstdint>

#include "heap_scope.h"
#include "image/decode.h"
#include "image/image_type.h"

namespace {

constexpr int kSmallSizePercent = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx;
    fuzz::RunOnFreshHeap([&] {
        ImageInfo info;
        GetImageInfoFromMemory(data, size, info);
        const ImageType type = ImageType::KX_FUZZ_PICTURE;
        DecodeImageFromMemoryEx({.data = data, .length = size, .type = type});
        DecodeImageFromMemoryEx({.data = data,
                                 .length = size,
                                 .type = type,
                                 .args = {.width = fuzz::kScreenWidth,
                                          .height = fuzz::kScreenHeight,
                                          .sizePercent = kSmallSizePercent,
                                          .page = 2}});
    });
    return 0;
}
