// Settings that the model gives in millimetres, in twips: mm x 14400 / 254, rounded half away from zero.
#pragma once

#include <cstdint>

namespace kx {

constexpr int32_t MillimetresToTwips(int32_t mm) {
    const int64_t scaled = int64_t(mm) * 14400;
    return int32_t(scaled >= 0 ? (scaled + 127) / 254 : (scaled - 127) / 254);
}

}  // namespace kx
