/*
 * Prepares what surrounds the AGG sweep: the coverage lookup tables, the clip box, the rounding to
 * 1/256 pixel and the byte-wise combination of masks. The tables are built at compile time, and
 * the current mode flags decide which one a sweep uses. Setting a clip box also resets the outline
 * and those flags, so modes and paths have to be set after it.
 */
#include "graphics/raster/rasterizer.h"

#include <array>

namespace kx {
namespace {

constexpr std::array<uint8_t, 256> MakeSquaredTable() {
    std::array<uint8_t, 256> table{};
    // Adding 127 before the division rounds to nearest: 192 gives 36991 / 255 = 145, where plain
    // truncation would give 144.
    for (unsigned c = 0; c < 256; ++c)
        table[c] = static_cast<uint8_t>((c * c + 127) / 255);
    return table;
}

constexpr std::array<uint8_t, 256> MakeThresholdTable(unsigned from) {
    std::array<uint8_t, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = c >= from ? 255 : 0;
    return table;
}

constexpr auto kSquaredCoverage = MakeSquaredTable();
constexpr auto kThresholdCoverage = MakeThresholdTable(112);
// Aliased interiors: whatever a shape touches is painted once, fully.
constexpr auto kAliasedCoverage = MakeThresholdTable(1);

static_assert(kSquaredCoverage[128] == 64 && kSquaredCoverage[192] == 145 && kSquaredCoverage[255] == 255);

}  // namespace

int32_t ToSubpixel(double v) {
    const double scaled = ClampRasterCoordinate(v) * 256.0;
    // The cast truncates toward zero, so the half takes the value's sign: -0.01 becomes -2.56,
    // then -3.06, then -3.
    return static_cast<int32_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

void Rasterizer::Reset() {
    ras_.reset();
    coverage_ = CoverageMode::Plain;
    aliasedInterior_ = false;
    figureJoin_ = false;
    hasFigure_ = false;
}

void Rasterizer::SetClipBox(double x1, double y1, double x2, double y2) {
    auto nonNegative = [](double v) {
        return std::isfinite(v) ? std::clamp(v, 0.0, kMaxRasterCoordinate) : 0.0;
    };
    Reset();
    ras_.clip_box(nonNegative(x1), nonNegative(y1), nonNegative(x2), nonNegative(y2));
}

const uint8_t* Rasterizer::Table() const {
    // The aliased interior wins over the coverage mode.
    if (aliasedInterior_) return kAliasedCoverage.data();
    switch (coverage_) {
        case CoverageMode::Plain:
            return nullptr;
        case CoverageMode::Squared:
            return kSquaredCoverage.data();
        case CoverageMode::Threshold:
            return kThresholdCoverage.data();
    }
    return nullptr;
}

void CombineMask(uint8_t* mask, const uint8_t* other, size_t size, int mode) {
    switch (mode) {
        case 2:
            for (size_t i = 0; i < size; ++i)
                mask[i] ^= other[i];
            break;
        case 3:
            for (size_t i = 0; i < size; ++i)
                mask[i] = other[i] == 0 ? mask[i] : 0;
            break;
        case 4:
            for (size_t i = 0; i < size; ++i)
                mask[i] = mask[i] == 0 ? other[i] : 0;
            break;
        default:
            for (size_t i = 0; i < size; ++i)
                mask[i] &= other[i];
            break;
    }
}

}  // namespace kx
