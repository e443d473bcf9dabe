// The property records that a drawing shape carries and that its geometry object applies, one type
// per kind. Records borrow their arrays from the shape that holds them; applying one copies what it
// needs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "base/geometry.h"
#include "graphics/bitmap/color.h"
#include "shapes/geometry_records.h"

namespace kx {

enum class FillKind : uint16_t {
    None = 0,
    Solid = 1,
    Pattern = 2,
    Gradient = 3,
    Picture = 4,
    TiledPicture = 5
};

struct ShadowBlock {
    uint8_t type = 0;  // 0: no shadow
    uint8_t variant = 0;
    uint32_t color = 0;
    uint32_t color2 = 0x0000BDF7;
    int32_t offsetX = 0, offsetY = 0;  // twips
    int32_t wordArtWords[10] = {};     // read by the WordArt shadow
    uint16_t extra = 0;
    uint8_t alpha = 255;
};

struct PictureSlot {
    uint32_t value = 0;
    int16_t index = -1;      // the page's picture list; -1 none
    uint16_t imageType = 0;  // 0: detect from the data
    uint32_t word = 0;
    uint32_t transparentColor = kNoColor;
    int32_t words[4] = {};
    uint16_t adjust[4] = {};
    uint32_t word2 = 0;
    uint8_t flags[4] = {};
    uint8_t brushFlag = 0;  // fill slot only
};

struct TextEffectBlock {
    std::span<const uint16_t> text;
    uint16_t option = 0;
    uint8_t face[64] = {};  // the first 32 bytes are the record's
    uint16_t pointSize = 0;
    uint8_t style[4] = {};
    uint8_t flag = 0;
    uint32_t color = kNoColor;
};

struct BoxRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Custom geometry: each item present replaces the geometry's own.
struct CustomGeometry {
    std::optional<BoxRect> box = {};
    std::optional<std::span<const GuideFormula>> guides = {};
    std::optional<std::span<const PathVertex>> vertices = {};
    std::optional<std::span<const PathSegment>> segments = {};
    std::optional<int32_t> stretchX = {}, stretchY = {};
    std::optional<std::span<const SubpathShade>> shades = {};
};

namespace prop {
struct Rotation {
    uint16_t degrees;
};
struct Flip {
    uint16_t flags;
};  // bit 0 vertical, bit 1 horizontal
struct Fill {
    FillKind kind;
};
struct FillColor {
    uint32_t color;
};
struct FillBackColor {
    uint32_t color;
};
struct Picture {
    PictureSlot slot;
    bool fillSlot;
};  // else the picture frame's slot
struct Gradient {
    uint8_t style, variant;
};
struct Shadow {
    ShadowBlock block;
};
struct Adjust {
    uint8_t slot;
    int32_t value;
};
struct Pattern {
    int16_t code;
};
struct Alpha {
    uint8_t value;
};
struct LineDash {
    uint8_t code;
};
struct LineCompound {
    uint8_t code;
};
struct LineColor {
    uint32_t color;
};
struct LineBackColor {
    uint32_t color;
};
struct LineWidth {
    uint16_t twips;
};
struct StartArrow {
    uint8_t kind, size;
};
struct EndArrow {
    uint8_t kind, size;
};
struct Polyline {
    std::span<const Point> points;
};  // page twips
struct TextEffect {
    TextEffectBlock block;
};
struct Ignored {};
struct LineExtra {
    uint16_t value;
};
struct ColorMode {
    uint8_t mode;
    uint32_t color;
    uint16_t extra;
};
struct Geometry {
    CustomGeometry geometry;
};
}  // namespace prop

// In the order of their kind numbers, 0 to 23.
using ShapeProperty =
    std::variant<prop::Rotation, prop::Flip, prop::Fill, prop::FillColor, prop::FillBackColor, prop::Picture,
                 prop::Gradient, prop::Shadow, prop::Adjust, prop::Pattern, prop::Alpha, prop::LineDash,
                 prop::LineCompound, prop::LineColor, prop::LineBackColor, prop::LineWidth, prop::StartArrow,
                 prop::EndArrow, prop::Polyline, prop::TextEffect, prop::Ignored, prop::LineExtra,
                 prop::ColorMode, prop::Geometry>;

}  // namespace kx
