// The mask resampler: separable triangle filtering of 8-bit samples.
#include <algorithm>
#include <cmath>

#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/dib_rows.h"
#include "graphics/bitmap/resample.h"
#include "graphics/bitmap/scratch.h"

namespace kx {
namespace {

// Weights are stored out of 65535 while FilterLine divides by 65536 with a shift, so a lone full
// weight turns 200 into 200 * 65535 >> 16 = 199.
constexpr float kWeightOne = 65535.0f;

// Weight k of an index belongs to input sample first + k.
struct TriangleTap {
    int first = 0, count = 0;
};

// Per destination index the source range and its weights (in 1/65535), shrinking with a wider
// support so that every source sample counts.
class TriangleWeights {
  public:
    // When shrinking, the support widens with the ratio: 100 samples to 25 give scale_ 0.25,
    // support_ 4 and room for (4 + 1) * 2 = 10 taps per index. When enlarging, support_ and f_
    // stay 1 and four taps are reserved.
    TriangleWeights(int dst, int src)
        : scale_(float(dst) / float(src)),
          support_(scale_ < 1 ? 1 / scale_ : 1),
          f_(scale_ < 1 ? scale_ : 1),
          maxTaps_((int(support_) + 1) * 2),
          taps_(size_t(dst)),
          weights_(size_t(dst) * size_t(maxTaps_)),
          work_(size_t(maxTaps_)) {
        if (*this) BuildTriangleWeights(dst, src);
    }
    explicit operator bool() const { return taps_ && weights_ && work_; }
    const TriangleTap& tap(int i) const { return taps_[size_t(i)]; }
    const uint32_t* weightsOf(int i) const { return &weights_[size_t(i) * size_t(maxTaps_)]; }

  private:
    void BuildTriangleWeights(int dst, int src) {
        for (int i = 0; i < dst; ++i)
            taps_[size_t(i)] = Build(i, src, &weights_[size_t(i) * size_t(maxTaps_)]);
    }
    // Lays a triangle around the index's place in the source, gathers the non-zero weights in
    // work_ and scales them to a sum of one. With 100 samples to 25, index 10 is centred on 40;
    // samples 36 and 44 weigh 0, so 37 .. 43 remain with 1/16, 2/16, 3/16, 4/16, 3/16, 2/16 and
    // 1/16.
    TriangleTap Build(int i, int src, uint32_t* out) {
        const float centre = float(i) / scale_, support = support_, f = f_;
        float* work = work_.data();
        int first = std::max(0, int(std::floor(centre - support)));
        int last = std::min(int(centre + support), src - 1);
        // Caps the range at maxTaps_ samples, because work_ and the index's row in weights_ have
        // no room for more.
        if (last - first >= maxTaps_) {
            if (first < src)
                first = last - maxTaps_ + 1;
            else
                last = first + maxTaps_ - 1;
        }
        int used = 0, start = first;
        bool seen = false;
        float sum = 0;
        for (int j = first; j <= last; ++j) {
            const float x = std::fabs((centre - float(j)) * f);
            const float weight = (x < 1 ? 1 - x : 0) * f;
            // Zero weights lie only at the ends of the triangle: leading ones move the start on,
            // and the first one after a hit ends the search.
            if (weight == 0) {
                if (seen) break;
                start = j + 1;
                continue;
            }
            seen = true;
            work[used++] = weight;
            sum += weight;
        }
        // One tap of weight 0 keeps the entry usable and makes the output sample 0.
        if (!seen) {
            out[0] = 0;
            return {first, 1};
        }
        // Dividing by the sum makes up for the part of a triangle cut off at the line's ends. From
        // 2 samples to 4, index 3 is centred on 1.5 and reaches only sample 1 with weight 0.5; 0.5
        // / 0.5 restores the full 65535.
        for (int k = 0; k < used; ++k)
            out[k] = uint32_t((sum > 0 ? work[k] / sum : work[k]) * kWeightOne);
        return {start, used};
    }

    // Declaration order matters: support_ and f_ are computed from scale_, maxTaps_ from support_,
    // and two of the array sizes from maxTaps_.
    float scale_, support_, f_;
    int maxTaps_;
    ScratchArray<TriangleTap> taps_;
    ScratchArray<uint32_t> weights_;
    ScratchArray<float> work_;
};

void FilterLine(const TriangleWeights& weights, int count, const uint8_t* in, uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        const TriangleTap& tap = weights.tap(i);
        const uint32_t* w = weights.weightsOf(i);
        uint64_t sum = 0;
        for (int k = 0; k < tap.count; ++k)
            sum += uint64_t(w[k]) * in[tap.first + k];
        out[i] = uint8_t(std::min<uint64_t>(sum >> 16, 255));
    }
}

// Rows are numbered from the bottom row up, as the mask's region is given.
struct DibRegionPlane {
    // The bottom argument is the region's lowest row counted from the top, and y climbs from it:
    // with 100 rows and lower 10, y 0 is row 89 and y 5 is row 84.
    DibRegionPlane(const Dib& dib, int left, int bottom, int width, int height)
        : pixels(GetDibBits(dib)),
          stride(GetDibRowStride(dib)),
          mono(dib.bitCount() == 1),
          left(left),
          bottom(bottom),
          width(width),
          height(height) {}
    uint8_t At(int x, int y) const {
        const uint8_t* row = pixels + stride * size_t(bottom - y);
        // 8-bit samples are used as stored, without a look at the colour table.
        return mono ? (IndexAt<1>(row, left + x) ? 255 : 0) : row[left + x];
    }
    const uint8_t* pixels;
    size_t stride;
    bool mono;
    int left, bottom;
    int width, height;
};

class BufferPlane {
  public:
    BufferPlane(int width, int height)
        : pixels(size_t(width) * size_t(height)), width(width), height(height) {}
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t& Set(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    ScratchArray<uint8_t> pixels;
    int width, height;
};

// One pass along an axis from any plane into a writer of (x, y, value).
template <class Plane, class Put>
bool Pass(const Plane& in, bool horizontal, int outLength, Put&& put) {
    const int inLength = horizontal ? in.width : in.height;
    const int lines = horizontal ? in.height : in.width;
    TriangleWeights weights(outLength, inLength);
    ScratchArray<uint8_t> line{size_t(inLength)}, result{size_t(outLength)};
    // Fails before the first put, so a pass writes either all its samples or none.
    if (!weights || !line || !result) return false;
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < inLength; ++k)
            line[size_t(k)] = horizontal ? in.At(k, l) : in.At(l, k);
        FilterLine(weights, outLength, line.data(), result.data());
        for (int k = 0; k < outLength; ++k)
            horizontal ? put(k, l, result[size_t(k)]) : put(l, k, result[size_t(k)]);
    }
    return true;
}

}  // namespace

DibPtr ResampleGreyDib(const Dib& src, int width, int height, int left, int lower, int right, int upper) {
    if (width <= 0 || height <= 0 || (src.bitCount() != 1 && src.bitCount() != 8)) return nullptr;
    if (src.width() == width && src.height() == height) return nullptr;
    if (left < 0 || lower < 0 || right > src.width() || upper > src.height()) return nullptr;
    // Equal edges select the whole side, and the start is then reset to 0: left = right = 5 in a
    // 40-wide source becomes columns 0 .. 39, where 5 + 40 would fail the bounds test below.
    const int regionWidth = right - left == 0 ? src.width() : right - left;
    const int regionHeight = upper - lower == 0 ? src.height() : upper - lower;
    if (right - left == 0) left = 0;
    if (upper - lower == 0) lower = 0;
    if (regionWidth <= 0 || regionHeight <= 0 || left + regionWidth > src.width() ||
        lower + regionHeight > src.height())
        return nullptr;
    const int top = src.height() - lower - regionHeight;
    if (regionWidth == width && regionHeight == height)
        return CropDibRect(src, left, top, left + width, top + height);

    DibPtr out = CreateDib(width, height, 8);
    if (!out) return nullptr;
    const DibRegionPlane region(src, left, src.height() - 1 - lower, regionWidth, regionHeight);
    uint8_t* const outPixels = GetDibBits(*out);
    const size_t outStride = GetDibRowStride(*out);
    // Undoes the bottom-up numbering of DibRegionPlane, so that y 0 lands in the last row of the
    // output.
    auto putOut = [&](int x, int y, uint8_t v) {
        outPixels[outStride * size_t(height - 1 - y) + size_t(x)] = v;
    };
    bool done;
    if (regionWidth == width) {
        done = Pass(region, false, height, putOut);
    } else if (regionHeight == height) {
        done = Pass(region, true, width, putOut);
    } else {
        // The pass order keeps the intermediate small: from 100 x 50 to 200 x 20 the height goes
        // first, through 100 x 20 samples rather than 200 x 50.
        const bool widthGrows = width > regionWidth;
        BufferPlane middle(widthGrows ? regionWidth : width, widthGrows ? height : regionHeight);
        auto putMiddle = [&](int x, int y, uint8_t v) { middle.Set(x, y) = v; };
        done = middle.pixels &&
               (widthGrows ? Pass(region, false, height, putMiddle) : Pass(region, true, width, putMiddle));
        done = done && Pass(middle, widthGrows, widthGrows ? width : height, putOut);
    }
    return done ? std::move(out) : nullptr;
}

}  // namespace kx
