/*
 * Resamples bitmaps by sharing out pixel areas with integer weights. The public calls check sizes
 * and regions, take a blit or crop when the size stays the same, and otherwise try the host scaler
 * for unkeyed 16-bit pictures before RunResample. There a ResampleJob passes through one or two
 * workers: ChannelRows unpacks source rows into colour and key channels, BuildAreaWeights tells
 * how far a pixel reaches into its neighbour, and PixelWriter packs the totals. The workers do no
 * bounds checks, so boxes must lie inside their bitmaps before a job is built.
 */
#include "graphics/bitmap/resample.h"

#include <algorithm>
#include <cstring>

#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/dib_rows.h"
#include "graphics/bitmap/host_scaler.h"
#include "graphics/bitmap/scratch.h"

namespace kx {
namespace {

// Two such weights are multiplied, one per axis, so a full pixel weighs 1 << 24. TopByte shifts by
// that 24, and the two must change together.
constexpr int kWeightShift = 12;
// A destination pixel whose key share is above this (of 255) becomes the key.
constexpr unsigned kKeyCoverage = 223;

// In a source pixel key is 0 or 255, so it averages like a colour and its mean gives the keyed
// share. ChannelRows fills the fields by position, so their order matters.
struct Channels {
    uint8_t blue, green, red, key;
};

struct ResampleKey {
    bool on = false;
    unsigned index = 0;  // paletted sources
    uint16_t color = 0;  // 16-bit sources compare with it; keyed output is written with it
};

struct ResampleJob {
    const Dib& src;
    PixelBox from;
    Dib& dst;
    PixelBox to;
    ResampleKey key;
};

// Source rows of the region as channels, one row at a time.
class ChannelRows {
  public:
    explicit ChannelRows(const ResampleJob& job) : job_(job) {
        if (job.src.isPaletted()) {
            const auto table = DibColorTable(job.src);
            for (size_t i = 0; i < table.size() && i < 256; ++i)
                palette_[i] = {table[i].blue, table[i].green, table[i].red, 0};
        }
        // Marked after the table is copied, since that loop writes 0 to the key channels. In a
        // 1-bit source any non-zero index means entry 1.
        if (job.key.on && job.src.isPaletted()) {
            const unsigned keyIndex = job.src.bitCount() == 1 ? (job.key.index != 0) : job.key.index;
            palette_[keyIndex & 0xFF].key = 0xFF;
        }
    }
    // Converts row y of the region into the given buffer.
    void Read(int y, Channels* out) const {
        const int sy = job_.from.y + y, sx = job_.from.x, n = job_.from.width;
        if (job_.src.isRgb565()) {
            const uint16_t* in = DibRow16(job_.src, sy) + sx;
            for (int i = 0; i < n; ++i) {
                // The 5- and 6-bit fields move to the top of their bytes and the low bits stay 0,
                // so 0xFFFF becomes 248, 252, 248. The key is compared with the packed pixel,
                // before any mixing.
                const uint16_t p = in[i];
                out[i] = {uint8_t(p << 3), uint8_t((p & 0x07E0) >> 3), uint8_t((p & 0xF800) >> 8),
                          uint8_t(job_.key.on && p == job_.key.color ? 0xFF : 0)};
            }
            return;
        }
        uint8_t indices[kRowChunk];
        for (int done = 0; done < n; done += kRowChunk) {
            const int count = std::min(kRowChunk, n - done);
            ReadIndices(job_.src, sy, sx + done, 1, count, indices);
            for (int i = 0; i < count; ++i)
                out[done + i] = palette_[indices[i]];
        }
    }

  private:
    const ResampleJob& job_;
    Channels palette_[256]{};
};

struct Sum {
    uint64_t blue, green, red, key;
    void Add(const Channels& c, uint64_t weight) {
        blue += weight * c.blue, green += weight * c.green, red += weight * c.red, key += weight * c.key;
    }
};

inline unsigned TopByte(uint64_t sum) {
    return unsigned(std::min<uint64_t>(sum >> 24, 255));
}

// Packs accumulated channels, with the key or with the carry dither of 16-bit sources.
class PixelWriter {
  public:
    explicit PixelWriter(const ResampleJob& job)
        : key_(job.key), dither_(!job.key.on && job.src.isRgb565()) {}

    // ResampleEnlarge calls this for each row; ResampleShrink lets the carries run on from one row
    // to the next.
    void RestartCarries() { carry_[0] = carry_[1] = carry_[2] = 0; }

    uint16_t Write(const Sum& sum, unsigned offset) {
        // The keyed share must exceed the threshold: a pixel covered to 7/8 has 255 * 7 / 8 = 223,
        // which is not above it, and gets the mixed colour.
        if (key_.on && TopByte(sum.key) > kKeyCoverage) return key_.color;
        unsigned red = TopByte(sum.red), green = TopByte(sum.green), blue = TopByte(sum.blue);
        if (dither_) {
            red = Dither(red, 0, offset, 247, 7);
            green = Dither(green, 1, offset, 251, 3);
            blue = Dither(blue, 2, offset, 247, 7);
        }
        return PackRgbToRgb565(red, green, blue);
    }

  private:
    // Hands what 5- or 6-bit packing would drop to the next pixel of the channel. Red 100 with
    // offset 1 and no carry gives 101, and 101 & 7 = 5 is added to the next red. From the ceiling
    // on, the value becomes 255 and the carry is cleared, so the result stays within a byte.
    unsigned Dither(unsigned value, int channel, unsigned offset, unsigned ceiling, unsigned lostBits) {
        const unsigned v = value + carry_[channel] + offset;
        if (v >= ceiling) {
            carry_[channel] = 0;
            return 255;
        }
        carry_[channel] = v & lostBits;
        return v;
    }

    ResampleKey key_;
    bool dither_;
    unsigned carry_[3] = {};
};

// A table of n + 2 zeroed entries whose first n are filled; empty when memory is short.
ScratchArray<AreaWeight> NewAreaWeights(int n, int m, bool shrink) {
    ScratchArray<AreaWeight> table{size_t(n) + 2};
    if (!table || !BuildAreaWeights(table.data(), n, m, shrink)) return {};
    return table;
}

// Walks the output and keeps sx and sy on the source pixel under it. From 2 columns to 3 the
// weights are {4096, 0}, {2048, 2048}, {4096, -1}: the first output pixel is source 0, the second
// half of each, the third source 1.
bool ResampleEnlarge(const ResampleJob& job) {
    const int sw = job.from.width, sh = job.from.height, dw = job.to.width, dh = job.to.height;
    const ScratchArray<AreaWeight> wx = NewAreaWeights(dw, sw, false), wy = NewAreaWeights(dh, sh, false);
    ScratchArray<Channels> rowA{size_t(sw)}, rowB{size_t(sw)};
    ChannelRows rows(job);
    if (!wx || !wy || !rowA || !rowB) return false;
    PixelWriter writer(job);
    int sy = 0, loadedA = -1, loadedB = -1;
    unsigned rowsAdvanced = 0;
    for (int dy = 0; dy < dh; ++dy) {
        const AreaWeight ey = wy[size_t(dy)];
        // Several output rows can fall into one source row, so a converted row is kept until
        // another number is needed.
        if (loadedA != sy) rows.Read(sy, rowA.data()), loadedA = sy;
        const int nextRow = std::min(sy + 1, sh - 1);
        if (ey.w1 > 0 && loadedB != nextRow) rows.Read(nextRow, rowB.data()), loadedB = nextRow;
        rowsAdvanced += ey.w1 != 0;
        uint16_t* out = DibRow16(job.dst, job.to.y + dy) + job.to.x;
        writer.RestartCarries();
        int sx = 0;
        unsigned columnsAdvanced = 0;
        for (int dx = 0; dx < dw; ++dx) {
            const AreaWeight ex = wx[size_t(dx)];
            const int nx = std::min(sx + 1, sw - 1);
            Sum sum{};
            sum.Add(rowA[size_t(sx)], uint64_t(ex.w0) * ey.w0);
            if (ex.w1 > 0) sum.Add(rowA[size_t(nx)], uint64_t(ex.w1) * ey.w0);
            if (ey.w1 > 0) {
                sum.Add(rowB[size_t(sx)], uint64_t(ex.w0) * uint64_t(ey.w1));
                if (ex.w1 > 0) sum.Add(rowB[size_t(nx)], uint64_t(ex.w1) * uint64_t(ey.w1));
            }
            // Any non-zero w1 ends the source pixel, -1 included. The step comes after the sums,
            // which still need the old sx, and the min keeps sx in the row after the last column.
            if (ex.w1 != 0) sx = std::min(sx + 1, sw - 1), ++columnsAdvanced;
            out[dx] = writer.Write(sum, (columnsAdvanced & 1) + 2 * (rowsAdvanced & 1));
        }
        if (ey.w1 != 0) sy = std::min(sy + 1, sh - 1);
    }
    return true;
}

// Walks the source and spreads each pixel over at most four cells: two columns in cur, the output
// row being filled, and two in nxt, the row after it. From 3 columns to 2 the weights are {2730,
// 0}, {1365, 1365}, {2730, -1}, so each output cell gathers 4095 of 4096.
bool ResampleShrink(const ResampleJob& job) {
    const int sw = job.from.width, sh = job.from.height, dw = job.to.width, dh = job.to.height;
    const ScratchArray<AreaWeight> wx = NewAreaWeights(sw, dw, true), wy = NewAreaWeights(sh, dh, true);
    ScratchArray<Channels> row{size_t(sw)};
    ScratchArray<Sum> current{size_t(dw) + 1}, next{size_t(dw) + 1};
    ChannelRows rows(job);
    if (!wx || !wy || !row || !current || !next) return false;
    PixelWriter writer(job);
    Sum* cur = current.data();
    Sum* nxt = next.data();
    int dy = 0;
    for (int sy = 0; sy < sh && dy < dh; ++sy) {
        const AreaWeight ey = wy[size_t(sy)];
        rows.Read(sy, row.data());
        int cell = 0;
        for (int sx = 0; sx < sw; ++sx) {
            const AreaWeight ex = wx[size_t(sx)];
            const Channels& p = row[size_t(sx)];
            cur[cell].Add(p, uint64_t(ex.w0) * ey.w0);
            if (ex.w1 > 0) cur[cell + 1].Add(p, uint64_t(ex.w1) * ey.w0);
            if (ey.w1 > 0) {
                nxt[cell].Add(p, uint64_t(ex.w0) * uint64_t(ey.w1));
                if (ex.w1 > 0) nxt[cell + 1].Add(p, uint64_t(ex.w1) * uint64_t(ey.w1));
            }
            if (ex.w1 != 0) cell = std::min(cell + 1, dw);
        }
        // While w1 is 0 the output row is still open and more source rows must be added to it.
        if (ey.w1 == 0) continue;
        uint16_t* out = DibRow16(job.dst, job.to.y + dy) + job.to.x;
        const unsigned offset = unsigned(dw & 1) + 2 * unsigned(dy & 1);
        for (int dx = 0; dx < dw; ++dx)
            out[dx] = writer.Write(cur[dx], offset);
        // The finished totals are cleared before the swap, so cur then holds the shares already
        // gathered for the following row and nxt starts at zero.
        std::fill_n(cur, size_t(dw) + 1, Sum{});
        std::swap(cur, nxt);
        ++dy;
    }
    return true;
}

// Runs the worker that the sizes call for, through an intermediate when one axis grows and the
// other shrinks.
bool RunResample(const ResampleJob& job) {
    // Equal sizes count as shrinking, and an unchanged axis gets weights {4096, -1}, which pass
    // each pixel through. From 100 x 50 to 40 x 80 the intermediate is 40 x 50.
    const PixelBox& from = job.from;
    const PixelBox& to = job.to;
    const bool narrower = to.width <= from.width, shorter = to.height <= from.height;
    if (narrower && shorter) return ResampleShrink(job);
    if (to.width >= from.width && to.height >= from.height) return ResampleEnlarge(job);
    const int iw = narrower ? to.width : from.width, ih = narrower ? from.height : to.height;
    DibPtr middle = CreateDib(iw, ih, 16);
    if (!middle) return false;
    const ResampleJob first{job.src, from, *middle, {0, 0, iw, ih}, job.key};
    if (!ResampleShrink(first)) return false;
    // The intermediate is 16-bit even for paletted sources. The first pass writes keyed pixels as
    // key.color, and this one recognises them by that colour instead of the index.
    return ResampleEnlarge({*middle, {0, 0, iw, ih}, job.dst, to, job.key});
}

bool TryHostScaler(Dib& dst, PixelBox to, const Dib& src, PixelBox from) {
    const HostScaler scaler = GetHostScaler();
    if (!scaler || !dst.isRgb565() || !src.isRgb565()) return false;
    return scaler({reinterpret_cast<uint16_t*>(GetDibBits(dst)), dst.width(), dst.height(), to.x, to.y,
                   to.width, to.height, reinterpret_cast<const uint16_t*>(GetDibBits(src)), src.width(),
                   src.height(), from.x, from.y, from.width, from.height});
}

bool ResampleSupported(const Dib& src) {
    return src.isRgb565() || src.bitCount() == 1 || src.bitCount() == 4 || src.bitCount() == 8;
}

// The key of a ScaleDib call: a colour for 16-bit sources, an index (shown in its table colour)
// for paletted ones.
ResampleKey KeyFor(const Dib& src, uint32_t key) {
    if (key == kNoColor) return {};
    // The sign bit tells the two kinds apart: 0x80000005 is index 5 for a paletted source and no
    // key for a 16-bit one. A key of the wrong kind is ignored rather than refused.
    if (src.isRgb565()) {
        if (int32_t(key) < 0) return {};
        return {.on = true, .color = ResolveRgb565(key)};
    }
    if (int32_t(key) >= 0) return {};
    Rgb565Palette palette;
    BuildRgb565Palette(src, palette);
    const unsigned index = key & 0xFF;
    return {.on = true, .index = index, .color = palette[index]};
}

DibPtr ScaleBox(const Dib& src, PixelBox from, int width, int height, uint32_t* key) {
    DibPtr out = CreateDib(width, height, 16);
    if (!out) return nullptr;
    const PixelBox to{0, 0, width, height};
    if (from.width == width && from.height == height) {
        BlitDib(*out, src, {.sx = from.x, .sy = from.y, .width = width, .height = height});
        return out;
    }
    const ResampleKey resampleKey = key ? KeyFor(src, *key) : ResampleKey{};
    // HostScaleRequest has no field for a key, so keyed pictures go straight to the workers here.
    if (!resampleKey.on && TryHostScaler(*out, to, src, from)) return out;
    if (!RunResample({src, from, *out, to, resampleKey})) return nullptr;
    // Set last, so a failed call leaves the caller's key as it was.
    if (key && resampleKey.on) *key = kRgb565Flag | resampleKey.color;
    return out;
}

// The region of ScaleDibRegion and ResampleGreyDib as a box, or nothing when it leaves the source.
std::optional<PixelBox> RegionBox(const Dib& src, int left, int lower, int right, int upper) {
    if (left < 0 || lower < 0 || right > src.width() || upper > src.height()) return std::nullopt;
    if (right <= left || upper <= lower) return std::nullopt;
    return PixelBox{left, src.height() - upper, right - left, upper - lower};
}

}  // namespace

// The variable acc counts how far the current pixel of the other side is filled, in steps of 1/n:
// each entry adds m, and reaching n finishes the pixel. An entry can finish only one, so the
// workers need m no larger than n, which the choice in RunResample ensures.
bool BuildAreaWeights(AreaWeight* table, int n, int m, bool shrink) {
    if (n <= 0 || m <= 0) return false;
    const uint32_t unit = shrink ? uint32_t((uint64_t(m) << kWeightShift) / uint64_t(n)) : 1u << kWeightShift;
    // Shares are fractions of a destination pixel, which is m steps long when enlarging and n when
    // shrinking.
    const int64_t divisor = shrink ? n : m;
    int64_t acc = 0;
    for (int i = 0; i < n; ++i) {
        int64_t next = acc + m;
        AreaWeight& entry = table[i];
        entry = {unit, 0};
        if (next <= n) {
            if (next == n) entry.w1 = -1, next = 0;
        } else {
            entry.w0 = uint32_t(((n - acc) << kWeightShift) / divisor);
            next -= n;
            // At least 1, because 0 would mean that the pixel goes on and the worker would not
            // step: a remainder of 2 over 9999 rounds down to 8192 / 9999 = 0.
            entry.w1 = int32_t(std::max<int64_t>(1, (next << kWeightShift) / divisor));
        }
        acc = next;
    }
    return true;
}

DibPtr ScaleDib(const Dib& src, int width, int height, uint32_t* key) {
    if (width <= 0 || height <= 0 || !ResampleSupported(src)) return nullptr;
    return ScaleBox(src, {0, 0, src.width(), src.height()}, width, height, key);
}

DibPtr ScaleDibRegion(const Dib& src, int width, int height, int left, int lower, int right, int upper) {
    const auto from = RegionBox(src, left, lower, right, upper);
    if (width <= 0 || height <= 0 || !from || !ResampleSupported(src)) return nullptr;
    if (from->width == width && from->height == height)
        return CropDibRect(src, from->x, from->y, from->x + width, from->y + height);
    return ScaleBox(src, *from, width, height, nullptr);
}

namespace {

// Right and bottom are exclusive; 64 bits keep x + width from overflowing.
struct Edges {
    int64_t left, top, right, bottom;
};

Edges Intersect(Edges a, Edges b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// An edge of the inner rectangle, relative to the outer one's origin, scaled from the outer length
// to the target's.
int64_t MapEdge(int64_t offset, int64_t targetLength, int64_t outerLength) {
    return SaturateCast<int64_t>(float(offset * targetLength) / float(outerLength));
}

// The part of `target` that `inner` is of `outer`: the source rectangle of a clipped destination.
Edges MapSubRect(const Edges& outer, const Edges& inner, const Edges& target) {
    const int64_t outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    const int64_t width = target.right - target.left, height = target.bottom - target.top;
    // A destination from -20 to 80 clipped at 0 loses 20 of its 100 columns; with 50 source
    // columns the left edge moves by 20 * 50 / 100 = 10.
    return {target.left + MapEdge(inner.left - outer.left, width, outerWidth),
            target.top + MapEdge(inner.top - outer.top, height, outerHeight),
            target.left + MapEdge(inner.right - outer.left, width, outerWidth),
            target.top + MapEdge(inner.bottom - outer.top, height, outerHeight)};
}

}  // namespace

bool StretchDibResampled(Dib& target, PixelBox to, const Dib& src, PixelBox from) {
    if (!target.isRgb565() || !ResampleSupported(src) || to.width <= 0 || to.height <= 0 || from.width <= 0 ||
        from.height <= 0)
        return false;
    if (to.width == from.width && to.height == from.height) {
        BlitDibMirrored(target, src, {to.x, to.y, from.x, from.y, to.width, to.height});
        return true;
    }
    const Edges dst{to.x, to.y, int64_t(to.x) + to.width, int64_t(to.y) + to.height};
    // The destination is clipped first and its visible part mapped back to the source, so a partly
    // hidden target keeps its scale. The size checks above also rule out a zero length, by which
    // MapEdge divides.
    const Edges dstClip = Intersect(dst, {0, 0, target.width(), target.height()});
    const Edges srcRect = MapSubRect(
        dst, dstClip, {from.x, from.y, int64_t(from.x) + from.width, int64_t(from.y) + from.height});
    const Edges srcClip = Intersect(srcRect, {0, 0, src.width(), src.height()});
    // Intersect returns crossed edges for disjoint boxes, so the differences can be negative here.
    if (dstClip.right - dstClip.left < 1 || dstClip.bottom - dstClip.top < 1 ||
        srcClip.right - srcClip.left < 1 || srcClip.bottom - srcClip.top < 1)
        return false;
    const PixelBox clippedTo{int(dstClip.left), int(dstClip.top), int(dstClip.right - dstClip.left),
                             int(dstClip.bottom - dstClip.top)};
    const PixelBox clippedFrom{int(srcClip.left), int(srcClip.top), int(srcClip.right - srcClip.left),
                               int(srcClip.bottom - srcClip.top)};
    if (TryHostScaler(target, clippedTo, src, clippedFrom)) return true;
    return RunResample({src, clippedFrom, target, clippedTo, {}});
}

}  // namespace kx
