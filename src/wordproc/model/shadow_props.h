// The shadow of a drawing object or shape: a fill (its colour, second colour and opacity, scaled to
// 0..255) with the shadow's type, offsets in EMU and the VML transform values. A shape without a
// shadow has no record; the readers create one with ShapeProps::ensureShadow.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "wordproc/model/fill_props.h"

namespace kx {

// The VML shadow types; kNoShadowType when none was given.
enum class ShadowType : int32_t {
    Single = 0,
    Double = 1,
    Perspective = 2,
    ShapeRelative = 3,
    DrawingRelative = 4,
    Emboss = 5
};
inline constexpr int32_t kNoShadowType = -1;
inline constexpr uint32_t kDefaultShadowColor = 0xC0C0C0;
inline constexpr int32_t kDefaultShadowOffset = 25400;  // EMU: 2 points

class ShadowProps : public FillProps {
  public:
    ShadowProps() { color = kDefaultShadowColor; }

    Point point;
    int32_t shadowType = kNoShadowType;
    int32_t offsetX = kDefaultShadowOffset, offsetY = kDefaultShadowOffset;
    int32_t offset2X = 0, offset2Y = 0;
    int32_t matrix[4] = {};  // scale x, skew x, skew y, scale y as VML gives them
    int32_t perspective[2] = {};
    int32_t readerValues[3] = {};

    // Copies every field, the fill part included.
    void assign(const ShadowProps& other) { *this = other; }
};

}  // namespace kx
