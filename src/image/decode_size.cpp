// How large a picture is decoded when the caller does not say: within the screen, within the heap.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "base/heap.h"
#include "base/units.h"
#include "image/decode.h"
#include "kxengine/porting.h"

namespace kx {
namespace {

// A category whose pictures are never limited.
constexpr int kUnlimitedCategory = 13;
constexpr int kCategoryMask = 0xFFF;
constexpr size_t kMegabyte = size_t(1) << 20;

// The longest side allowed for a document category at a heap limit of `mb` megabytes.
int LongestSide(int category, size_t mb) {
    const auto documents = [](size_t m) {
        return m >= 12 ? 800 : m >= 8 ? 480 : m >= 5 ? 320 : m >= 2 ? 240 : 176;
    };
    switch (category & kCategoryMask) {
        case 1:
        case 2:
        case 4:
        case 64:
            return documents(mb);
        case 8:
            return mb >= 20 ? 1400 : documents(mb);
        case 16:
            return mb >= 11 ? 1280 : mb >= 7 ? 800 : mb >= 4 ? 640 : mb >= 2 ? 360 : 176;
        default:
            return mb >= 10 ? 640 : mb >= 5 ? 320 : mb >= 2 ? 240 : 176;
    }
}

}  // namespace

double LimitPictureDecodeSize(int width, int height, int category) {
    if (width < 1 || height < 1 || category == kUnlimitedCategory) return 1.0;
    const double longest = LongestSide(category, GetHeapLimit() / kMegabyte);
    double scale = width < longest ? 1.0 : longest / width;
    if (height >= longest) scale = std::min(scale, longest / height);
    return std::min(scale, 1.0);
}

DibSize FitImageToScreen(const FitRequest& request) {
    DibSize out{std::max(request.width, 0), std::max(request.height, 0)};
    const float screens = request.largeScreen ? 2.0f : 1.5f;
    const DibSize box{int(float(GetScreenWidth()) * screens), int(float(GetScreenHeight()) * screens)};
    const DibSize fitted = FitSizeKeepingAspect(out, box);
    if (fitted.width < out.width && fitted.height < out.height) out = fitted;
    if (request.type == ImageType::Wmf || request.type == ImageType::Emf) {
        const auto enlarged = [](int side) {
            return int(std::min<int64_t>(int64_t(side) * 16 / 10, INT32_MAX));
        };
        out = {enlarged(out.width), enlarged(out.height)};
    }

    // Halve, third, ... the sides until the decode and a tenth of the free memory fit the heap.
    const double reserve = std::floor(0.1 * double(BGetAvailableMemSize()));
    const double bytesPerPixel = double(std::max(request.bitsPerPixel, 16) / 8);
    const auto atLeastOne = [&](DibSize s) {
        return DibSize{request.width > 0 ? std::max(s.width, 1) : 0,
                       request.height > 0 ? std::max(s.height, 1) : 0};
    };
    constexpr int kMaxDivisor = 10;
    for (int k = 1; k <= kMaxDivisor; ++k) {
        const DibSize tried{out.width / k, out.height / k};
        const double bytes = std::floor(double(tried.width) * double(tried.height) * bytesPerPixel * 1.25 +
                                        double(request.extraBytes) + reserve);
        const auto want = SaturateCast<uint64_t>(bytes);
        if (want > SIZE_MAX) continue;
        if (void* probe = TryMemAlloc(size_t(want))) {
            MemFree(probe);
            return atLeastOne(tried);
        }
    }
    return atLeastOne({out.width / kMaxDivisor, out.height / kMaxDivisor});
}

}  // namespace kx
