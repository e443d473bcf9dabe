// The records of outline geometry: guide formulas, path vertices, path commands and sub-path shades.
//
// These are the engine's one form of custom geometry. The preset templates are written in it, and
// every reader (OfficeArt, VML, DrawingML) translates what its file says into it; where a file format
// numbers a thing differently, the enumerators below are the meaning the geometry engine applies.
#pragma once

#include <cstdint>

namespace kx {

// The operation of a guide formula. Angles are whole degrees where the name says Degrees, radians
// where it says Radians, and 16.16 fixed-point degrees where it says Fixed. a, b and c are the three
// operands.
enum class GuideOp : uint8_t {
    Sum = 0,            // a + b - c
    MulDiv = 1,         // a * b / c; a literal c of 0 or 1 means no division
    Mid = 2,            // (a + b) / 2
    Abs = 3,            // |a|
    Min = 4,            // min(a, b)
    Max = 5,            // max(a, b)
    IfPositive = 6,     // a > 0 ? b : c
    Magnitude = 7,      // sqrt(a² + b² + c²)
    Atan2Degrees = 8,   // atan2(b, a) in degrees
    SinDegrees = 9,     // a * sin(b°)
    CosDegrees = 10,    // a * cos(b°)
    CosAtan2 = 11,      // a * cos(atan2(c, b))
    SinAtan2 = 12,      // a * sin(atan2(c, b))
    Sqrt = 13,          // sqrt(a)
    SumAlias = 14,      // a + b - c, as Sum
    EllipseY = 15,      // c * sqrt(1 - (a / b)²)
    TanRadians = 16,    // a * tan(b)
    SumDiv = 17,        // (a + b) / c
    Atan2Radians = 18,  // atan2(b, a) in radians
    SinRadians = 19,    // a * sin(b)
    Pin = 20,           // b clamped to a..c
    CosRadians = 21,    // a * cos(b)
    TanDegrees = 22,    // a * tan(b°)
    SumFixed = 23,      // a + b * 65536 - c * 65536
    SinFixed = 24,      // a * sin((b / 65536)°)
    CosFixed = 25,      // a * cos((b / 65536)°)
    Leg = 128,          // sqrt(c² - a²)
    RotateX = 129,      // x of (a, b) turned by c° about the centre of the 21600 box
    RotateY = 130,      // y of the same point
};

// Special operand values of a reference operand. Any other reference value is a literal.
namespace guide_ref {
inline constexpr int16_t kScaleX = 1;
inline constexpr int16_t kScaleY = 2;
inline constexpr int16_t kPiOperand = 3;
inline constexpr int16_t kBoxWidth = 11;
inline constexpr int16_t kBoxHeight = 12;
inline constexpr int16_t kBoxLeft = 320;  // always 0: coordinates are relative to the box origin
inline constexpr int16_t kBoxTop = 321;
inline constexpr int16_t kBoxRight = 322;   // box width times the x aspect factor
inline constexpr int16_t kBoxBottom = 323;  // box height times the y aspect factor
inline constexpr int16_t kAdjust0 = 327;    // adjust values a0..a9 are 327..336
inline constexpr int kAdjustCount = 10;
inline constexpr uint16_t kGuideBit = 0x400;  // 0x400 | n: the result of guide n
inline constexpr uint16_t kGuideIndexMask = 0x3FF;
}  // namespace guide_ref

// One shape guide: an operation word and three operands. Bit 13, 14 or 15 of the word marks operand
// 1, 2 or 3 as a reference (guide_ref); an operand without its bit is its own value.
struct GuideFormula {
    uint16_t opWord = 0;
    int16_t operand[3] = {0, 0, 0};

    static constexpr uint16_t kReferenceBit[3] = {0x2000, 0x4000, 0x8000};

    constexpr GuideOp op() const { return GuideOp(opWord & 0xFF); }
    constexpr bool isReference(int i) const { return (opWord & kReferenceBit[i]) != 0; }
};

// How a vertex coordinate resolves to twips on the page. Coordinates (kinds 0, 1 and 7) are placed
// relative to the shape's box; lengths (radii) are only scaled; raw values (angles in whole degrees,
// and points already in page twips) are taken as they stand.
enum class ValueKind : uint16_t {
    Coordinate = 0,       // a literal in geometry units
    CoordinateGuide = 1,  // the result of guide number `value`
    Length = 2,           // as LengthConstant
    LengthConstant = 3,
    LengthGuide = 4,
    Raw = 5,
    RawGuide = 6,           // the result of guide number `value`, truncated
    CoordinateOperand = 7,  // a coordinate given as a guide operand reference (guide_ref): box edges,
                            // adjust values or 0x400 | n; the form for "w", "h" and "#n" of the text
                            // formats, whose own kind numbers collide with guide numbers
};

struct GeometryValue {
    ValueKind kind = ValueKind::Coordinate;
    int32_t value = 0;
    friend constexpr bool operator==(const GeometryValue&, const GeometryValue&) = default;
};

struct PathVertex {
    GeometryValue x, y;
    friend constexpr bool operator==(const PathVertex&, const PathVertex&) = default;
};

// The path commands. Each consumes vertices from the current position: "per" is per count unit.
enum class PathCommand : uint16_t {
    None = 0,           // ignored; consumes nothing (it does not end a path: End does)
    LineTo = 1,         // 1 per
    CurveTo = 2,        // 3 per: two control points and an end point
    QuadTo = 3,         // 2 per: a control point and an end point
    MoveTo = 4,         // 1 per
    ArcCcw = 5,         // 3 per: centre, radii (lengths), start and end angle (raw whole degrees)
    ArcCcwAlt = 6,      // as ArcCcw
    ArcCw = 7,          // as ArcCcw, turning clockwise on the page
    ArcCwAlt = 8,       // as ArcCw
    BoxArcCcw = 9,      // 4 per: two corners of the ellipse's box, a point on each end ray
    BoxArcCcwAlt = 10,  // as BoxArcCcw
    BoxArcCw = 11,      // as BoxArcCcw, clockwise
    BoxArcCwAlt = 12,   // as BoxArcCw
    Skip = 13,          // 2 per, drawn as nothing (the DrawingML arcTo, recorded with count 0)
    QuadrantX = 14,     // 1 per: a quarter ellipse leaving the current point horizontally
    QuadrantY = 15,     // 1 per: the same leaving vertically
    Close = 16,
    End = 17,  // fill and stroke the sub-path so far
    NoFill = 18,
    NoStroke = 19,
};

struct PathSegment {
    PathCommand command = PathCommand::None;
    uint16_t count = 0;
    uint16_t sourceWord = 0;  // the reader's own segment word, kept for tracing; not read here
    friend constexpr bool operator==(const PathSegment&, const PathSegment&) = default;
};

// The fill of a filled sub-path relative to the shape's fill colour. DrawingML's path fill modes map
// by meaning (lightenLess 1, lighten 2, darkenLess 3, darken 4), not by their order in that format.
enum class SubpathShade : uint32_t {
    Normal = 0,
    LightenLess = 1,  // 107 % brightness
    Lighten = 2,      // 113 %
    DarkenLess = 3,   // 80 %
    Darken = 4,       // 60 %
    Plain = 6,        // the main fill, like Normal
};

// Splits a 32-bit vertex word of the OfficeArt encoding by its top half: 0x8000 guide coordinate,
// 0x4000 length, 0x2000 raw, 0xA000 raw guide, 0xC000 length guide, each with the low half as value;
// any other word is a literal coordinate.
GeometryValue DecodeGeometryValue(uint32_t word);

}  // namespace kx
