/*
 * Blurs and sharpens 16-bit RGB565 bitmaps with a Gaussian kernel of integer weights. BuildKernel
 * stores the weights in the FilterDib, and Blur then runs Pass twice, along the rows into a
 * temporary bitmap and down the columns into the result. Sharpen starts from a blurred copy and
 * pushes each source pixel away from it. Pixels equal to an optional key colour keep their value.
 * The kernel is shared state, so it must be built before a pass, and one FilterDib should not
 * serve two calls at once.
 */
#include "image/gaussian_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/checked.h"
#include "base/heap.h"
#include "graphics/bitmap/scratch.h"

namespace kx {
namespace {

constexpr int kMaxStrength = 100;
constexpr float kSigmaAtFullStrength = 4.0f;
constexpr int64_t kAmountScale = 10000;

// A key with its top bit set, such as 0xFFFFFFFF, means that no colour is protected.
std::optional<uint16_t> FilterKey(uint32_t key) {
    if (int32_t(key) < 0) return std::nullopt;
    return ResolveRgb565(key);
}

// Strength is clamped first: 50 gives sigma 2.0, and 250 counts as 100 and gives 4.0.
float SigmaForStrength(int strength) {
    return float(std::clamp(strength, 0, kMaxStrength)) * kSigmaAtFullStrength / float(kMaxStrength);
}

}  // namespace

// One line of pixels widened to channels.
struct FilterDib::Line {
    explicit Line(int length)
        : pixels{size_t(length)}, red{size_t(length)}, green{size_t(length)}, blue{size_t(length)} {}
    bool ok() const { return pixels && red && green && blue; }
    ScratchArray<uint16_t> pixels;
    ScratchArray<int32_t> red, green, blue;
};

// Sigma 2 gives 11 taps and r = 5. The scale makes the outermost weight 1, so the weights from the
// centre outwards are 23, 20, 14, 7, 3, 1 and their total is 113. On failure size_ stays 0, which
// Pass refuses.
bool FilterDib::BuildKernel(float sigma) {
    size_ = 0;
    weightSum_ = 0;
    const double n = std::floor(double(sigma * 5 + 1 + 0.5f));
    if (!(n >= 0) || n > kMaxTaps) return false;
    const int size = int(n) | 1;
    const int r = size / 2;
    const float s2 = (sigma + sigma) * sigma;
    // With a single tap sigma may be 0, and the division would be 0 / 0.
    const double scale = r == 0 ? 1.0 : double(float(std::exp(double(float(r * r) / s2))));
    // Every channel sum (255 x the weight total) must fit in 32 bits, as the passes expect.
    const double centre = std::floor(scale + 0.5);
    double total = centre;
    for (int i = 1; i <= r; ++i)
        total += 2 * std::floor(scale * double(float(std::exp(double(-float(i * i) / s2)))) + 0.5);
    // The total is checked as a double before any weight is cast to int32_t, where too large a
    // value would be undefined. Sigma 0.16 fails here, with a centre weight near 3e8; the negated
    // test also rejects infinity.
    if (!(total * 255 <= double(std::numeric_limits<int32_t>::max()))) return false;
    weights_[r] = int32_t(centre);
    weightSum_ = weights_[r];
    for (int i = 1; i <= r; ++i) {
        const int32_t w =
            int32_t(std::floor(scale * double(float(std::exp(double(-float(i * i) / s2)))) + 0.5));
        weights_[r - i] = weights_[r + i] = w;
        weightSum_ += 2 * w;
    }
    size_ = size;
    return true;
}

uint16_t FilterDib::WeightedPixel(const Line& line, int first, int count, int firstWeight,
                                  bool normaliseByTaps) const {
    int64_t red = 0, green = 0, blue = 0, used = 0;
    for (int k = 0; k < count; ++k) {
        const int64_t w = weights_[firstWeight + k];
        const size_t t = size_t(first + k);
        red += w * line.red[t], green += w * line.green[t], blue += w * line.blue[t], used += w;
    }
    // Near an edge only part of the kernel is used, so dividing by the weights used keeps a flat
    // area flat. With sigma 2, the first pixel of a long line uses 68 of 113.
    const int64_t divisor = normaliseByTaps ? used : weightSum_;
    if (divisor > 0) red /= divisor, green /= divisor, blue /= divisor;
    return PackRgbToRgb565(unsigned(red), unsigned(green), unsigned(blue));
}

// Each line is copied in full and its results are buffered before being written, so dst may be
// src. All checks and allocations precede the first write, so false leaves dst unchanged.
bool FilterDib::Pass(Dib& dst, const Dib& src, uint32_t key, bool horizontal) const {
    if (size_ <= 1 || !dst.isRgb565() || !src.isRgb565() || dst.width() != src.width() ||
        dst.height() != src.height())
        return false;
    const int width = src.width(), height = src.height();
    const int length = horizontal ? width : height, lines = horizontal ? height : width;
    const int r = size_ / 2;
    const auto keyed = FilterKey(key);
    Line line(length);
    ScratchArray<uint16_t> result{size_t(length)};
    if (!line.ok() || !result) return false;
    // Pixel (x, y) of a 16-bit Dib is x + y * width pixels from its first.
    const uint16_t* in = DibRow16(src, 0);
    uint16_t* out = DibRow16(dst, 0);
    const size_t step = horizontal ? 1 : size_t(width), lineStep = horizontal ? size_t(width) : 1;
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < length; ++k) {
            const uint16_t p = in[size_t(l) * lineStep + size_t(k) * step];
            const Bgr c = Rgb565ToRgb(p);
            line.pixels[size_t(k)] = p;
            line.red[size_t(k)] = c.red, line.green[size_t(k)] = c.green, line.blue[size_t(k)] = c.blue;
        }
        for (int j = 0; j < length; ++j) {
            // A line shorter than the kernel keeps it centred on each pixel, cut at both ends.
            const int first = std::max(0, j - r), last = std::min(length - 1, j + r);
            const int count = last - first + 1;
            const bool isKey = keyed && line.pixels[size_t(j)] == *keyed;
            // The first weight index puts the centre weight on pixel j: for r = 5 and j = 2, first
            // is 0 and the index is 3, so pixel 2 gets weight 5.
            result[size_t(j)] =
                isKey ? *keyed : WeightedPixel(line, first, count, r + first - j, count != size_);
        }
        for (int k = 0; k < length; ++k)
            out[size_t(l) * lineStep + size_t(k) * step] = result[size_t(k)];
    }
    return true;
}

// The first pass reads all of src before out is written, which is what lets BlurInPlace pass one
// bitmap as both. A one-tap kernel returns false, as it would change nothing.
bool FilterDib::Blur(const Dib& src, Dib& out, float sigma, uint32_t key) {
    if (!src.isRgb565() || !BuildKernel(sigma) || size_ <= 1) return false;
    DibPtr across = CreateDib(src.width(), src.height(), 16);
    return across && Pass(*across, src, key, true) && Pass(out, *across, key, false);
}

bool FilterDib::BlurInPlace(Dib& dib, float sigma, uint32_t key) {
    return Blur(dib, dib, sigma, key);
}

DibPtr FilterDib::Blurred(const Dib& dib, float sigma, uint32_t key) {
    if (!dib.isRgb565()) return nullptr;
    DibPtr out = CreateDib(dib.width(), dib.height(), 16);
    if (!out || !Blur(dib, *out, sigma, key)) return nullptr;
    return out;
}

DibPtr FilterDib::Sharpen(const Dib& dib, float sigma, float amount, uint32_t key) {
    DibPtr out = Blurred(dib, sigma, key);
    if (!out) return nullptr;
    const int64_t a = SaturateCast<int64_t>(std::floor(double(amount) * kAmountScale + 0.5));
    const int64_t b = a + kAmountScale;
    const auto keyed = FilterKey(key);
    // Computes source + amount * (source - blurred) in fixed point. With amount 1, source 200 and
    // blurred 150 give 250; blurred 120 would give 280 and is clamped to 255.
    const auto sharpen = [&](int64_t source, int64_t blurred) {
        return unsigned(std::clamp<int64_t>((b * source - a * blurred) / kAmountScale, 0, 255));
    };
    for (int y = 0; y < dib.height(); ++y) {
        const uint16_t* in = DibRow16(dib, y);
        uint16_t* row = DibRow16(*out, y);
        for (int x = 0; x < dib.width(); ++x) {
            // The blurred copy already holds the key colour here, because both passes preserve it.
            if (keyed && in[x] == *keyed) continue;
            const Bgr s = Rgb565ToRgb(in[x]), bl = Rgb565ToRgb(row[x]);
            row[x] =
                PackRgbToRgb565(sharpen(s.red, bl.red), sharpen(s.green, bl.green), sharpen(s.blue, bl.blue));
        }
    }
    return out;
}

// The result is copied into the bitmap's own pixels, so pointers to them stay valid. On false, as
// with strength 0, the bitmap is unchanged.
bool SharpenDibByStrength(Dib& dib, int strength, uint32_t key) {
    FilterDib filter;
    DibPtr sharpened = filter.Sharpen(dib, SigmaForStrength(strength), 1.0f, key);
    if (!sharpened) return false;
    std::memcpy(GetDibBits(dib), GetDibBits(*sharpened), GetDibImageSize(dib));
    return true;
}

bool BlurDibByStrength(Dib& dib, int strength, uint32_t key) {
    FilterDib filter;
    return filter.BlurInPlace(dib, SigmaForStrength(strength), key);
}

}  // namespace kx
