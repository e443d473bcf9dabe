// What a shape's OfficeArt properties say about how it looks, decoded into plain values the model
// builder copies into a frame: rotation and flips, text insets and flow, crop and picture, fill,
// line, shadow, wrap distances and WordArt text. Lengths are twips, angles degrees, opacities 0-255.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/officeart/drawing_group.h"
#include "shapes/shape_properties.h"

namespace kx {

enum class ShapeTextAnchor : uint8_t { Top, Middle, Bottom };

struct ShapeText {
    std::array<std::optional<int32_t>, 4> insets;  // left, top, right, bottom
    std::optional<bool> wrap;
    std::optional<ShapeTextAnchor> anchor;
    std::optional<bool> vertical;
    std::optional<uint8_t> direction;  // 1 or 2
    std::optional<uint8_t> flow;       // txflTextFlow as stored: 1 to 4 turn the text
};

struct ShapeFill {
    FillKind kind = FillKind::Solid;
    bool tiled = false;
    int gradientStyle = 0;
    std::optional<uint32_t> color;  // 0x00BBGGRR, as stored
    std::optional<uint32_t> backColor;
    std::optional<uint8_t> opacity;
    std::optional<uint32_t> pib;  // the picture or pattern, 1-based in the picture store
};

struct ArrowHeadFormat {
    uint8_t kind = 0;  // 0 none, 1 triangle, 2 open, 3 stealth, 4 diamond, 5 oval
    uint8_t size = 5;  // 3 x width + length + 1, widths and lengths 0 to 2
};

struct ShapeLine {
    bool present = true;
    std::optional<uint32_t> color;  // nothing: automatic (black, or none for a picture frame)
    int32_t width = 15;             // twips
    uint8_t dash = 1;               // 0: no line
    uint8_t style = 1;              // 0: no line
    std::optional<ArrowHeadFormat> start;
    std::optional<ArrowHeadFormat> end;
};

struct ShapeShadow {
    int32_t type = -1;
    std::optional<uint32_t> color;
    std::optional<uint32_t> secondColor;
    std::optional<uint8_t> opacity;
    std::array<int32_t, 4> offsets{};  // x, y, second x, second y
    // The shadow's transform: its four scaling factors, two perspective values, the weight as stored
    // and the origin's x and y.
    std::array<int32_t, 4> scale{};
    std::array<int32_t, 2> perspective{};
    int32_t weight = 0;
    std::array<int32_t, 2> origin{};
};

struct ShapeCrop {
    double top = 0, bottom = 0, left = 0, right = 0;  // fractions of the picture
};

struct ShapeTextEffect {
    Vector<char16_t> text;
    Vector<char16_t> font;
    int32_t align = 0;
    std::optional<int32_t> size;
    bool bold = false, italic = false, underline = false, strike = false, vertical = false;
    std::optional<uint32_t> fillColor;  // the shape's fill colour, which paints the letters
    bool hasShadow = false;             // the shape names a shadow colour
};

struct ShapeFormat {
    int32_t rotation = 0;
    bool flipH = false;
    bool flipV = false;
    bool behindDocument = false;  // the shape's booleans are given, or it lies behind the text
    bool behindText = false;      // drawn behind the main text
    ShapeText text;
    std::optional<ShapeCrop> crop;
    std::optional<uint32_t> pib;
    std::span<const uint8_t> pictureName;  // the picture's alternative text, UTF-16 as stored
    std::span<const uint8_t> description;  // the shape's alternative text, UTF-16 as stored
    uint32_t pictureOptions = 0;           // the picture's option word, 0 when none is given
    bool diagram = false;                  // the shape belongs to a diagram
    bool diagramLayout = false;            // the diagram's layout word names a laid-out diagram
    ShapeFill fill;
    ShapeLine line;
    std::optional<ShapeShadow> shadow;                    // only a visible shadow
    std::array<std::optional<int32_t>, 4> wrapDistances;  // left, top, right, bottom
    std::optional<ShapeTextEffect> textEffect;
};

struct ShapeFormatOptions {
    bool wordArt = false;
    bool noFillByDefault = false;  // a kind of drawing that is unfilled unless told
};

ShapeFormat DecodeShapeFormat(const OfficeArtShape& shape, const ShapeFormatOptions& options);

// EMU to twips, rounded half away from zero.
int32_t EmuToTwips(int64_t emu);

}  // namespace kx
