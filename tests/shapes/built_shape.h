// A preset shape built in a square frame of 21600 twips, with the adjust values given by slot:
// the points and the outline that the tests of a template family read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "shapes/preset_shape_geometry.h"

namespace kx::test {

struct BuiltShape {
    std::vector<Point> points;
    Outline outline;
};

inline BuiltShape BuildSquareShape(int32_t type, bool drawingML,
                                   std::initializer_list<std::pair<uint8_t, int32_t>> adjust = {}) {
    constexpr int32_t kFrame = 21600;
    PresetShapeGeometry g(type);
    g.drawingMLSource = drawingML;
    for (const auto& [slot, value] : adjust)
        g.SetProperty(prop::Adjust{slot, value});
    g.SetFrame(0, 0, kFrame, kFrame);
    g.Build();
    return {{g.Points().begin(), g.Points().end()}, g.BuiltOutline()};
}

}  // namespace kx::test
