// One-bit patterns: the preset 8 x 8 fill patterns and their expansion into 16-bit pixels.
#pragma once

#include <array>
#include <cstdint>

namespace kx {

inline constexpr int kPresetPatternCount = 59;
using PresetPatternRows = std::array<uint8_t, 8>;

// Entry n - 1 is pattern code n: rows top first, the leftmost pixel in the most significant bit.
extern const std::array<PresetPatternRows, kPresetPatternCount> kPresetPatternTable;

// Rows of pattern code 1 to 59, or null.
const uint8_t* PresetPattern(int code);
// The code whose rows match an 8 x 8 one-bit picture read from its last row in memory backwards,
// or kNoPresetPattern.
inline constexpr int kNoPresetPattern = 4095;
int PresetPatternCode(const uint8_t rowsLastFirst[8]);

// Expands w x h one-bit pixels (most significant bit first, rows unpadded) into RGB565: a set bit
// gives colorSet and a clear one colorClear (both 0x00BBGGRR). Row 0 of the bits lands in the last
// row of the output.
void ExpandMonoPattern(const uint8_t* bits, uint32_t colorSet, uint32_t colorClear, int32_t w, int32_t h,
                       uint16_t* out);

}  // namespace kx
