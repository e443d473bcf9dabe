// The shading and border rules that the .doc builder's character and paragraph conversions share:
// the colours and fill pattern of a shading record, how dark it reads, and the thinnest width that
// each border kind is drawn with.
#pragma once

#include <cstdint>

#include "doc/file/property_records.h"

namespace kx {

inline constexpr int32_t kNoShade = -1;

struct ShadeColours {
    int32_t colour = kNoShade;  // 0x00BBGGRR
    int32_t second = kNoShade;
    int32_t pattern = kNoShade;  // the model's fill pattern code
};

// With `skipForeground`, a patterned shading with a real foreground colour gives nothing.
ShadeColours ShadingColours(const Shading& shd, bool skipForeground);
int32_t ShadingColour(const Shading& shd);
bool IsDarkShading(const std::optional<Shading>& shd);

// The percentage of a shading pattern; the hatches and unknown patterns count as 1 %.
double ShadingPercent(int32_t ipat);
// The grey that a shading percentage gives on white.
uint32_t ShadePercentColour(double percent);
// 30 R + 59 G + 11 B of a 0x00BBGGRR colour.
int32_t ColourLuma(uint32_t colour);

// Border kinds: the high byte of a border style.
enum class BorderKind : uint8_t { Single = 1, Double = 2, ThinThick = 3, ThickThin = 4, ThinThickThin = 5 };
int32_t MinBorderWidth(int32_t kind, int32_t width);
// The model's border style of a brcType: line style in the low byte, kind in the high byte.
uint16_t BorderStyleOfType(uint16_t brcType);

}  // namespace kx
