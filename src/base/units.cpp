/*
 * Converts lengths between twips and screen pixels at a given zoom and dpi, and keeps the screen's
 * size and resolution in one process-wide record. The conversions form a product, then either
 * divide it through dvRound or truncate it. They take dpi as an argument and do not read the
 * stored one, so a caller that wants the screen's own value fetches it with GetScreenDpi and
 * passes it in.
 */
#include "base/units.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/checked.h"
#include "kxengine/porting.h"

namespace kx {
namespace {

struct ScreenMetrics {
    int32_t width = 0;
    int32_t height = 0;
    int16_t dpi = kDefaultScreenDpi;
};

// The size is 0 x 0 until SetScreenSize runs, while the dpi starts at its default.
ScreenMetrics gScreen;

constexpr int32_t kFixedOne = 65536;

// 1440 twips at zoom 100 and 200 dpi: 1440 x 200 x 100 / 144000 = 200 pixels. Keep the order of
// the factors, since each float multiplication may round.
int32_t TwipsProductToPixels(int32_t twips, int32_t zoom, int32_t dpi, bool truncate) {
    const float product = static_cast<float>(twips) * static_cast<float>(dpi) * static_cast<float>(zoom);
    if (truncate) return SaturateCast<int32_t>(product / static_cast<float>(kTwipsPerInchPercent));
    return dvRound(product, kTwipsPerInchPercent);
}

// zoom x dpi as a divisor: formed in 64 bits, and one that does not fit an int32 counts as none.
int32_t ZoomDpiDivisor(int32_t zoom, int32_t dpi) {
    // A product outside int32 becomes 0, which dvRound answers with 0.
    const int64_t divisor = int64_t{zoom} * dpi;
    return divisor == static_cast<int32_t>(divisor) ? static_cast<int32_t>(divisor) : 0;
}

}  // namespace

int32_t dvRound(float value, int32_t divisor) {
    if (divisor == 0) return 0;
    // dvRound(15, 10): 15 x 10 / 10 + 5 = 20, and 20 / 10 gives 2.
    return SaturateCast<int32_t>((value * 10.0f / static_cast<float>(divisor) + 5.0f) / 10.0f);
}

int32_t RoundHalfAway(float value) {
    if (value > 0) return SaturateCast<int32_t>(value + 0.5f);
    return -SaturateCast<int32_t>(-value + 0.5f);
}

double RoundHalfAwayDouble(double value) {
    return value > 0 ? value + 0.5 : value - 0.5;
}

int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return 0;
    return RoundHalfAway(static_cast<float>(a) * static_cast<float>(b) / static_cast<float>(c));
}

int32_t MulDivRoundWide(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return 0;
    // The product is rounded to float once, whereas MulDivRound also rounds each factor to float
    // first.
    const double product = static_cast<double>(a) * static_cast<double>(b);
    return RoundHalfAway(static_cast<float>(product) / static_cast<float>(c));
}

int32_t MulDivDouble(double a, double b, double c) {
    if (c == 0) return 0;
    return SaturateCast<int32_t>(RoundHalfAwayDouble(a * b / c));
}

double FixedToDouble(int32_t value) {
    // Widening first gives INT32_MIN a magnitude. 98304 splits into 1 and 32768 / 65536, giving
    // 1.5.
    const int64_t magnitude = std::llabs(int64_t{value});
    const double result = static_cast<double>(magnitude / kFixedOne) +
                          static_cast<double>(magnitude % kFixedOne) * (1.0 / kFixedOne);
    return value < 0 ? -result : result;
}

int32_t TwipsToPixels(int32_t twips, int32_t zoom, int32_t dpi) {
    return TwipsProductToPixels(twips, zoom, dpi, false);
}

int32_t TwipsToPixelsEx(int32_t twips, int32_t zoom, bool truncate, int32_t dpi) {
    return TwipsProductToPixels(twips, zoom, dpi, truncate);
}

int32_t PixelsToTwips(int32_t pixels, int32_t zoom, int32_t dpi) {
    return dvRound(static_cast<float>(pixels) * static_cast<float>(kTwipsPerInchPercent),
                   ZoomDpiDivisor(zoom, dpi));
}

int32_t device2Twips(int32_t pixels, int32_t zoom, int32_t dpi) {
    const int64_t product = int64_t{pixels} * kTwipsPerInchPercent;
    return dvRound(static_cast<float>(product), ZoomDpiDivisor(dpi, zoom));
}

void SetScreenSize(int32_t width, int32_t height) {
    gScreen.width = width;
    gScreen.height = height;
}

int32_t GetScreenWidth() {
    return gScreen.width;
}
int32_t GetScreenHeight() {
    return gScreen.height;
}

int32_t GetRotatedScreenWidth(int32_t rotation) {
    return rotation == 0 || rotation == 180 ? gScreen.width : gScreen.height;
}

int32_t GetRotatedScreenHeight(int32_t rotation) {
    return rotation == 0 || rotation == 180 ? gScreen.height : gScreen.width;
}

void SetScreenDpi(int32_t dpi) {
    // Clamped before narrowing, because 40000 would not fit the int16_t field.
    if (dpi > 0) gScreen.dpi = static_cast<int16_t>(std::min<int32_t>(dpi, INT16_MAX));
}

int32_t GetScreenDpi() {
    return gScreen.dpi;
}

void SwapInt(int32_t& a, int32_t& b) {
    std::swap(a, b);
}

void NormalizeRectCoords(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

void NormalizeRectCoordsDouble(double& x1, double& y1, double& x2, double& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
}

}  // namespace kx

extern "C" int32_t device2Twips(int32_t pixels, int32_t zoom, int32_t dpi) {
    // The kx:: qualifier is needed: an unqualified call would find this function itself and
    // recurse.
    return kx::device2Twips(pixels, zoom, dpi);
}
