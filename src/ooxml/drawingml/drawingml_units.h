// DrawingML's units: lengths in English Metric Units (914,400 to the inch), which the engine keeps
// as twips, and angles in 60,000ths of a degree.
#pragma once

#include <cstdint>

#include "base/units.h"

namespace kx {

inline constexpr int32_t kEmuPerInch = 914400;
inline constexpr int32_t kTwipsPerInch = 1440;
inline constexpr int32_t kAngleUnitsPerDegree = 60000;

// A length in twips, rounded half away from zero and saturated to 32 bits.
inline int32_t EmuToTwips(double emu) {
    return MulDivDouble(emu, kTwipsPerInch, kEmuPerInch);
}

}  // namespace kx
