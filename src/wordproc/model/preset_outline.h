// The outline builders of the preset shape classes: for a shape type, its adjust values and the
// frame it is made for, the text rectangle in the 1000 x 1000 box and, for four presets, the points of
// one outline run. The frame's size only matters to the types whose lengths follow its aspect.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/geometry.h"
#include "wordproc/model/shape_path.h"

namespace kx {

inline constexpr int kShapeAdjustCount = 10;

struct PresetOutlineInput {
    int32_t type = 0;
    std::span<const int32_t, kShapeAdjustCount> adjust;
    std::span<const uint8_t, kShapeAdjustCount> adjustSet;
    Rect frame;  // twips; only its width-to-height ratio is used
};

struct TextRectF {
    double left, top, right, bottom;
};

struct PresetOutline {
    // Unset when the builder leaves the shape's text rectangle as it was.
    std::optional<TextRectF> textRect;
    // The points of the one run the shape lays down (flag bytes 1 and 0); empty for the others.
    Vector<ShapePathPoint> figure;
};

PresetOutline BuildPresetOutline(const PresetOutlineInput& input);

// An adjust length in box units: value / 21600 x 1000.
constexpr double From21600(double value) {
    return value / 21600.0 * kShapeBoxSide;
}

// Whether the type's builder scales its adjust lengths by the frame's aspect.
bool PresetUsesAspect(int32_t type);

}  // namespace kx
