/*
 * Scales a length by a fraction counted in 100000ths, and limits adjust values to a range.
 */
#include <algorithm>

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {
constexpr int64_t kWholeFraction = 100000;
}

// The product is 64-bit to avoid overflow; division drops the remainder.
int32_t FractionOf(int32_t length, int32_t fraction) {
    return static_cast<int32_t>(int64_t(length) * fraction / kWholeFraction);
}

// The fallback is returned unclamped; first must not exceed last.
int32_t AdjustClamped(const OutlineSource& source, int slot, int32_t fallback, int32_t first, int32_t last) {
    return source.adjustGiven[slot] ? std::clamp(source.adjust[slot], first, last) : fallback;
}

}  // namespace kx::templates
