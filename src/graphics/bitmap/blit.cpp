/*
 * Copies rectangles of pixels into RGB565 bitmaps from RGB565 or paletted sources, with optional
 * mirroring, colour keys, tints and masks. The blits check the pixel formats first, then let Clip
 * reduce the request to the part that lies inside both bitmaps. The row loops rely on that result
 * and do no bounds checks of their own on source or destination. Paletted rows pass through small
 * fixed buffers in chunks, so no copy allocates a whole row.
 */
#include "graphics/bitmap/blit.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "graphics/bitmap/dib_rows.h"

namespace kx {
namespace {

// A copy clipped to both bitmaps: destination pixel (dx + c, dy + r) for c < columns and r < rows
// takes source pixel (sx + c * stepX, sy + r * stepY).
struct ClippedCopy {
    int dx, dy, sx, sy, columns, rows, stepX, stepY;
};

struct AxisRange {
    int first, count;
};

// The copy positions c in [0, length) for which dst + c lies in [0, dstSize) and the source column,
// src + c or (mirrored) src + length - 1 - c, lies in [0, srcSize).
std::optional<AxisRange> ClipAxis(int64_t dst, int64_t src, int64_t length, int64_t dstSize, int64_t srcSize,
                                  bool mirrored) {
    // The arithmetic is 64-bit so that sums of int coordinates cannot overflow. With dst -3, src
    // 2, length 10, dstSize 20 and srcSize 8, unmirrored, positions 3 to 5 remain and read source
    // columns 5 to 7.
    int64_t first = std::max<int64_t>(0, -dst);
    int64_t end = std::min(length, dstSize - dst);
    if (mirrored) {
        // Mirroring makes the low positions read the high columns, so a source that is too short
        // cuts the beginning. With src 0, length 10 and srcSize 8 the first position is 2, which
        // reads column 7.
        first = std::max(first, src + length - srcSize);
        end = std::min(end, src + length);
    } else {
        first = std::max(first, -src);
        end = std::min(end, srcSize - src);
    }
    if (end <= first) return std::nullopt;
    return AxisRange{int(first), int(end - first)};
}

std::optional<ClippedCopy> Clip(const Dib& dst, const Dib& src, DibCopy copy) {
    const bool mirrorX = copy.width < 0, mirrorY = copy.height < 0;
    int64_t sx = copy.sx, sy = copy.sy, w = copy.width, h = copy.height;
    // A negative size extends left of or above the origin: sx 10 with width -4 becomes columns 6
    // to 9. Copying then starts at column 9 and steps by -1.
    if (mirrorX) sx += w, w = -w;
    if (mirrorY) sy += h, h = -h;
    const auto x = ClipAxis(copy.dx, sx, w, dst.width(), src.width(), mirrorX);
    const auto y = ClipAxis(copy.dy, sy, h, dst.height(), src.height(), mirrorY);
    if (!x || !y) return std::nullopt;
    return ClippedCopy{
        .dx = int(copy.dx + x->first),
        .dy = int(copy.dy + y->first),
        .sx = int(mirrorX ? sx + w - 1 - x->first : sx + x->first),
        .sy = int(mirrorY ? sy + h - 1 - y->first : sy + y->first),
        .columns = x->count,
        .rows = y->count,
        .stepX = mirrorX ? -1 : 1,
        .stepY = mirrorY ? -1 : 1,
    };
}

// The row code depends on this test: it writes 16-bit pixels and reads a source either as 16-bit
// pixels or as palette indices.
bool CanDrawInto(const Dib& dst, const Dib& src) {
    return dst.isRgb565() &&
           (src.isRgb565() || src.bitCount() == 1 || src.bitCount() == 4 || src.bitCount() == 8);
}

// Runs body(destination row, source row y, first destination column offset, chunk) over the copy,
// bottom-up when rows would otherwise be overwritten before they are read.
template <class Body>
void ForEachRow(Dib& dst, const Dib& src, const ClippedCopy& c, Body&& body) {
    // When a bitmap is copied downward onto itself, say from row 3 to row 5, going top-down would
    // overwrite row 5 before it had been read as a source.
    const bool bottomUp = &dst == &src && c.stepY == 1 && c.dy > c.sy;
    for (int i = 0; i < c.rows; ++i) {
        const int r = bottomUp ? c.rows - 1 - i : i;
        // The body gets a source row number, not a pointer, because packed 1-bit and 4-bit rows
        // cannot be addressed by pixel pointer.
        body(DibRow16(dst, c.dy + r) + c.dx, c.sy + r * c.stepY);
    }
}

// Chunks of one row: body(offset, count) for consecutive pieces of at most kRowChunk columns.
template <class Body>
void ForEachChunk(int columns, Body&& body) {
    for (int done = 0; done < columns; done += kRowChunk)
        body(done, std::min(kRowChunk, columns - done));
}

void CopyRows16(Dib& dst, const Dib& src, const ClippedCopy& c) {
    ForEachRow(dst, src, c, [&](uint16_t* out, int sy) {
        const uint16_t* in = DibRow16(src, sy);
        if (c.stepX == 1) {
            // Source and destination may be overlapping parts of the same row, which memcpy does
            // not allow.
            std::memmove(out, in + c.sx, size_t(c.columns) * 2);
            return;
        }
        for (int i = 0; i < c.columns; ++i)
            out[i] = in[c.sx - i];
    });
}

void CopyRowsPaletted(Dib& dst, const Dib& src, const ClippedCopy& c) {
    Rgb565Palette palette;
    BuildRgb565Palette(src, palette);
    ForEachRow(dst, src, c, [&](uint16_t* out, int sy) {
        ForEachChunk(c.columns, [&](int offset, int n) {
            // Multiplying by stepX makes later chunks of a mirrored row continue leftward from the
            // column where the previous chunk stopped.
            ReadPixels565(src, palette, sy, c.sx + offset * c.stepX, c.stepX, n, out + offset);
        });
    });
}

void CopyRowsKeyed16(Dib& dst, const Dib& src, const ClippedCopy& c, uint16_t key) {
    ForEachRow(dst, src, c, [&](uint16_t* out, int sy) {
        const uint16_t* in = DibRow16(src, sy) + c.sx;
        for (int i = 0; i < c.columns; ++i) {
            const uint16_t p = in[i * c.stepX];
            if (p != key) out[i] = p;
        }
    });
}

// Runs body(out, indices, count) over index chunks of a paletted source.
template <class Body>
void ForEachIndexChunk(Dib& dst, const Dib& src, const ClippedCopy& c, Body&& body) {
    // One buffer serves all chunks, so a body must finish with its indices before it returns.
    uint8_t indices[kRowChunk];
    ForEachRow(dst, src, c, [&](uint16_t* out, int sy) {
        ForEachChunk(c.columns, [&](int offset, int n) {
            ReadIndices(src, sy, c.sx + offset * c.stepX, c.stepX, n, indices);
            body(out + offset, indices, n);
        });
    });
}

}  // namespace

void BlitDib(Dib& dst, const Dib& src, const DibCopy& copy) {
    // Negative sizes mean mirroring in the function called below, so they are refused here.
    if (copy.width < 0 || copy.height < 0 || !CanDrawInto(dst, src)) return;
    BlitDibMirrored(dst, src, copy);
}

void BlitDibMirrored(Dib& dst, const Dib& src, const DibCopy& copy, uint32_t key) {
    if (!CanDrawInto(dst, src)) return;
    const auto c = Clip(dst, src, copy);
    if (!c) return;
    if (src.isRgb565()) {
        // A palette-index key has no meaning for a source without a palette, so the copy is then
        // plain.
        if (key == kNoColor || IsPaletteIndexKey(key)) return CopyRows16(dst, src, *c);
        return CopyRowsKeyed16(dst, src, *c, ResolveRgb565(key));
    }
    // For paletted sources only an index key makes pixels transparent; with a colour key they are
    // copied in full.
    if (!IsPaletteIndexKey(key)) return CopyRowsPaletted(dst, src, *c);
    // Keeps as many low bits as an index has: the mask is 0x0F for 4 bits per pixel and 0x01 for 1
    // bit. Without it the key's higher bits would prevent any match.
    const unsigned keyIndex = key & (0xFFu >> (8 - src.bitCount()));
    Rgb565Palette palette;
    BuildRgb565Palette(src, palette);
    ForEachIndexChunk(dst, src, *c, [&](uint16_t* out, const uint8_t* indices, int n) {
        for (int i = 0; i < n; ++i)
            if (indices[i] != keyIndex) out[i] = palette[indices[i]];
    });
}

// The result tells whether the formats are supported, not whether pixels were drawn: an unknown
// mode or a copy clipped away entirely still returns true.
bool BlitDibKeyed(Dib& dst, const Dib& src, const DibCopy& copy, uint32_t keyIndex, uint32_t replacement,
                  KeyedBlitMode mode) {
    if (!dst.isRgb565() || !src.isPaletted() || !CanDrawInto(dst, src)) return false;
    if (mode != KeyedBlitMode::PaintKey && mode != KeyedBlitMode::Stencil) return true;
    // Negative sizes are raised to 0, which Clip reports as empty; passed on as they are, they
    // would mirror the copy.
    const auto c = Clip(
        dst, src, {copy.dx, copy.dy, copy.sx, copy.sy, std::max(copy.width, 0), std::max(copy.height, 0)});
    if (!c) return true;
    // Unlike in BlitDibMirrored the key is not reduced to the source's depth, so a key of 256 or
    // more matches no pixel.
    const unsigned key = keyIndex & 0xFFFF;
    const bool hasReplacement = replacement != kNoColor;
    const uint16_t paint = ResolveRgb565(replacement);
    Rgb565Palette palette;
    BuildRgb565Palette(src, palette);
    ForEachIndexChunk(dst, src, *c, [&](uint16_t* out, const uint8_t* indices, int n) {
        for (int i = 0; i < n; ++i) {
            const bool isKey = indices[i] == key;
            // PaintKey writes every pixel and swaps only the key's colour. Stencil leaves the
            // destination alone under the key and paints the rest in the replacement colour, or in
            // palette colours if there is none.
            if (mode == KeyedBlitMode::PaintKey)
                out[i] = isKey && hasReplacement ? paint : palette[indices[i]];
            else if (!isKey)
                out[i] = hasReplacement ? paint : palette[indices[i]];
        }
    });
    return true;
}

// Scales each channel by the tint's share of its maximum, which is 248 for red and blue and 252
// for green after widening. For red 200, a tint level of 31 gives 200, while level 16 gives 128 *
// 200 / 248 = 103, cut to 96 by the mask.
uint16_t ModulateRgbByRgb565(RgbQuad entry, uint16_t tint) {
    const unsigned red = (((tint & 0xF800u) >> 8) * entry.red / 248) & 0xF8;
    const unsigned green = (((tint & 0x7E0u) >> 3) * entry.green / 252) & 0xFC;
    const unsigned blue = ((tint & 0x1Fu) << 3) * entry.blue / 248;
    return uint16_t((red << 8) | (green << 3) | (blue >> 3));
}

uint16_t ModulateRgb565(uint16_t pixel, uint16_t tint) {
    // The fields run blue, green, red. The low bits are left at zero, so a full tint returns the
    // pixel unchanged: level 31 widens to 248, and 248 * 248 / 248 is 248 again.
    const RgbQuad widened{uint8_t((pixel & 0x1F) << 3), uint8_t(((pixel >> 5) & 0x3F) << 2),
                          uint8_t((pixel >> 11) << 3), 0};
    return ModulateRgbByRgb565(widened, tint);
}

void BlitDibModulated(Dib& dst, const Dib& src, const DibCopy& copy, const Dib* tint, int tx, int ty) {
    // Without an RGB565 tint this is an ordinary copy.
    if (!tint || !tint->isRgb565()) return BlitDib(dst, src, copy);
    if (copy.width < 0 || copy.height < 0 || !CanDrawInto(dst, src)) return;
    const auto c = Clip(dst, src, copy);
    if (!c) return;
    // Copy positions of the clipped area, to find the tint pixel of each.
    const int64_t column0 = int64_t(tx) + (c->dx - copy.dx), row0 = int64_t(ty) + (c->dy - copy.dy);
    const auto table = DibColorTable(src);
    uint8_t indices[kRowChunk];
    for (int r = 0; r < c->rows; ++r) {
        uint16_t* out = DibRow16(dst, c->dy + r) + c->dx;
        // Negative sizes were refused above, so both steps are 1 and need not be applied in this
        // loop.
        const int sy = c->sy + r;
        const uint16_t* in = src.isRgb565() ? DibRow16(src, sy) + c->sx : nullptr;
        const int64_t tintRow = row0 + r;
        const uint16_t* tints =
            tintRow >= 0 && tintRow < tint->height() ? DibRow16(*tint, int(tintRow)) : nullptr;
        // Outside the tint the copy is plain, as with a full tint.
        const auto tintAt = [&](int64_t x) -> uint16_t {
            return tints && x >= 0 && x < tint->width() ? tints[x] : 0xFFFF;
        };
        ForEachChunk(c->columns, [&](int offset, int n) {
            if (!in) ReadIndices(src, sy, c->sx + offset, 1, n, indices);
            for (int i = 0; i < n; ++i) {
                // The tint position counts from the unclipped copy: with tx 10 and five columns
                // cut off at the left, the first pixel drawn uses tint column 15.
                const uint16_t t = tintAt(column0 + offset + i);
                // A zero tint leaves the destination pixel as it was instead of painting it black.
                if (t == 0) continue;
                // Palette entries are tinted at their full 8 bits and only then reduced to RGB565.
                // An index past the end of the colour table gives black.
                if (in)
                    out[offset + i] = ModulateRgb565(in[offset + i], t);
                else
                    out[offset + i] =
                        indices[i] < table.size() ? ModulateRgbByRgb565(table[indices[i]], t) : 0;
            }
        });
    }
}

void BlitDibWithMask(Dib& dst, const Dib& src, const DibCopy& copy, const Dib& mask) {
    if (copy.sx < 0 || copy.sy < 0 || copy.width < 0 || copy.height < 0 || !CanDrawInto(dst, src)) return;
    // The mask is read at source coordinates, so once it is at least as large as the source,
    // clipping to the source also keeps mask reads in range.
    if (mask.width() < src.width() || mask.height() < src.height()) return;
    const bool alpha = mask.bitCount() == 8;
    // An 8-bit mask is accepted only with an RGB565 source; a paletted source needs a 1-bit mask,
    // or nothing is drawn.
    if (!(alpha && src.isRgb565()) && mask.bitCount() != 1) return;
    const auto c = Clip(dst, src, copy);
    if (!c) return;
    Rgb565Palette palette;
    BuildRgb565Palette(src, palette);
    uint16_t pixels[kRowChunk];
    for (int r = 0; r < c->rows; ++r) {
        uint16_t* out = DibRow16(dst, c->dy + r) + c->dx;
        const uint8_t* maskRow = DibRow(mask, c->sy + r);
        ForEachChunk(c->columns, [&](int offset, int n) {
            ReadPixels565(src, palette, c->sy + r, c->sx + offset, 1, n, pixels);
            for (int i = 0; i < n; ++i) {
                const int x = c->sx + offset + i;
                uint16_t& d = out[offset + i];
                if (!alpha) {
                    // A set bit copies the pixel and a clear bit keeps the destination.
                    if (IndexAt<1>(maskRow, x)) d = pixels[i];
                    continue;
                }
                // The channels are blended in place, without shifting them down; the products stay
                // below 2^24 and so fit 32 bits. The outer masks drop fractions that would spill
                // into the next channel. Mask value 255 gives the source and 0 the destination;
                // blue 31 over 0 at 128 gives 3968 / 255 = 15.
                const uint32_t a = maskRow[x], ia = 255 - a, s = pixels[i];
                d = uint16_t(((((d & 0xF800u) * ia + (s & 0xF800u) * a) / 255) & 0xF800) |
                             ((((d & 0x07E0u) * ia + (s & 0x07E0u) * a) / 255) & 0x07E0) |
                             ((((d & 0x001Fu) * ia + (s & 0x001Fu) * a) / 255) & 0x001F));
            }
        });
    }
}

void ExpandMonoBitsToRgb565(int width, int height, std::span<const uint8_t> bits, uint16_t* out,
                            uint32_t color) {
    if (width <= 0 || height <= 0) return;
    // Input rows are padded to 16 bits: width 16 takes 2 bytes and width 17 takes 4.
    const size_t stride = ((size_t(width) + 15) / 16) * 2;
    // If the bits do not cover all rows, the output is left untouched rather than partly written.
    if (stride * size_t(height) > bits.size()) return;
    const uint16_t ink = ResolveRgb565(color);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits.data() + stride * size_t(y);
        // Output rows are packed without padding, so out must have room for width * height pixels.
        // Clear bits are written as white, not skipped.
        uint16_t* line = out + size_t(width) * size_t(y);
        for (int x = 0; x < width; ++x)
            line[x] = IndexAt<1>(row, x) ? ink : 0xFFFF;
    }
}

namespace {

// Draws the part of src, placed at (x, y), that falls inside r. The source origin moves by what r
// cuts off: with x 10 and r.left 25, copying starts at source column 15.
void BlitIntoRect(Dib& dst, int x, int y, const Rect& r, const Dib& src) {
    const int64_t left = std::max<int64_t>(x, r.left), top = std::max<int64_t>(y, r.top);
    const int64_t right = std::min<int64_t>(int64_t(x) + src.width(), r.right);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + src.height(), r.bottom);
    if (right <= left || bottom <= top) return;
    BlitDib(dst, src,
            {.dx = int(left),
             .dy = int(top),
             .sx = int(left - x),
             .sy = int(top - y),
             .width = int(right - left),
             .height = int(bottom - top)});
}

}  // namespace

void BlitDibIntoRects(Dib& dst, int x, int y, const Rect* a, const Rect* b, const Dib& src) {
    if (a) BlitIntoRect(dst, x, y, *a, src);
    if (!b) return;
    // Works on a copy, so the caller's rectangle stays unchanged. Rows already covered by the
    // first rectangle are cut off: with a over rows 0 to 10 and b over 5 to 20, b is drawn from
    // row 10.
    Rect trimmed = *b;
    if (a) {
        if (trimmed.bottom > a->bottom && trimmed.top < a->bottom)
            trimmed.top = a->bottom;
        else if (trimmed.top < a->top && trimmed.bottom > a->top)
            trimmed.bottom = a->top;
    }
    BlitIntoRect(dst, x, y, trimmed, src);
}

void CopyDibTransparent(Dib& dst, const Dib& src, int x, int y, uint16_t key) {
    if (!dst.isRgb565() || !src.isRgb565()) return;
    // The whole source is requested and Clip cuts it to the destination. The key is compared as a
    // raw RGB565 value, without the colour resolution that BlitDibMirrored applies to its key.
    const auto c = Clip(dst, src, {x, y, 0, 0, src.width(), src.height()});
    if (c) CopyRowsKeyed16(dst, src, *c, key);
}

}  // namespace kx
