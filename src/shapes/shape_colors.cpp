/*
 * Works on colours through hue, saturation and value in whole numbers: RgbToHsv takes a packed
 * colour apart, the value is scaled, and HsvToRgb packs the result again. ScaleColorBrightness and
 * DivideColorBrightness hand over to one another, a percent below 100 going out as a divisor and a
 * divisor below 100 as a percent. The reciprocal 10000 / n of such a number lies above 100, so a
 * call changes hands at most once. ShadeColor builds on this with a fixed percent for a shade.
 */
#include "shapes/shape_colors.h"

#include <algorithm>

namespace kx {

namespace {

struct Rgb {
    int32_t r, g, b;
};

Rgb Channels(uint32_t c) {
    return {int32_t(c & 0xFF), int32_t((c >> 8) & 0xFF), int32_t((c >> 16) & 0xFF)};
}
uint32_t Pack(Rgb c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
}

// 60 x term / delta, rounded to the nearest degree.
int32_t SixtiethsOf(int32_t term, int32_t delta) {
    // Needs delta above 0 and term not negative, as the callers' ordered differences are: term 1
    // of delta 7 gives 127 / 14 = 9 for 8.57.
    return (term * 120 + delta) / (2 * delta);
}

constexpr int32_t kBrightnessUnit = 100;
constexpr int32_t kPercentSquared = 10000;

}  // namespace

Hsv RgbToHsv(uint32_t color) {
    const auto [r, g, b] = Channels(color);
    const int32_t value = std::max({r, g, b});
    const int32_t delta = value - std::min({r, g, b});
    Hsv hsv{.hue = -1, .saturation = value == 0 ? 0 : (delta * 510 + value) / (2 * value), .value = value};
    if (hsv.saturation == 0 || delta == 0) return hsv;
    // Red wins a tie with green; blue only when strictly larger.
    const bool redLargest = r >= g && r >= b;
    const bool greenLargest = !redLargest && g >= b;
    if (redLargest)
        hsv.hue = g >= b ? SixtiethsOf(g - b, delta) : 360 - SixtiethsOf(b - g, delta);
    else if (greenLargest)
        hsv.hue = b <= r ? 120 - SixtiethsOf(r - b, delta) : 120 + SixtiethsOf(b - r, delta);
    else
        hsv.hue = r <= g ? 240 - SixtiethsOf(g - r, delta) : 240 + SixtiethsOf(r - g, delta);
    return hsv;
}

uint32_t HsvToRgb(Hsv hsv) {
    const int32_t v = hsv.value, s = hsv.saturation;
    if (s == 0 || hsv.hue == -1) return Pack({v, v, v});
    // RgbToHsv can return 360: red 255, green 0, blue 1 turns by an angle that rounds to 0, and
    // 360 - 0 stays. Unwrapped it would reach the default sector and come out magenta instead of
    // red.
    const int32_t hue = hsv.hue > 359 ? hsv.hue % 360 : std::max(hsv.hue, 0);
    const int32_t f = hue % 60;
    const int32_t p = (v * 2 * (255 - s) + 255) / 510;
    // 15300 is 60 x 255, so f and s act as fractions of a sector and of full saturation.
    const int32_t q = ((15300 - f * s) * v + 7650) * 2 / 30600;
    const int32_t t = ((15300 - (60 - f) * s) * v + 7650) * 2 / 30600;
    switch (hue / 60) {
        case 0:
            return Pack({v, t, p});
        case 1:
            return Pack({q, v, p});
        case 2:
            return Pack({p, v, t});
        case 3:
            return Pack({p, q, v});
        case 4:
            return Pack({t, p, v});
        default:
            return Pack({v, p, q});
    }
}

uint32_t ScaleColorBrightness(uint32_t color, int32_t percent) {
    if (percent < 1) return 0;
    if (percent < kBrightnessUnit) return DivideColorBrightness(color, kPercentSquared / percent);
    Hsv hsv = RgbToHsv(color);
    hsv.value = static_cast<int32_t>(int64_t(hsv.value) * percent / kBrightnessUnit);
    // Value 240 at 113 % gives 271; the 16 above 255 come off the saturation, which moves the
    // colour towards white.
    if (hsv.value > 255) {
        hsv.saturation = std::max(0, hsv.saturation + 255 - hsv.value);
        hsv.value = 255;
    }
    return HsvToRgb(hsv);
}

uint32_t DivideColorBrightness(uint32_t color, int32_t divisor) {
    if (divisor < 1) return 0;
    if (divisor < kBrightnessUnit) return ScaleColorBrightness(color, kPercentSquared / divisor);
    Hsv hsv = RgbToHsv(color);
    hsv.value = kBrightnessUnit * hsv.value / divisor;
    return HsvToRgb(hsv);
}

uint32_t ShadeColor(uint32_t fillColor, SubpathShade shade) {
    switch (shade) {
        case SubpathShade::LightenLess:
            return ScaleColorBrightness(fillColor, 107);
        case SubpathShade::Lighten:
            return ScaleColorBrightness(fillColor, 113);
        case SubpathShade::DarkenLess:
            return ScaleColorBrightness(fillColor, 80);
        case SubpathShade::Darken:
            return ScaleColorBrightness(fillColor, 60);
        default:
            return fillColor;
    }
}

}  // namespace kx
