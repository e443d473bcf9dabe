#include <algorithm>
#include <cmath>

#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

constexpr double kWholeFraction = 100000.0;

// How much longer the chosen side is than the shorter one. A flat or inverted frame has no
// proportions, and is measured as square so that nothing divides by its zero side.
double SideRatio(const OutlineSource& source, FrameSide side) {
    const int64_t width = std::max(source.width, 0), height = std::max(source.height, 0);
    const int64_t shorter = std::min(width, height);
    const int64_t chosen = side == FrameSide::Width ? width : height;
    return shorter > 0 ? double(chosen) / double(shorter) : 1.0;
}

int32_t ToBoxUnits(double value) {
    return static_cast<int32_t>(std::trunc(value * kGeometryBoxSize / kWholeFraction));
}

}  // namespace

int32_t BoundedFraction(const OutlineSource& source, int slot, int32_t fallback, int32_t bound) {
    if (!source.adjustGiven[slot]) return fallback;
    return ToBoxUnits(std::clamp(source.adjust[slot], 0, bound));
}

int32_t FrameRelative(const OutlineSource& source, int slot, int32_t fallback, int32_t factor,
                      FrameSide side) {
    const double ratio = SideRatio(source, side);
    double value = fallback;
    if (source.adjustGiven[slot]) {
        const double bound = std::trunc(factor * ratio);
        value = std::min(double(std::max(source.adjust[slot], 0)), bound);
    }
    return ToBoxUnits(value / ratio);
}

}  // namespace kx::templates
