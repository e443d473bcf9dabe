// Twips, pixels, the rounding helpers they share, and the process-wide screen metrics.
//
// Document coordinates are twips (1/1440 inch); pixels = twips x dpi x zoom / 144000 with the zoom in
// percent. The conversions keep the engine's single-precision arithmetic, because page layout depends
// on its exact rounding; every float or double becomes an integer through SaturateCast, and a zero
// divisor gives 0, so no document value can overflow them.
#pragma once

#include <cstdint>

namespace kx {

inline constexpr int32_t kTwipsPerInchPercent = 144000;  // 1440 twips x 100 %
inline constexpr uint16_t kDefaultScreenDpi = 200;
inline constexpr int32_t kScreenBitsPerPixel = 16;

// truncate((value x 10 / divisor + 5) / 10) in single precision: halves of negative quotients round
// toward zero, so dvRound(-14, 10) is 0.
int32_t dvRound(float value, int32_t divisor);
// Half away from zero: 2.5 gives 3, -2.5 gives -3.
int32_t RoundHalfAway(float value);
// value + 0.5 or value - 0.5 by its sign; the caller truncates.
double RoundHalfAwayDouble(double value);
// a x b / c in single precision, rounded half away from zero.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);
// The product in double, the quotient in single precision, rounded half away from zero.
int32_t MulDivRoundWide(int32_t a, int32_t b, int32_t c);
int32_t MulDivDouble(double a, double b, double c);
// A 16.16 fixed-point value; a negative one is converted through its magnitude (0xFFFF8000 is -0.5).
double FixedToDouble(int32_t value);

int32_t TwipsToPixels(int32_t twips, int32_t zoom, int32_t dpi);
// As TwipsToPixels, but drops the fraction instead of rounding when truncate is set.
int32_t TwipsToPixelsEx(int32_t twips, int32_t zoom, bool truncate, int32_t dpi);
int32_t PixelsToTwips(int32_t pixels, int32_t zoom, int32_t dpi);
// The host-facing form of PixelsToTwips: the product pixels x 144000 is formed as an integer.
int32_t device2Twips(int32_t pixels, int32_t zoom, int32_t dpi);

// Screen metrics, set once by engine initialisation.
void SetScreenSize(int32_t width, int32_t height);
int32_t GetScreenWidth();
int32_t GetScreenHeight();
// The screen's extent after a rotation in degrees: only 0 and 180 keep width as width.
int32_t GetRotatedScreenWidth(int32_t rotation);
int32_t GetRotatedScreenHeight(int32_t rotation);
// Stores dpi only when it is positive.
void SetScreenDpi(int32_t dpi);
int32_t GetScreenDpi();

void SwapInt(int32_t& a, int32_t& b);
// Swaps so that left <= right and top <= bottom.
void NormalizeRectCoords(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
void NormalizeRectCoordsDouble(double& x1, double& y1, double& x2, double& y2);

// A preset shape's adjust values and which of them a document set.
struct ShapeAdjustValues {
    static constexpr int kCount = 10;
    int32_t values[kCount] = {};
    uint8_t isSet[kCount] = {};
};
inline void CopyAdjustValues(ShapeAdjustValues& dest, const ShapeAdjustValues& src) {
    dest = src;
}

}  // namespace kx
