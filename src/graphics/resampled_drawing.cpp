// A picture drawn at another size with quality resampling of the part that is visible. The visible
// part is resampled into a scratch bitmap of its own (never a bitmap that someone else may be
// showing) and drawn 1:1; a picture of exactly the destination size is copied straight, ignoring the
// clip, the rotation and the raster operation.
#include <algorithm>
#include <cstdlib>

#include "base/no_yield_scope.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/resample.h"
#include "graphics/device_context.h"

namespace kx {

namespace {

int32_t Magnitude(int32_t v) {
    return v == INT32_MIN ? INT32_MAX : std::abs(v);
}

// The source span [from, to) that shows in destination pixels [visibleFrom, visibleTo) of a
// destination `extent` wide over a source `size` wide. At least one source pixel is taken, so that a
// sliver of a large picture still draws.
void SourceSpan(int64_t visibleFrom, int64_t visibleTo, int64_t extent, int64_t size, bool mirror,
                int32_t& from, int32_t& to) {
    int64_t a = size * visibleFrom / extent, b = size * visibleTo / extent;
    if (mirror) {
        const int64_t mirroredA = size - b, mirroredB = size - a;
        a = mirroredA;
        b = mirroredB;
    }
    if (b <= a) {
        a = std::min(a, size - 1);
        b = a + 1;
    }
    from = int32_t(a);
    to = int32_t(b);
}

// The key in the form the resampler takes, and the RGB565 key it leaves in its result.
uint32_t ResamplerKey(const Dib& src, uint32_t key) {
    if (key == kNoColor) return kNoColor;
    const bool colorForm = int32_t(key) >= 0;
    if (src.bitCount() > 8) return colorForm ? key : kNoColor;
    return colorForm ? kNoColor : key;
}

}  // namespace

bool DeviceContext::DrawDibResampled(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* dib,
                                     int32_t, int32_t, int32_t, int32_t, uint32_t key) {
    if (!dib || width == 0 || height == 0) return false;
    const int32_t w = Magnitude(width), h = Magnitude(height);
    const int32_t sw = dib->width(), sh = dib->height();
    if (w == sw && h == sh) {
        if (target_)
            BlitDibMirrored(*target_, *dib,
                            {.dx = x, .dy = y, .sx = 0, .sy = 0, .width = width, .height = height}, key);
        return true;
    }
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + w, width_),
                  bottom = std::min<int64_t>(int64_t(y) + h, height_);
    if (left >= right || top >= bottom) return false;
    int32_t sx0, sx1, sy0, sy1;
    SourceSpan(left - x, right - x, w, sw, width < 0, sx0, sx1);
    SourceSpan(top - y, bottom - y, h, sh, height < 0, sy0, sy1);

    NoYieldScope noCancel;
    const int32_t vw = int32_t(right - left), vh = int32_t(bottom - top);
    uint32_t resampleKey = ResamplerKey(*dib, key);
    DibPtr scratch;
    if (resampleKey == kNoColor) {
        scratch = CreateDib(vw, vh);
        if (!scratch) return false;
        if (!StretchDibResampled(*scratch, {0, 0, vw, vh}, *dib, {sx0, sy0, sx1 - sx0, sy1 - sy0}))
            return true;
    } else {
        DibPtr part = CropDibRect(*dib, sx0, sy0, sx1, sy1);
        if (!part) return true;
        scratch = ScaleDib(*part, vw, vh, &resampleKey);
        if (!scratch) return true;
    }
    const uint32_t drawKey = resampleKey == kNoColor ? kNoColor : kRgb565Flag | ResolveRgb565(resampleKey);
    DrawDibUnscaled(int32_t(left), int32_t(top), scratch.get(), 0, 0, width < 0 ? -vw : vw,
                    height < 0 ? -vh : vh, drawKey, RasterOp::SrcCopy, 0);
    return true;
}

}  // namespace kx
