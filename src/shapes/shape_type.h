// Shape type codes: the OfficeArt shape-type numbers (0..202), extended with the engine's own codes
// for DrawingML-only presets (300..337) and a few drawing needs. Every reader stores a shape's preset
// outline as one of these numbers, and both geometry engines key on it.
#pragma once

#include <cstdint>
#include <optional>

namespace kx {

// The codes that the engine's own code names. The full numbering is in shape_type.cpp's tables.
enum class ShapeType : int32_t {
    Plain = -1,        // no preset outline
    NotPrimitive = 0,  // an outline only from custom geometry
    Rect = 1,
    RoundRect = 2,
    Ellipse = 3,
    Diamond = 4,
    RightTriangle = 6,
    Star5 = 12,
    Arc = 19,
    Line = 20,
    StraightConnector = 32,
    CurvedConnector5 = 40,
    PictureFrame = 75,
    NotchedCircularArrow = 100,
    TextPlain = 136,  // the text effects (WordArt): 136 + warp
    TextCanDown = 175,
    CustomShape = 206,
    Symbol = 210,  // a bullet symbol whose look follows the colour mode
    FullRect = 211,
    Connection = 212,
    Snip1Rect = 300,
    Round2DiagRect = 306,
    MathMultiply = 309,
    Decagon = 314,
    Dodecagon = 315,
    Pie = 316,
    Chord = 317,
    PageBackground = 401,
    OpenPolyline = 402,  // page geometry only: an open line through the path points
};

inline constexpr int32_t kTextEffectCount = 40;

constexpr int32_t Code(ShapeType t) {
    return static_cast<int32_t>(t);
}

// Text effects are 136..175.
constexpr bool IsTextEffectType(int32_t type) {
    return type >= Code(ShapeType::TextPlain) && type < Code(ShapeType::TextPlain) + kTextEffectCount;
}
// The warp of a text effect: 0 no warp (textPlain) .. 39 (textCanDown).
constexpr int32_t TextEffectWarp(int32_t type) {
    return type - Code(ShapeType::TextPlain);
}

// The type that an alternative code 10216..10339 stands for.
std::optional<int32_t> TypeOfAlternativeCode(int32_t code);

// What a word-processing shape made for a type is.
enum class ShapeObjectKind : uint8_t {
    Preset,      // an outline builder of its own
    Generic,     // keeps its type, no outline, the default text rectangle
    TextEffect,  // the text-effect shape
    Plain,       // a plain shape of type -1
    None,        // no shape at all
};

struct ShapeObjectChoice {
    ShapeObjectKind kind;
    int32_t type;  // the type the shape carries: an alternative code is replaced, a plain shape is -1
};

ShapeObjectChoice ShapeObjectFor(int32_t type);

}  // namespace kx
