/*
 * Produces spans of source pixels for an image drawn at a target position, choosing among four
 * ways of sampling. SetDestination prepares reduction tables when the picture shrinks; the call
 * operator then checks the source and picks transformed, averaged, one-to-one or scaled sampling
 * for each span. All four read pixels through Read, which applies the palette, mask, key colour
 * and alpha. The averaged way keeps the sums of its last target row, so further spans on that row
 * reuse them. The rotated, mask and size settings have to be in place before SetDestination,
 * because they decide whether tables are built.
 */
#include "graphics/raster/image_span.h"

#include <algorithm>
#include <cmath>

#include "base/progress_step.h"
#include "graphics/bitmap/color.h"
#include "graphics/device_context.h"

namespace kx {

namespace {

// Fixed-point one for the reduction shares. A horizontal and a vertical share multiply to at most
// 4096 * 4096 = 2^24, which is why the averaged sums are shifted down by 24.
constexpr int32_t kShareOne = 4096;
constexpr SpanColor kTransparent{0, 0, 0, 0};

int32_t Wrap(int32_t v, int32_t size) {
    // The remainder takes the sign of v, so -1 with a size of 10 gives -1 and is moved to 9. The
    // size must not be zero; readable() has refused empty sources before spans get here.
    const int32_t r = v % size;
    return r < 0 ? r + size : r;
}

}  // namespace

bool RepeatingImageAccessor::Locate(const PixelBuffer& source, int32_t& column, int32_t& row) {
    column = Wrap(column, source.width);
    row = Wrap(row, source.height);
    return true;
}

bool ClippedImageAccessor::Locate(const PixelBuffer& source, int32_t& column, int32_t& row) {
    return column >= 0 && row >= 0 && column < source.width && row < source.height;
}

// Divides n source pixels among m target pixels. Each source pixel gives share to the target it
// begins in and a positive spill to the next; a spill of 0 means the target goes on, and -1 that
// it ends exactly here. For n = 3 and m = 2 the shares are 2730, 1365, 2730 and the spills 0,
// 1365, -1, so either target receives 4095. The table is empty when nothing shrinks.
ReductionTable BuildReductionTable(int32_t n, int32_t m) {
    ReductionTable table;
    if (n <= 0 || m <= 0 || m >= n) return table;
    table.resize(size_t(n));
    const int32_t unit = int32_t(int64_t{m} * kShareOne / n);
    int64_t acc = 0;
    for (int32_t i = 0; i < n; ++i) {
        // acc is how much of the current target is already covered, in units where n is one whole
        // target pixel and every source pixel covers m.
        const int64_t next = acc + m;
        ReductionShare& e = table[size_t(i)];
        if (next <= n) {
            e.share = unit;
            e.spill = next == n ? -1 : 0;
            acc = next == n ? 0 : next;
        } else {
            e.share = int32_t((n - acc) * kShareOne / n);
            // At least 1, because a spill rounded down to 0 would read as "target not finished"
            // and shift all later columns or rows.
            e.spill = std::max<int32_t>(int32_t((next - n) * kShareOne / n), 1);
            acc = next - n;
        }
    }
    return table;
}

ImageSpanGenerator::ImageSpanGenerator(const PixelBuffer& source, ImageWrap wrap)
    : source_(source), wrap_(wrap), interpolator_(inverse) {}

void ImageSpanGenerator::SetDestination(int32_t x, int32_t y, int32_t width, int32_t height) {
    destX_ = x;
    destY_ = y;
    destWidth_ = width;
    destHeight_ = height;
    xTable_.clear();
    yTable_.clear();
    // Leaves both tables empty, so rotated or masked pictures are point-sampled even when they
    // shrink.
    if (rotated || maskPixels || width <= 0 || height <= 0) return;
    const int32_t w = source_.width, h = source_.height;
    if (w > width) xTable_ = BuildReductionTable(w, width);
    if (h > height) yTable_ = BuildReductionTable(h, height);
    // Row starts: the target row that each source row begins in.
    rowStarts_.clear();
    if (!yTable_.empty()) {
        int32_t row = 0;
        rowStarts_.resize(size_t(h));
        for (int32_t i = 0; i < h; ++i) {
            rowStarts_[size_t(i)] = row;
            // Any non-zero spill ends the target row. Reducing 3 rows to 2 gives starts of 0, 0,
            // 1.
            if (yTable_[size_t(i)].spill != 0) ++row;
        }
    }
}

bool ImageSpanGenerator::readable() const {
    // Positions in the source travel in 1/256 pixel through 32-bit integers.
    constexpr int32_t kMaxSourceSide = 1 << 21;
    // A side of 2^21 times 256 is 2^29, well inside 32 bits.
    if (source_.empty() || source_.width > kMaxSourceSide || source_.height > kMaxSourceSide) return false;
    switch (source_.bpp) {
        case 1:
        case 4:
        case 8:
            return source_.palette != nullptr && source_.paletteCount > 0;
        case 16:
            return true;
        default:
            return false;
    }
}

// Does no range check: column and row must already lie inside the source, and mirroring must
// already be applied.
SpanColor ImageSpanGenerator::Read(int32_t column, int32_t row) const {
    const uint8_t* line = source_.Row(row);
    SpanColor c;
    unsigned index = 0;
    uint16_t value = 0;
    if (source_.bpp == 16) {
        value = reinterpret_cast<const uint16_t*>(line)[column];
        const Rgb8 w = Widen565(value);
        c = {w.r, w.g, w.b, alpha};
    } else {
        // Packed pixels come from the high bits first: at 4 bits an even column is the upper half
        // of its byte, and at 1 bit column 10 is byte 1 shifted right by 5.
        index = source_.bpp == 8   ? line[column]
                : source_.bpp == 4 ? ((column & 1) ? line[column >> 1] & 0x0F : line[column >> 1] >> 4)
                                   : (line[column >> 3] >> (7 - (column & 7))) & 1;
        // A stored picture may carry fewer colours than its depth can index.
        if (index < unsigned(source_.paletteCount)) {
            const RgbQuad& q = source_.palette[index];
            c = {q.red, q.green, q.blue, alpha};
        } else {
            c = {0, 0, 0, alpha};
        }
    }
    if (maskPixels) {
        // The mask has one 16-bit value for each source pixel, with rows packed at the source
        // width and no padding.
        const uint16_t m = maskPixels[size_t(row) * size_t(source_.width) + size_t(column)];
        if (m == 0) return kTransparent;
        // A full mask value leaves the colour alone. Others scale each channel by the mask's own,
        // with 248 and 252 standing for a full 5-bit and 6-bit channel.
        if (m != 0xFFFF) {
            const Rgb8 w = Widen565(m);
            c.r = uint8_t(c.r * w.r / 248);
            c.g = uint8_t(c.g * w.g / 252);
            c.b = uint8_t(c.b * w.b / 248);
        }
        // With a mask the key colour is not looked at.
        return c;
    }
    // Only the alpha is cleared; the colour stays, and AccumulateRows still adds it to its
    // averages.
    if (source_.keyMode == KeyMode::Color565 && source_.bpp == 16 && value == source_.key) c.a = 0;
    if (source_.keyMode == KeyMode::PaletteIndex && source_.bpp <= 8 && index == (source_.key & 0xFFu))
        c.a = 0;
    return c;
}

// Repeat rewrites column and row into the source and always succeeds; Clip leaves them alone and
// reports whether they are inside.
bool ImageSpanGenerator::Locate(int32_t& column, int32_t& row) const {
    return wrap_ == ImageWrap::Repeat ? RepeatingImageAccessor::Locate(source_, column, row)
                                      : ClippedImageAccessor::Locate(source_, column, row);
}

// True means the whole span is already written as transparent and the caller is done.
bool ImageSpanGenerator::ClearOutside(SpanColor* out, int32_t row, int length) const {
    if (wrap_ == ImageWrap::Repeat || (row >= 0 && row < source_.height)) return false;
    std::fill_n(out, length, kTransparent);
    return true;
}

int32_t ImageSpanGenerator::ScaledSize() const {
    if (destWidth_ != 0) return std::abs(destWidth_);
    // The clamp keeps the conversion to a 32-bit integer in range.
    return int32_t(std::clamp(double(source_.width) * scaleX, 0.0, 1e9));
}

bool ImageSpanGenerator::operator()(SpanColor* out, int x, int y, int length) {
    // Each span is one step of the drawing's progress, and where a cancel can reach it.
    GrowOpenEndedProgress();
    DeviceContext::CheckCancel();
    if (!readable()) return false;
    // The order of these tests matters: a rotation overrides everything, and averaging comes
    // before the plain copies because those would skip source pixels of a shrunken picture.
    if (rotated) return SampleTransformed(out, x, y, length);
    if (!xTable_.empty() || !yTable_.empty()) return EmitAveraged(out, x, y, length);
    // Only a clipped picture at its own width can advance one source column per target; a
    // repeating one needs the wrapping in SampleScaled.
    if (wrap_ == ImageWrap::Clip && ScaledSize() == source_.width) return SampleRow(out, x, y, length);
    return SampleScaled(out, x, y, length);
}

bool ImageSpanGenerator::SampleTransformed(SpanColor* out, int x, int y, int length) {
    // Half a pixel is added to sample at pixel centres.
    interpolator_.begin(x + 0.5, y + 0.5, unsigned(length));
    for (int i = 0; i < length; ++i, ++interpolator_) {
        int ix, iy;
        interpolator_.coordinates(&ix, &iy);
        // The shift rounds down, so a position just left of the source gives column -1 and is
        // clipped; a division would give 0.
        int32_t column = ix >> 8, row = iy >> 8;
        if (!Locate(column, row)) {
            out[i] = kTransparent;
            continue;
        }
        // Mirrored after Locate, when the column is known to be in range.
        out[i] = Read(mirrorX ? source_.width - 1 - column : column, row);
    }
    return true;
}

bool ImageSpanGenerator::SampleRow(SpanColor* out, int x, int y, int length) {
    // The transform is evaluated only at the start of the span; from there the column grows by one
    // per pixel.
    interpolator_.begin(x + 0.5, y + 0.5, unsigned(length));
    int ix, iy;
    interpolator_.coordinates(&ix, &iy);
    const int32_t row = iy >> 8;
    int32_t column = ix >> 8;
    if (ClearOutside(out, row, length)) return true;
    for (int i = 0; i < length; ++i, ++column) {
        if (column < 0 || column >= source_.width)
            out[i] = kTransparent;
        else
            out[i] = Read(mirrorX ? source_.width - 1 - column : column, row);
    }
    return true;
}

bool ImageSpanGenerator::SampleScaled(SpanColor* out, int x, int y, int length) {
    const int32_t scaledWidth = ScaledSize();
    // Also keeps the division for step below from dividing by zero.
    if (scaledWidth < 1) return false;
    interpolator_.begin(x + 0.5, y + 0.5, unsigned(length));
    int ix, iy;
    interpolator_.coordinates(&ix, &iy);
    int32_t row = iy >> 8;
    int32_t column = ix >> 8;
    const bool repeat = wrap_ == ImageWrap::Repeat;
    if (repeat)
        RepeatingImageAccessor::Locate(source_, column, row);
    else if (ClearOutside(out, row, length))
        return true;
    // Past one period the span repeats what it has generated.
    const int generated = length > scaledWidth ? scaledWidth : length;
    const double step = double(source_.width) / scaledWidth;
    // Starts half a step into the column. A source 2 wide scaled to 4 has a step of 0.5 and
    // positions 0.25, 0.75, 1.25, 1.75, which read columns 0, 0, 1, 1.
    double pos = column + step / 2;
    // An enlarged picture repeats each source pixel over several targets: it is read once.
    int32_t readColumn = -1;
    SpanColor read{};
    for (int i = 0; i < generated; ++i) {
        if (column < 0 || column >= source_.width) {
            out[i] = kTransparent;
        } else {
            if (column != readColumn) {
                read = Read(mirrorX ? source_.width - 1 - column : column, row);
                readColumn = column;
            }
            out[i] = read;
        }
        pos += step;
        const int32_t n = int32_t(pos);
        if (n != column) {
            if (n >= source_.width && repeat) {
                column = n - source_.width;
                // Restarting at the same half step gives each repetition the same phase and stops
                // rounding errors from building up.
                pos = column + step / 2;
            } else {
                column = n;
            }
        }
    }
    // Copies may themselves be copied: with 4 generated pixels, out[8] takes out[4], which took
    // out[0].
    for (int i = generated; i < length; ++i)
        out[i] = out[i - generated];
    return true;
}

size_t ImageSpanGenerator::FindTableRow(int32_t targetRow) const {
    // The first source row that begins in the target row or later. The search relies on rowStarts_
    // never decreasing.
    return size_t(std::lower_bound(rowStarts_.begin(), rowStarts_.end(), targetRow) - rowStarts_.begin());
}

bool ImageSpanGenerator::AccumulateRows(int32_t targetRow) {
    // A row outside the source, or outside the destination box of a vertical reduction, has no
    // source area: it stays transparent.
    const int32_t rows = yTable_.empty() ? source_.height : destHeight_;
    // Returns before current_ is touched, so the row remembered in cachedRow_ stays valid.
    if (targetRow < 0 || targetRow >= rows) return false;
    const int32_t w = source_.width;
    const size_t columns = xTable_.empty() ? size_t(w) : size_t(destWidth_);
    // Four sums per column: red, green, blue and the weight of key-coloured pixels. One spare
    // column is allocated, and EmitAveraged subtracts it again when it derives the column count.
    current_.assign(columns * 4 + 4, 0);
    const bool keyed = source_.keyMode != KeyMode::None && !maskPixels;
    auto addRow = [&](int32_t sourceRow, int64_t vertical) {
        size_t column = 0;
        for (int32_t i = 0; i < w; ++i) {
            SpanColor c = Read(i, sourceRow);
            // Averaging widens 16-bit pixels with their low bits set, so white stays white.
            if (source_.bpp == 16) {
                c.r |= 7;
                c.g |= 3;
                c.b |= 7;
            }
            const bool isKey = keyed && c.a == 0;
            // Key pixels of a one-bit picture count as white in the average, whatever their
            // palette colour.
            if (isKey && source_.bpp == 1) c.r = c.g = c.b = 255;
            const int64_t hs = xTable_.empty() ? kShareOne : xTable_[size_t(i)].share;
            // Without a table every source column is its own target: full share, and -1 to move on
            // after each.
            const int64_t hsp = xTable_.empty() ? -1 : xTable_[size_t(i)].spill;
            auto add = [&](size_t at, int64_t weight) {
                // Drops a spill past the last column.
                if (at >= columns) return;
                uint64_t* e = &current_[at * 4];
                e[0] += uint64_t(c.r * weight);
                e[1] += uint64_t(c.g * weight);
                e[2] += uint64_t(c.b * weight);
                if (isKey) e[3] += uint64_t(255 * weight);
            };
            add(column, hs * vertical);
            if (hsp > 0) add(column + 1, hsp * vertical);
            if (hsp != 0) ++column;
        }
    };
    if (yTable_.empty()) {
        addRow(targetRow, kShareOne);
    } else {
        // The source row that ends the target row above spills its rest into this one; then come
        // the source rows that begin here.
        const size_t first = FindTableRow(targetRow);
        // In a reduction of 3 rows to 2, target row 1 first takes source row 1 with its spill of
        // 1365 and then row 2 with its share of 2730. A spill of -1 or 0 hands nothing on.
        if (first > 0 && rowStarts_[first - 1] == targetRow - 1 && yTable_[first - 1].spill > 0)
            addRow(int32_t(first - 1), yTable_[first - 1].spill);
        for (size_t j = first; j < rowStarts_.size() && rowStarts_[j] == targetRow; ++j)
            addRow(int32_t(j), yTable_[j].share);
    }
    cachedRow_ = targetRow;
    return true;
}

bool ImageSpanGenerator::EmitAveraged(SpanColor* out, int x, int y, int length) {
    int32_t targetRow;
    int32_t firstColumn;
    interpolator_.begin(x + 0.5, y + 0.5, unsigned(length));
    int ix, iy;
    interpolator_.coordinates(&ix, &iy);
    // A reduced axis counts from the destination box, because its sums are per target pixel; the
    // other axis takes its source position from the transform.
    targetRow = yTable_.empty() ? (iy >> 8) : y - destY_;
    firstColumn = xTable_.empty() ? (ix >> 8) : x - destX_;
    if (targetRow != cachedRow_ && !AccumulateRows(targetRow)) {
        std::fill_n(out, length, kTransparent);
        return true;
    }
    const int32_t columns = int32_t(current_.size() / 4) - 1;
    const bool keyed = source_.keyMode != KeyMode::None && !maskPixels;
    // Without a horizontal reduction the sums are per source column, and a picture that only
    // shrinks in height may still widen: each target pixel reads the column under it.
    const bool sourceColumns = xTable_.empty();
    for (int i = 0; i < length; ++i) {
        int32_t column = firstColumn + i;
        if (sourceColumns) {
            if (i > 0) {
                ++interpolator_;
                interpolator_.coordinates(&ix, &iy);
            }
            column = ix >> 8;
        }
        // Mirrors within whatever the sums are kept by, target columns after a horizontal
        // reduction and source columns otherwise.
        if (mirrorX) column = columns - 1 - column;
        if (column < 0 || column >= columns) {
            out[i] = kTransparent;
            continue;
        }
        const uint64_t* e = &current_[size_t(column) * 4];
        // Transparent once key pixels make up about 224/255, or 88 percent, of the area; below
        // that the pixel is drawn with its averaged colour.
        const bool hidden = keyed && (e[3] >> 24) >= 224;
        out[i] = {uint8_t(e[0] >> 24), uint8_t(e[1] >> 24), uint8_t(e[2] >> 24), hidden ? uint8_t(0) : alpha};
    }
    return true;
}

}  // namespace kx
