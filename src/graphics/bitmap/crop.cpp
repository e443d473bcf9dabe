/*
 * Cuts pictures into new Dibs, by pixel rectangle or by fractions of the sides, and converts 1-bit
 * Dibs to greater depths. Fractions first become a pixel box, whose origin may be negative and
 * whose size may exceed the source. Paletted pictures then have their indices copied unchanged,
 * while 16-bit ones go through the clipped blit. Pixels that the source does not cover keep what
 * the new bitmap held before the copy: the zeros from CreateDib, or a background fill.
 */
#include "graphics/bitmap/crop.h"

#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib_rows.h"

namespace kx {
namespace {

struct FractionBox {
    int x0, y0, width, height;
};

// The kept area in source pixels, or nothing when no edge is cut or nothing would be left.
std::optional<FractionBox> KeptArea(const Dib& src, const CropFractions& crop) {
    // On a source 200 pixels wide, left and right shares of 0.25 give x0 = 50 and width = 100; a
    // left share of -0.25 alone gives x0 = -50 and width = 250.
    const double fw = 1 - (crop.left + crop.right), fh = 1 - (crop.top + crop.bottom);
    // Written as !(x > 0), the tests also turn away NaN.
    if ((fw == 1.0 && fh == 1.0) || !(fw > 0) || !(fh > 0)) return std::nullopt;
    // A kept side below one pixel is raised to 1, because CreateDib refuses a side of 0.
    return FractionBox{
        .x0 = SaturateCast<int>(crop.left * src.width()),
        .y0 = SaturateCast<int>(crop.top * src.height()),
        .width = std::max(1, SaturateCast<int>(fw * src.width())),
        .height = std::max(1, SaturateCast<int>(fh * src.height())),
    };
}

// The tables may differ in length: a 1-bit source usually fills two entries of a 16- or 256-entry
// table, and the remaining entries stay as they were.
void CopyColorTable(Dib& dst, const Dib& src) {
    const auto from = DibColorTable(src);
    const auto to = DibColorTable(dst);
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

// Copies the overlap of the source shifted by (-x0, -y0) into a paletted Dib of the same depth.
void CopyBitsShifted(Dib& dst, const Dib& src, int x0, int y0) {
    // A source 100 wide with x0 = -20 and a destination 150 wide gives firstX = 20 and endX = 120,
    // so columns 20..119 read source columns 0..99. The ends are computed in 64 bits because
    // subtracting a large negative origin could overflow an int.
    const int firstX = std::max(0, -x0), firstY = std::max(0, -y0);
    const int64_t endX = std::min<int64_t>(dst.width(), int64_t(src.width()) - x0);
    const int64_t endY = std::min<int64_t>(dst.height(), int64_t(src.height()) - y0);
    WithPalettedDepth(src.bitCount(), [&]<int Bits>() {
        for (int y = firstY; y < endY; ++y) {
            const uint8_t* in = DibRow(src, y + y0);
            uint8_t* out = DibRow(dst, y);
            if constexpr (Bits == 8) {
                // Without an overlap endX can lie below firstX, and the negative difference would
                // become a huge size_t.
                if (endX > firstX) std::memcpy(out + firstX, in + firstX + x0, size_t(endX - firstX));
            } else {
                // Below 8 bits the shift need not fall on a byte boundary, so indices move one at
                // a time.
                for (int x = firstX; x < endX; ++x)
                    SetIndexAt<Bits>(out, x, IndexAt<Bits>(in, x + x0));
            }
        }
    });
}

}  // namespace

DibPtr CropDibRect(const Dib& src, int left, int top, int right, int bottom) {
    const auto width = CheckedSub(right, left), height = CheckedSub(bottom, top);
    // The upper limits must be tested before the casts to int below, which could otherwise change
    // the value.
    if (!width || !height || *width <= 0 || *height <= 0 || *width > INT32_MAX || *height > INT32_MAX)
        return nullptr;
    DibPtr out = CreateDib(int(*width), int(*height), src.bitCount());
    if (!out) return nullptr;
    if (src.isPaletted()) {
        CopyColorTable(*out, src);
        CopyBitsShifted(*out, src, left, top);
    } else {
        BlitDibMirrored(
            *out, src,
            {.dx = 0, .dy = 0, .sx = left, .sy = top, .width = out->width(), .height = out->height()});
    }
    return out;
}

DibPtr CropDib8ByFractions(const Dib& src, const CropFractions& crop) {
    if (src.bitCount() != 8) return nullptr;
    const auto kept = KeptArea(src, crop);
    if (!kept) return nullptr;
    DibPtr out = CreateDib(kept->width, kept->height, 8);
    if (out) CopyBitsShifted(*out, src, kept->x0, kept->y0);
    return out;
}

DibPtr CropDibByFractions(const Dib& src, const CropFractions& crop, uint32_t* key) {
    const auto kept = KeptArea(src, crop);
    if (!kept) return nullptr;
    if (!src.isRgb565())
        return CropDibRect(src, kept->x0, kept->y0, kept->x0 + kept->width, kept->y0 + kept->height);
    DibPtr out = CreateDib(kept->width, kept->height, 16);
    if (!out) return nullptr;
    uint32_t background = key ? *key : kWhiteColor;
    // A 16-bit picture has no table for an index key to name: widen with white.
    if (IsPaletteIndexKey(background)) background = kWhiteColor;
    FillDib(out.get(), background == kNoColor ? kRgb565Flag | 0xFFFF : background);
    // With x0 = -50 and a source 200 wide, the picture lands at dx = 50 from sx = 0. With x0 = 50
    // it is read from sx = 50 to dx = 0, and the blit clips whatever runs past the source's far
    // edge.
    BlitDibMirrored(*out, src,
                    {.dx = std::max(-kept->x0, 0),
                     .dy = std::max(-kept->y0, 0),
                     .sx = std::max(kept->x0, 0),
                     .sy = std::max(kept->y0, 0),
                     .width = std::min(kept->width, src.width()),
                     .height = std::min(kept->height, src.height())});
    // Only an index key gets here: 0x80000005 becomes kWhiteColor, the colour just painted. A
    // colour key already equals the background, and kNoColor stays.
    if (key && *key != background && *key != kNoColor) *key = background;
    return out;
}

DibSize FitSizeKeepingAspect(DibSize size, DibSize box) {
    // The areas are multiplied in 64 bits, and the width test also keeps zero out of the division
    // below. For example, 800x300 against a 400x400 box is 240000 over 160000, so it becomes
    // 400x150.
    if (size.width <= 0 || int64_t(size.width) * size.height <= int64_t(box.width) * box.height) return size;
    return {box.width, int(int64_t(size.height) * box.width / size.width)};
}

DibPtr ConvertMonoDib(const Dib& src, uint32_t* key, int depth) {
    if (src.bitCount() != 1) return nullptr;
    if (depth == 0) depth = 16;
    if (depth != 4 && depth != 8 && depth != 16) return nullptr;
    DibPtr out = CreateDib(src.width(), src.height(), depth);
    if (!out) return nullptr;
    if (depth != 16) {
        // Indices 0 and 1 keep their meaning because their colours move to the same places in the
        // larger table, so an index key in *key also stays valid.
        CopyColorTable(*out, src);
        WithPalettedDepth(depth, [&]<int Bits>() {
            for (int y = 0; y < src.height(); ++y) {
                const uint8_t* in = DibRow(src, y);
                uint8_t* row = DibRow(*out, y);
                for (int x = 0; x < src.width(); ++x)
                    SetIndexAt<Bits>(row, x, IndexAt<1>(in, x));
            }
        });
        return out;
    }
    Rgb565Palette palette;
    BuildRgb565Palette(src, palette);
    if (key && IsPaletteIndexKey(*key)) {
        // The palette must be changed before any pixel is read through it; key 0x80000001 turns
        // every pixel of index 1 into kTransparentKey565.
        palette[*key & 1] = kTransparentKey565;
        *key = kTransparentKeyColor;
    }
    uint16_t pixels[kRowChunk];
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); x += kRowChunk) {
            // ReadPixels565 takes at most kRowChunk pixels, so a row of 600 is converted as 256,
            // 256 and 88.
            const int n = std::min(kRowChunk, src.width() - x);
            ReadPixels565(src, palette, y, x, 1, n, pixels);
            std::memcpy(DibRow16(*out, y) + x, pixels, size_t(n) * 2);
        }
    return out;
}

}  // namespace kx
