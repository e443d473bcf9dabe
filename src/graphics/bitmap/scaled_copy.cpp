/*
 * Draws a scaled picture into a 16-bit bitmap by one of two routes, both of which clip first so
 * that unseen pixels cost nothing. BlitDibScaled picks one source pixel for each target pixel
 * through a column table and writes straight into the target rows. StretchBlitDibClipped maps the
 * visible part of the box back to a source rectangle, has that part resampled into a temporary
 * Dib, and then draws it at its own size, through an equally resampled mask if there is one.
 * Sources that need no scaling leave both routes early as plain copies.
 */
#include "graphics/bitmap/scaled_copy.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/checked.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/dib_rows.h"
#include "graphics/bitmap/host_scaler.h"
#include "graphics/bitmap/scratch.h"

namespace kx {
namespace {

// Far edges are summed in 64 bits, so a box near the int limits cannot wrap. Boxes that only touch
// do not meet: x 0 to 10 against x 10 to 15 gives left = right = 10 and no result.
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

// Both ends are rounded to the nearest source pixel, then clamped so that the span keeps at least
// one. With 2 source pixels in a box of 8 the factor is 0.25; if target column 2 alone is visible,
// both ends come to 1 and `end` is raised to 2. `sourceLength` must be at least 1, or the clamp
// bounds cross.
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
    // The resampler counts rows from the bottom, while `from` counts from the top. In a mask 10
    // high, y 2 with height 3 becomes rows 5 to 8.
    const int lower = mask.height() - (from.y + from.height), upper = mask.height() - from.y;
    if (mask.width() != width || mask.height() != height)
        return ResampleGreyDib(mask, width, height, from.x, lower, from.x + from.width, upper);
    // The crop takes its rows from the top, so `from` goes in unflipped. For a 100x100 source
    // doubled with 100x100 visible, a 50x50 part is cut here and then enlarged to 100x100.
    DibPtr part = CropDibRect(mask, from.x, from.y, from.x + from.width, from.y + from.height);
    if (!part || (part->width() == width && part->height() == height)) return part;
    return ResampleGreyDib(*part, width, height, 0, 0, part->width(), part->height());
}

// The source position under the centre of target position i of a side of `to` pixels that shows
// `from` source pixels starting at `start`.
int SourceUnder(int64_t i, int64_t to, int64_t from, int64_t start) {
    // Enlarging 2 pixels to 4 gives 0.25, 0.75, 1.25 and 1.75, so columns 0, 0, 1, 1. The floor
    // matters left of the source: -0.25 must become -1 and be rejected, where truncation would
    // give column 0.
    return SaturateCast<int>(std::floor(double(start) + (double(i) + 0.5) * double(from) / double(to)));
}

// Each target row of the part shown takes the row under its centre, through a table of the source
// columns under the target columns (-1 where the source does not reach).
template <class ReadRow>
bool StretchRows(Dib& target, PixelBox to, const Dib& source, PixelBox from, const PixelBox& shown,
                 ReadRow&& readRow) {
    // The column mapping is the same for every row, so it is worked out once.
    ScratchArray<int> columns(size_t(shown.width));
    if (!columns) return false;
    bool any = false;
    for (int c = 0; c < shown.width; ++c) {
        // Positions count from the unclipped box, so clipping does not shift the picture: with
        // to.x at -10, the first shown column is position 10.
        const int x = SourceUnder(shown.x - to.x + c, to.width, from.width, from.x);
        columns[size_t(c)] = x >= 0 && x < source.width() ? x : -1;
        any |= columns[size_t(c)] >= 0;
    }
    if (!any) return false;
    bool drawn = false;
    for (int r = 0; r < shown.height; ++r) {
        const int y = SourceUnder(shown.y - to.y + r, to.height, from.height, from.y);
        // Rows the source does not reach leave the target as it was.
        if (y < 0 || y >= source.height()) continue;
        readRow(DibRow(source, y), columns.data(), shown.width, DibRow16(target, shown.y + r) + shown.x);
        drawn = true;
    }
    return drawn;
}

}  // namespace

bool BlitDibScaled(Dib& target, PixelBox to, const Dib& source, PixelBox from) {
    const int bits = source.bitCount();
    // Refusing empty sizes here also keeps SourceUnder from dividing by zero.
    if (!target.isRgb565() || !(bits == 16 || bits == 8 || bits == 4 || bits == 1) || to.width <= 0 ||
        to.height <= 0 || from.width <= 0 || from.height <= 0)
        return false;
    const auto shown = Intersect(to, {0, 0, target.width(), target.height()});
    if (!shown) return false;
    if (to.width == from.width && to.height == from.height) {
        // A copy within one bitmap must move its rows in the order that does not smear them.
        const int sx = from.x + shown->x - to.x, sy = from.y + shown->y - to.y;
        if (!Intersect({sx, sy, shown->width, shown->height}, {0, 0, source.width(), source.height()}))
            return false;
        BlitDib(target, source,
                {.dx = shown->x,
                 .dy = shown->y,
                 .sx = sx,
                 .sy = sy,
                 .width = shown->width,
                 .height = shown->height});
        return true;
    }
    if (source.isRgb565()) {
        return StretchRows(target, to, source, from, *shown,
                           [](const uint8_t* row, const int* columns, int n, uint16_t* out) {
                               const auto* pixels = reinterpret_cast<const uint16_t*>(row);
                               for (int i = 0; i < n; ++i)
                                   if (columns[i] >= 0) out[i] = pixels[columns[i]];
                           });
    }
    // Converting the colours once leaves a table lookup per pixel.
    Rgb565Palette palette;
    BuildRgb565Palette(source, palette);
    bool drawn = false;
    // The depth becomes a template argument, so the index unpacking is fixed at compile time
    // instead of being chosen for each pixel.
    const bool paletted = WithPalettedDepth(source.bitCount(), [&]<int Bits>() {
        drawn = StretchRows(target, to, source, from, *shown,
                            [&](const uint8_t* row, const int* columns, int n, uint16_t* out) {
                                for (int i = 0; i < n; ++i)
                                    if (columns[i] >= 0) out[i] = palette[IndexAt<Bits>(row, columns[i])];
                            });
    });
    return paletted && drawn;
}

void StretchBlitDibClipped(PixelBox clip, Dib& dst, PixelBox box, const Dib& src, const Dib* mask) {
    if (!dst.isRgb565() || box.width <= 0 || box.height <= 0) return;
    const auto visible = Intersect(clip, box);
    if (!visible) return;
    // Without scaling, the source offset is simply how far the visible part starts inside the box.
    if (box.width == src.width() && box.height == src.height()) {
        DrawPart(dst, *visible, src, visible->x - box.x, visible->y - box.y, mask);
        return;
    }
    // A part wholly off the target ends here, before any resampling is paid for.
    const auto onTarget = Intersect(*visible, {0, 0, dst.width(), dst.height()});
    if (!onTarget) return;
    const float fx = float(src.width()) / float(box.width), fy = float(src.height()) / float(box.height);
    // An empty source gives a factor of 0 and must not reach MapSpan.
    if (fx == 0.0f || fy == 0.0f) return;
    const SourceSpan columns = MapSpan(visible->x - box.x, visible->width, fx, src.width());
    const SourceSpan rows = MapSpan(visible->y - box.y, visible->height, fy, src.height());
    const PixelBox from{columns.first, rows.first, columns.end - columns.first, rows.end - rows.first};

    if (!mask && src.isRgb565()) {
        // The host scaler handles only unmasked 16-bit sources; if there is none, or it returns
        // false, the resampling below does the work.
        if (const HostScaler scaler = GetHostScaler();
            scaler && scaler({reinterpret_cast<uint16_t*>(GetDibBits(dst)), dst.width(), dst.height(),
                              onTarget->x, onTarget->y, onTarget->width, onTarget->height,
                              reinterpret_cast<const uint16_t*>(GetDibBits(src)), src.width(), src.height(),
                              from.x, from.y, from.width, from.height}))
            return;
    }
    // Rows are flipped to count from the bottom: rows 20 to 50 of a source 100 high are passed as
    // 50 and 80.
    DibPtr scaled = ScaleDibRegion(src, visible->width, visible->height, columns.first,
                                   src.height() - rows.end, columns.end, src.height() - rows.first);
    if (!scaled) return;
    if (!mask) return DrawPart(dst, *visible, *scaled, 0, 0, nullptr);
    // `from` is in source coordinates, so the mask must cover the whole source. With a smaller one
    // nothing is drawn, rather than the picture unmasked.
    if (mask->width() < src.width() || mask->height() < src.height()) return;
    DibPtr scaledMask = ScaledMaskPart(*mask, from, visible->width, visible->height);
    if (scaledMask) DrawPart(dst, *visible, *scaled, 0, 0, scaledMask.get());
}

}  // namespace kx
