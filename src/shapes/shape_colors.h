// Colour arithmetic of shape fills: the lighter and darker shades of sub-paths. Colours are
// 0x00BBGGRR; hue is in whole degrees (-1 for a grey), saturation and value in 0..255.
#pragma once

#include <cstdint>

#include "shapes/geometry_records.h"

namespace kx {

struct Hsv {
    int32_t hue = -1, saturation = 0, value = 0;
    friend constexpr bool operator==(const Hsv&, const Hsv&) = default;
};

Hsv RgbToHsv(uint32_t color);
uint32_t HsvToRgb(Hsv hsv);

// The colour at `percent` of its brightness; above 100 % a colour that runs out of brightness loses
// saturation instead. Below 1 % it is black.
uint32_t ScaleColorBrightness(uint32_t color, int32_t percent);
// The colour at 1 / divisor of its brightness, divisor in hundredths.
uint32_t DivideColorBrightness(uint32_t color, int32_t divisor);

// The fill of a shaded sub-path, or the fill colour itself for Normal, Plain and unknown shades.
uint32_t ShadeColor(uint32_t fillColor, SubpathShade shade);

}  // namespace kx
