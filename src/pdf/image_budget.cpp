#include "pdf/image_budget.h"

#include <algorithm>
#include <optional>

#include "base/checked.h"

namespace kx {
namespace {

// A JBIG2 decoder holds the page's bitmap and, while it composes a region, one more of its size.
constexpr uint64_t kJbig2Bitmaps = 2;
constexpr uint64_t kJpeg2000BytesPerSample = 4;

uint64_t Saturated(std::optional<uint64_t> value) {
    return value.value_or(UINT64_MAX);
}

}  // namespace

uint64_t ImageSampleLimit(double pagePixels) {
    const double shown = std::max(0.0, pagePixels) * kImageSamplesPerPagePixel;
    if (!(shown < double(UINT64_MAX))) return UINT64_MAX;
    return std::max(kMinImageSampleLimit, uint64_t(shown));
}

uint64_t ImageDecodeBytes(const ImageDemand& image) {
    const auto width = uint64_t(std::max(image.width, 0)), height = uint64_t(std::max(image.height, 0));
    const auto components = uint64_t(std::max(image.components, 1));
    switch (image.coding) {
        case ImageCoding::Jbig2:
            return Saturated(CheckedMul(kJbig2Bitmaps * ((width + 7) / 8), height));
        case ImageCoding::Jpeg2000:
            return Saturated(CheckedMul(width * components * kJpeg2000BytesPerSample, height));
        case ImageCoding::Rows:
            break;
    }
    // A row of unpacked samples, and one of pixels.
    return width * (components + 4);
}

bool ImageWithinBudget(const ImageDemand& image, double pagePixels) {
    if (image.width <= 0 || image.height <= 0) return false;
    const uint64_t samples = Saturated(CheckedMul(uint64_t(image.width), uint64_t(image.height)));
    return samples <= ImageSampleLimit(pagePixels) && ImageDecodeBytes(image) <= kMaxImageDecodeBytes;
}

}  // namespace kx
