#include "graphics/bitmap/scaled_copy.h"

#include <algorithm>
#include <optional>

#include "base/checked.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/host_scaler.h"

namespace kx {
namespace {

std::optional<PixelBox> Intersect(PixelBox a, PixelBox b) {
    const int64_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int64_t right = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    const int64_t bottom = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return PixelBox{int(left), int(top), int(right - left), int(bottom - top)};
}

void DrawPart(Dib& dst, const PixelBox& at, const Dib& src, int sx, int sy, const Dib* mask) {
    const DibCopy copy{.dx = at.x, .dy = at.y, .sx = sx, .sy = sy, .width = at.width, .height = at.height};
    if (mask)
        BlitDibWithMask(dst, src, copy, *mask);
    else
        BlitDibMirrored(dst, src, copy);
}

// The source columns or rows under [from, from + length) of a box side that spans the whole source.
struct SourceSpan {
    int first, end;
};

SourceSpan MapSpan(int64_t from, int64_t length, float factor, int sourceLength) {
    int first = SaturateCast<int>(double(from) * factor + 0.5);
    int end = SaturateCast<int>(double(from + length) * factor + 0.5);
    first = std::clamp(first, 0, sourceLength - 1);
    end = std::clamp(end, first + 1, sourceLength);
    return {first, end};
}

// The mask under the source part `from`, scaled to width x height. The grey resampler refuses a mask
// that already has that size whatever part is asked of it, so such a mask has its part cut out first.
DibPtr ScaledMaskPart(const Dib& mask, const PixelBox& from, int width, int height) {
    const int lower = mask.height() - (from.y + from.height), upper = mask.height() - from.y;
    if (mask.width() != width || mask.height() != height)
        return ResampleGreyDib(mask, width, height, from.x, lower, from.x + from.width, upper);
    DibPtr part = CropDibRect(mask, from.x, from.y, from.x + from.width, from.y + from.height);
    if (!part || (part->width() == width && part->height() == height)) return part;
    return ResampleGreyDib(*part, width, height, 0, 0, part->width(), part->height());
}

}  // namespace

void StretchBlitDibClipped(PixelBox clip, Dib& dst, PixelBox box, const Dib& src, const Dib* mask) {
    if (!dst.isRgb565() || box.width <= 0 || box.height <= 0) return;
    const auto visible = Intersect(clip, box);
    if (!visible) return;
    if (box.width == src.width() && box.height == src.height()) {
        DrawPart(dst, *visible, src, visible->x - box.x, visible->y - box.y, mask);
        return;
    }
    const auto onTarget = Intersect(*visible, {0, 0, dst.width(), dst.height()});
    if (!onTarget) return;
    const float fx = float(src.width()) / float(box.width), fy = float(src.height()) / float(box.height);
    if (fx == 0.0f || fy == 0.0f) return;
    const SourceSpan columns = MapSpan(visible->x - box.x, visible->width, fx, src.width());
    const SourceSpan rows = MapSpan(visible->y - box.y, visible->height, fy, src.height());
    const PixelBox from{columns.first, rows.first, columns.end - columns.first, rows.end - rows.first};

    if (!mask && src.isRgb565()) {
        if (const HostScaler scaler = GetHostScaler();
            scaler && scaler({reinterpret_cast<uint16_t*>(GetDibBits(dst)), dst.width(), dst.height(),
                              onTarget->x, onTarget->y, onTarget->width, onTarget->height,
                              reinterpret_cast<const uint16_t*>(GetDibBits(src)), src.width(), src.height(),
                              from.x, from.y, from.width, from.height}))
            return;
    }
    DibPtr scaled = ScaleDibRegion(src, visible->width, visible->height, columns.first,
                                   src.height() - rows.end, columns.end, src.height() - rows.first);
    if (!scaled) return;
    if (!mask) return DrawPart(dst, *visible, *scaled, 0, 0, nullptr);
    if (mask->width() < src.width() || mask->height() < src.height()) return;
    DibPtr scaledMask = ScaledMaskPart(*mask, from, visible->width, visible->height);
    if (scaledMask) DrawPart(dst, *visible, *scaled, 0, 0, scaledMask.get());
}

}  // namespace kx
