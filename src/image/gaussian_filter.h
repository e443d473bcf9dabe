// The separable Gaussian filter that blurs and sharpens 16-bit Dibs.
//
// The kernel is built once in floating point and then applied in integers: one horizontal and one
// vertical pass, each output the weighted sum of the taps over the kernel's total, or over the
// weights of the taps that fall inside the line near its ends. A colour key (negative: none; bit 28:
// an RGB565 value; else 0x00BBGGRR) keeps keyed pixels exactly keyed.
#pragma once

#include <cstdint>

#include "graphics/bitmap/dib.h"

namespace kx {

class FilterDib {
  public:
    static constexpr int kMaxTaps = 51;

    // False when sigma asks for more than kMaxTaps taps, or for weights that overflow the integer
    // sums (the tiny sigmas of the lowest strengths); the filter then has no kernel.
    bool BuildKernel(float sigma);
    int taps() const { return size_; }
    int centreWeight() const { return size_ ? weights_[size_ / 2] : 0; }

    // The blurred picture, into the Dib itself or into a new one. False, or null, when the kernel
    // has a single tap, the Dib is not 16 bits, or memory is short.
    bool BlurInPlace(Dib& dib, float sigma, uint32_t key);
    DibPtr Blurred(const Dib& dib, float sigma, uint32_t key);
    // A new picture: source + amount x (source - blurred), clamped.
    DibPtr Sharpen(const Dib& dib, float sigma, float amount, uint32_t key);

  private:
    struct Line;
    // A horizontal pass from the source into a work Dib, then a vertical one into `out`.
    bool Blur(const Dib& src, Dib& out, float sigma, uint32_t key);
    bool Pass(Dib& dst, const Dib& src, uint32_t key, bool horizontal) const;
    // The taps first .. first + count - 1 of a line under the weights from `firstWeight` on, over
    // the kernel's total or, near the ends of a line, over the weights of the taps used.
    uint16_t WeightedPixel(const Line& line, int first, int count, int firstWeight,
                           bool normaliseByTaps) const;

    int32_t weights_[kMaxTaps] = {};
    int64_t weightSum_ = 0;
    int size_ = 0;
};

// The strength scale of picture adjustments: sigma = clamp(strength, 0, 100) x 4 / 100. Both work
// in place on 16-bit Dibs; false when nothing was done.
bool SharpenDibByStrength(Dib& dib, int strength, uint32_t key);
bool BlurDibByStrength(Dib& dib, int strength, uint32_t key);

}  // namespace kx
