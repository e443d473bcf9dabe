/*
 * Turns blocks of source pixels into rows of 16-bit output, averaging each block to one pixel, and
 * makes a key colour transparent in a finished bitmap. A decoder first calls ChooseBoxFactors for
 * the block size and, for indexed pictures, SetPalette, then one row method per output row. Each
 * row method checks its source span with Fits before it reads. The dithering ones clear the carry
 * and pass their averages through DitherChannels, whose bias follows the row counter, so rows must
 * be converted in output order. The output buffers are not checked: they must hold count pixels.
 */
#include "image/scanline_sink.h"

#include <algorithm>

#include "base/checked.h"
#include "graphics/bitmap/dib_rows.h"

namespace kx {
namespace {

// An alpha average below this makes the key colour; above it the colour shows as it is, so that a
// picture without a mask never darkens towards the black its transparent pixels hide.
constexpr unsigned kKeyAlpha = 128;
// The grey shown for a transparent palette entry.
constexpr uint8_t kTransparentEntryGrey = 240;
// Pixels matching a 16-bit key ignore the lowest bits of red and blue and the two lowest of green.
constexpr uint16_t kKeyMatchMask = 0xF79E;

// Calls fn(pixel pointer, column) for every source pixel of output pixel i's block.
template <class Fn>
void ForBlock(const SourceBlock& in, int i, int bytesPerPixel, Fn&& fn) {
    // Reads without a bounds check, so Fits must have accepted the block first. With a boxWidth of
    // 3, output pixel 2 covers columns 6 to 8.
    for (int r = 0; r < in.boxHeight; ++r) {
        const uint8_t* row = in.bytes.data() + in.stride * size_t(r);
        for (int x = i * in.boxWidth, end = x + in.boxWidth; x < end; ++x)
            fn(row + size_t(x) * size_t(bytesPerPixel), x);
    }
}

unsigned BlockSize(const SourceBlock& in) {
    return unsigned(in.boxWidth) * unsigned(in.boxHeight);
}

// Sums divided by the block size, truncated or rounded; single pixels pass unchanged.
unsigned Mean(unsigned sum, unsigned n, bool rounded) {
    // Also keeps a count of 0 from dividing. A sum of 10 over 4 pixels gives 2 truncated and 3
    // rounded, as half the count is added first.
    if (n <= 1) return sum;
    return (sum + (rounded ? n / 2 : 0)) / n;
}

}  // namespace

ScanlineSink::Size ScanlineSink::ChooseBoxFactors(int sourceWidth, int sourceHeight, int targetWidth,
                                                  int targetHeight, int depth, int percent) {
    sourceWidth_ = sourceWidth, sourceHeight_ = sourceHeight;
    const int64_t p = percent > 0 ? percent : kDefaultDecodePercent;
    int64_t fx = 1, fy = 1;
    if (targetWidth > 0 && targetHeight > 0 && depth >= 9) {
        // At 80 percent, a 4000 x 3000 source for a 1000 x 1000 target gives 400000 / 80000 = 5
        // and 300000 / 80000 = 3, so 800 x 1000 pixels come out.
        fx = int64_t(sourceWidth) * 100 / (p * targetWidth);
        fy = int64_t(sourceHeight) * 100 / (p * targetHeight);
    }
    // Factors of a picture declared billions of pixels wide overflow when multiplied: that area
    // is as large as any, and reduced like one.
    if (const auto area = CheckedMul(fx, fy); area && *area < 2) {
        // A side smaller than the percent share of its target has factor 0, which makes the
        // product 0 and leaves both sides unreduced.
        boxWidth_ = boxHeight_ = 1;
        return {sourceWidth, sourceHeight};
    }
    // A reduced side is at least one pixel.
    boxWidth_ = int(std::clamp<int64_t>(fx, 1, std::max(sourceWidth, 1)));
    boxHeight_ = int(std::clamp<int64_t>(fy, 1, std::max(sourceHeight, 1)));
    // The division truncates, so columns and rows left over after the last whole block are
    // dropped: a width of 4003 with a box of 5 still gives 800.
    return {sourceWidth / boxWidth_, sourceHeight / boxHeight_};
}

void ScanlineSink::SetPalette(std::span<const uint8_t> colors, int count, PaletteForm form,
                              int transparentIndex) {
    transparentIndex_ = transparentIndex;
    // Cleared so that indices past the loaded entries read black, not colours of an earlier
    // palette.
    palette_ = {};
    const size_t entryBytes = form == PaletteForm::Rgbx ? 4 : 3;
    // The smallest of the declared count, the array size and the whole entries in the span: 10
    // bytes of 3-byte entries load at most 3.
    paletteCount_ =
        int(std::min<size_t>({size_t(std::max(count, 0)), palette_.size(), colors.size() / entryBytes}));
    for (int i = 0; i < paletteCount_; ++i) {
        const uint8_t* c = colors.data() + size_t(i) * entryBytes;
        if (form == PaletteForm::Bgr) {
            // Bgr entries skip the grey substitution below, also at the transparent index.
            palette_[size_t(i)] = {c[0], c[1], c[2]};
            continue;
        }
        palette_[size_t(i)] = i == transparentIndex
                                  ? Entry{kTransparentEntryGrey, kTransparentEntryGrey, kTransparentEntryGrey}
                                  : Entry{c[2], c[1], c[0]};
    }
}

bool ScanlineSink::Fits(const SourceBlock& in, int bitsPerPixel) const {
    if (in.count <= 0 || in.boxWidth <= 0 || in.boxHeight <= 0 || !in.bytes.data()) return false;
    const auto bits = CheckedMul(CheckedMul(in.count, in.boxWidth).value_or(UINT64_MAX), bitsPerPixel);
    // The last row needs only its own pixels, not a full stride. For 100 output pixels, a 3 x 2
    // box, 24 bits and a stride of 1000, that is 1000 + 900 = 1900 bytes.
    const auto rows = CheckedMul(uint64_t(in.boxHeight - 1), in.stride);
    if (!bits || !rows) return false;
    const auto needed = CheckedAdd(*rows, (*bits + 7) / 8);
    return needed && *needed <= in.bytes.size();
}

uint16_t ScanlineSink::DitherChannels(Average c, int column) {
    if (dither_) {
        const unsigned bias = unsigned(rowCounter_ & 1) * 2 + unsigned(column & 1);
        // The low bits that packing to 5, 6 and 5 bits drops; they are carried into the next
        // pixel. With no carry yet, red 100 in an even row at column 1 becomes 101: 96 shows and 5
        // is carried, so the same red at column 2 becomes 105.
        const unsigned lost[3] = {7, 3, 7};
        unsigned* channels[3] = {&c.red, &c.green, &c.blue};
        for (int k = 0; k < 3; ++k) {
            const unsigned v = *channels[k] + carry_[size_t(k)] + bias;
            if (v >= 255) {
                *channels[k] = 255;
                // A saturated channel starts afresh, so that brightness cut off at the limit does
                // not spread along the row.
                carry_[size_t(k)] = 0;
            } else {
                *channels[k] = v;
                carry_[size_t(k)] = v & lost[k];
            }
        }
    }
    return PackRgbToRgb565(std::min(c.red, 255u), std::min(c.green, 255u), std::min(c.blue, 255u));
}

bool ScanlineSink::RowFromBgra(uint8_t* alphaOut, uint16_t* out, const SourceBlock& in, int bytesPerPixel) {
    if ((bytesPerPixel != 4 && bytesPerPixel != 8) || !Fits(in, bytesPerPixel * 8)) return false;
    const int step = bytesPerPixel / 4;  // the first byte of each 16-bit sample
    const unsigned n = BlockSize(in);
    BeginRow();
    for (int i = 0; i < in.count; ++i) {
        unsigned red = 0, green = 0, blue = 0, alpha = 0;
        ForBlock(in, i, bytesPerPixel, [&](const uint8_t* p, int) {
            blue += p[0], green += p[step], red += p[2 * step], alpha += p[3 * step];
        });
        // Truncated: alphas 255, 255, 0 and 0 average 127, below kKeyAlpha, so a half transparent
        // block takes the key colour when there is no alpha row.
        alpha = Mean(alpha, n, false);
        out[i] = DitherChannels({Mean(red, n, false), Mean(green, n, false), Mean(blue, n, false)}, i);
        if (alphaOut)
            alphaOut[i] = uint8_t(alpha);
        else if (alpha < kKeyAlpha)
            out[i] = kTransparentKey565;
    }
    ++rowCounter_;
    return true;
}

bool ScanlineSink::RowFromCmyk(uint16_t* out, const SourceBlock& in) {
    if (!Fits(in, 32)) return false;
    const unsigned n = BlockSize(in);
    BeginRow();
    for (int i = 0; i < in.count; ++i) {
        unsigned s[4] = {};
        ForBlock(in, i, 4, [&](const uint8_t* p, int) {
            for (int k = 0; k < 4; ++k)
                s[k] += p[k];
        });
        for (unsigned& v : s)
            v = Mean(v, n, true);
        // The fourth average scales the rest, with 255 as full: 200 with 128 gives 25600 / 255 =
        // 100. The first byte goes to red.
        out[i] = DitherChannels({s[0] * s[3] / 255, s[1] * s[3] / 255, s[2] * s[3] / 255}, i);
    }
    ++rowCounter_;
    return true;
}

bool ScanlineSink::RowFromBgr(uint16_t* out, const SourceBlock& in, int bytesPerPixel) {
    if ((bytesPerPixel != 3 && bytesPerPixel != 4 && bytesPerPixel != 6) || !Fits(in, bytesPerPixel * 8))
        return false;
    const int step = bytesPerPixel == 6 ? 2 : 1;
    const unsigned n = BlockSize(in);
    BeginRow();
    for (int i = 0; i < in.count; ++i) {
        unsigned red = 0, green = 0, blue = 0;
        ForBlock(in, i, bytesPerPixel,
                 [&](const uint8_t* p, int) { blue += p[0], green += p[step], red += p[2 * step]; });
        out[i] = DitherChannels({Mean(red, n, false), Mean(green, n, false), Mean(blue, n, false)}, i);
    }
    ++rowCounter_;
    return true;
}

bool ScanlineSink::RowFromRgb(uint16_t* out, const SourceBlock& in) {
    if (!Fits(in, 24)) return false;
    const unsigned n = BlockSize(in);
    BeginRow();
    for (int i = 0; i < in.count; ++i) {
        unsigned red = 0, green = 0, blue = 0;
        ForBlock(in, i, 3, [&](const uint8_t* p, int) { red += p[0], green += p[1], blue += p[2]; });
        out[i] = DitherChannels({Mean(red, n, false), Mean(green, n, false), Mean(blue, n, false)}, i);
    }
    ++rowCounter_;
    return true;
}

bool ScanlineSink::RowFrom16(uint16_t* out, const SourceBlock& in, bool is555, bool swapped) {
    if (!Fits(in, 16)) return false;
    const unsigned n = BlockSize(in);
    for (int i = 0; i < in.count; ++i) {
        unsigned high = 0, green = 0, low = 0;
        ForBlock(in, i, 2, [&](const uint8_t* b, int) {
            const unsigned p = b[0] | unsigned(b[1]) << 8;
            high += is555 ? (p >> 10) & 31 : p >> 11;
            // Five green bits are widened to six with the new lowest bit set: 16 becomes 33 and 31
            // becomes 63, while 0 becomes 1.
            green += is555 ? ((p >> 4) & 62) | 1 : (p >> 5) & 63;
            low += p & 31;
        });
        // Averaged in the packed 5- and 6-bit units, so no mean exceeds its field and there are no
        // low bits to dither.
        high = Mean(high, n, true), green = Mean(green, n, true), low = Mean(low, n, true);
        const unsigned red = swapped ? low : high, blue = swapped ? high : low;
        out[i] = uint16_t((red << 11) | (green << 5) | blue);
    }
    ++rowCounter_;
    return true;
}

bool ScanlineSink::RowFromIndexAlpha(uint16_t* out, const SourceBlock& in) {
    if (!hasPalette()) return false;
    if (!Fits(in, 16)) return false;
    const unsigned n = BlockSize(in);
    BeginRow();
    for (int i = 0; i < in.count; ++i) {
        unsigned red = 0, green = 0, blue = 0, alpha = 0;
        ForBlock(in, i, 2, [&](const uint8_t* p, int) {
            // Index 0 is looked up as entry 1, so entry 0 never gives a colour here. The palette
            // array has 256 entries, so any byte stays inside it.
            const Entry& e = palette_[p[0] == 0 ? 1 : p[0]];
            red += e.red, green += e.green, blue += e.blue, alpha += p[1];
        });
        alpha = Mean(alpha, n, false);
        const uint16_t pixel =
            DitherChannels({Mean(red, n, false), Mean(green, n, false), Mean(blue, n, false)}, i);
        out[i] = alpha < kKeyAlpha ? kTransparentKey565 : pixel;
    }
    ++rowCounter_;
    return true;
}

bool ScanlineSink::RowFromIndex(uint16_t* out, const SourceBlock& in, int bits) {
    switch (bits) {
        case 1:
            return RowFromIndex1(out, in);
        case 2:
            return RowFromIndex2(out, in);
        case 4:
            return RowFromIndex4(out, in);
        case 8:
            return RowFromIndex8(out, in);
        default:
            return false;
    }
}

bool ScanlineSink::RowFromIndices(uint16_t* out, const SourceBlock& in, int bits) {
    if (!hasPalette() || !Fits(in, bits)) return false;
    // 1- and 2-bit pictures average every pixel; 4 and 8 bits set transparent ones apart.
    const bool honoursTransparency = bits >= 4 && transparentIndex_ >= 0;
    for (int i = 0; i < in.count; ++i) {
        unsigned red = 0, green = 0, blue = 0, opaque = 0, transparent = 0;
        for (int r = 0; r < in.boxHeight; ++r) {
            const uint8_t* row = in.bytes.data() + in.stride * size_t(r);
            for (int x = i * in.boxWidth, end = x + in.boxWidth; x < end; ++x) {
                unsigned index;
                switch (bits) {
                    case 1:
                        index = IndexAt<1>(row, x);
                        break;
                    case 2:
                        index = (row[x >> 2] >> ((3 - (x & 3)) * 2)) & 3;
                        break;
                    case 4:
                        index = IndexAt<4>(row, x);
                        break;
                    default:
                        index = row[x];
                        break;
                }
                // Kept out of the sums so that the transparent entry's colour does not tint the
                // edges of a shape.
                if (honoursTransparency && int(index) == transparentIndex_) {
                    ++transparent;
                    continue;
                }
                const Entry& e = palette_[index];
                red += e.red, green += e.green, blue += e.blue, ++opaque;
            }
        }
        // A tie goes to the key colour. Past this test at least one pixel is opaque, since Fits
        // rejects empty blocks, so the mean has a divisor.
        if (transparent >= opaque && transparent > 0) {
            out[i] = kTransparentKey565;
            continue;
        }
        out[i] =
            PackRgbToRgb565(Mean(red, opaque, true), Mean(green, opaque, true), Mean(blue, opaque, true));
    }
    ++rowCounter_;
    return true;
}

void ScanlineSink::ApplyColourKey(Dib& dib, uint32_t& key, int sourceTransparentIndex) const {
    if (key == kNoColor) return;
    if (dib.isRgb565()) {
        if (sourceTransparentIndex != kNoTransparentIndex) return;
        // Masking both sides lets near shades match: 0xF800 and 0xF000 both become 0xF000.
        const uint16_t match = ResolveRgb565(key) & kKeyMatchMask;
        for (int y = 0; y < dib.height(); ++y) {
            uint16_t* row = DibRow16(dib, y);
            for (int x = 0; x < dib.width(); ++x)
                if ((row[x] & kKeyMatchMask) == match) row[x] = kTransparentKey565;
        }
        key = kTransparentKeyColor;
        return;
    }
    if (!dib.isPaletted()) return;
    const auto table = DibColorTable(dib);
    const size_t entries = std::min<size_t>(table.size(), size_t(1) << dib.bitCount());
    const unsigned indexMask = (1u << dib.bitCount()) - 1;
    if (sourceTransparentIndex != kNoTransparentIndex) {
        for (size_t i = 0; i < entries; ++i)
            if (RgbQuadToColor(table[i]) == key) {
                RemapDibIndex(dib, unsigned(i), unsigned(sourceTransparentIndex) & indexMask);
                break;
            }
        // Set even when no entry matches: the caller's colour is then replaced by the source's own
        // index, cut to the bit depth.
        key = kPaletteIndexKeyFlag | (unsigned(sourceTransparentIndex) & indexMask);
        return;
    }
    // Copied because key is overwritten at the first match, while later entries must still be
    // compared with the colour.
    const uint32_t wanted = key;
    std::optional<unsigned> first;
    for (size_t i = 0; i < entries; ++i) {
        if (RgbQuadToColor(table[i]) != wanted) continue;
        if (!first) {
            first = unsigned(i);
            key = kPaletteIndexKeyFlag | unsigned(i);
        } else {
            // An index key can name just one entry. If entries 3 and 7 both match, the key names 3
            // and pixels of 7 are rewritten to 3.
            RemapDibIndex(dib, unsigned(i), *first);
        }
        table[i] = {kTransparentEntryGrey, kTransparentEntryGrey, kTransparentEntryGrey, 0};
    }
}

void ExpandRow2To4(uint8_t* destination, const uint8_t* source, int count) {
    // The output takes about twice the input's bytes, so the buffers must not overlap: writing
    // pixels 0 and 1 would overwrite the bits of pixels 2 and 3.
    for (int k = 0; k < count; ++k) {
        const unsigned v = (source[k >> 2] >> ((3 - (k & 3)) * 2)) & 3;
        SetIndexAt<4>(destination, k, v);
    }
}

void RemapDibIndex(Dib& dib, unsigned from, unsigned to) {
    // Dibs of other depths are left as they are.
    if (dib.bitCount() != 8 && dib.bitCount() != 4) return;
    for (int y = 0; y < dib.height(); ++y) {
        uint8_t* row = DibRow(dib, y);
        for (int x = 0; x < dib.width(); ++x) {
            if (dib.bitCount() == 8) {
                if (row[x] == from) row[x] = uint8_t(to);
            } else if (IndexAt<4>(row, x) == from) {
                SetIndexAt<4>(row, x, to);
            }
        }
    }
}

}  // namespace kx
