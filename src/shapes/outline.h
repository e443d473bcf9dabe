// An outline under construction: what a shape type's builder produces from the shape's settings, and
// the compact notation in which the builders' constant templates are written.
//
// A template is plain constexpr data (vertices, path commands, guides, sub-path shades); a builder
// checks and converts the adjust values, sets the coordinate box when its type keeps the frame's
// proportions, loads its template and patches the few literals it computes itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"
#include "shapes/geometry_records.h"

namespace kx {

inline constexpr int32_t kGeometryBoxSize = 21600;
inline constexpr int32_t kUnsetStretch = INT32_MIN;
inline constexpr int kAdjustSlots = guide_ref::kAdjustCount;

// Bits of Outline::flags.
namespace outline_flag {
inline constexpr uint32_t kShadeFromFirst = 1u << 1;  // sub-path shades start at the first filled one
inline constexpr uint32_t kSizeFromBox = 1u << 2;     // the built size is taken from the box
}  // namespace outline_flag

struct OutlineTemplate {
    std::span<const PathVertex> vertices;
    std::span<const PathSegment> segments;
    std::span<const GuideFormula> guides;
    std::span<const SubpathShade> shades;
    uint32_t flags = 0;
};

// What a builder reads: the shape's own settings, never changed by building.
struct OutlineSource {
    int32_t shapeType = 0;
    bool drawingML = false;  // adjust values in 1/100000 of the reference length, angles in 1/60000°
    int32_t width = 0;       // the frame, in twips, after the rotation swap
    int32_t height = 0;
    uint8_t colorMode = 0;
    std::array<int32_t, kAdjustSlots> adjust{};
    std::array<bool, kAdjustSlots> adjustGiven{};

    int32_t AdjustOr(int slot, int32_t fallback) const { return adjustGiven[slot] ? adjust[slot] : fallback; }
};

// What a builder writes. It starts as the shape's custom geometry; a template replaces each list that
// it has (a template without formulas keeps the custom ones), and SetPolygon only the vertices.
struct Outline {
    Vector<PathVertex> vertices;
    Vector<PathSegment> segments;
    Vector<GuideFormula> guides;
    Vector<SubpathShade> shades;
    uint32_t flags = 0;
    int32_t boxLeft = 0, boxTop = 0;
    int32_t boxWidth = kGeometryBoxSize, boxHeight = kGeometryBoxSize;
    int32_t stretchX = kUnsetStretch, stretchY = kUnsetStretch;
    int32_t lineEndSubpath = -1;  // the one stroked sub-path that takes the line ends; -1 every one
    std::array<int32_t, kAdjustSlots> adjust{};  // the converted values that the guides read

    void LoadOutline(const OutlineTemplate& outline);
    void SetPolygon(std::span<const Point> points);
    void SetGuide(size_t index, const GuideFormula& guide);  // a builder's patch; ignores a bad index
    // The box of the types that keep the frame's proportions: the longer side stays 21600.
    void SetAspectBox(int32_t frameWidth, int32_t frameHeight);
    int32_t ShorterSide() const { return boxWidth < boxHeight ? boxWidth : boxHeight; }
};

// The placement of the coordinate box on the page.
struct OutlinePlacement {
    int32_t left = 0, top = 0;  // twips
    double scaleX = 0.0, scaleY = 0.0;
    double aspectX = 1.0, aspectY = 1.0;
};

using OutlineBuilder = void (*)(const OutlineSource&, Outline&);

// The builder of a shape type, or null when the type has no outline of its own.
OutlineBuilder FindOutlineBuilder(int32_t shapeType);

// The notation of the templates (docs/shape-templates.md shows it in use).
namespace notation {

struct Arg {
    int16_t value = 0;
    bool reference = false;
    constexpr Arg(int literal) : value(static_cast<int16_t>(literal)) {}  // NOLINT: literals read as numbers
    constexpr Arg(int16_t v, bool ref) : value(v), reference(ref) {}
};
inline constexpr Arg W{guide_ref::kBoxWidth, true};
inline constexpr Arg H{guide_ref::kBoxHeight, true};
inline constexpr Arg Pi{guide_ref::kPiOperand, true};
constexpr Arg Adj(int slot) {
    return {static_cast<int16_t>(guide_ref::kAdjust0 + slot), true};
}
constexpr Arg F(int guide) {
    return {static_cast<int16_t>(guide_ref::kGuideBit | guide), true};
}

constexpr GuideFormula Guide(GuideOp op, Arg a, Arg b = 0, Arg c = 0) {
    GuideFormula g;
    g.opWord = static_cast<uint16_t>(op);
    const Arg args[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        g.operand[i] = args[i].value;
        if (args[i].reference) g.opWord |= GuideFormula::kReferenceBit[i];
    }
    return g;
}
constexpr GuideFormula Val(Arg a) {
    return Guide(GuideOp::Sum, a);
}
constexpr GuideFormula Sum(Arg a, Arg b, Arg c = 0) {
    return Guide(GuideOp::Sum, a, b, c);
}
constexpr GuideFormula MulDiv(Arg a, Arg b, Arg c) {
    return Guide(GuideOp::MulDiv, a, b, c);
}
constexpr GuideFormula CosDeg(Arg a, Arg deg) {
    return Guide(GuideOp::CosDegrees, a, deg);
}
constexpr GuideFormula SinDeg(Arg a, Arg deg) {
    return Guide(GuideOp::SinDegrees, a, deg);
}
constexpr GuideFormula TanDeg(Arg a, Arg deg) {
    return Guide(GuideOp::TanDegrees, a, deg);
}
constexpr GuideFormula Atan2Deg(Arg x, Arg y) {
    return Guide(GuideOp::Atan2Degrees, x, y);
}
constexpr GuideFormula IfPositive(Arg a, Arg b, Arg c) {
    return Guide(GuideOp::IfPositive, a, b, c);
}

// A vertex coordinate: a literal number is a coordinate of the box; G(n) is guide n as a coordinate.
struct V {
    GeometryValue value;
    constexpr V(int literal) : value{ValueKind::Coordinate, literal} {}  // NOLINT: literals read as numbers
    constexpr V(ValueKind kind, int v) : value{kind, v} {}
};
constexpr V G(int guide) {
    return {ValueKind::CoordinateGuide, guide};
}
constexpr V Len(int length) {
    return {ValueKind::LengthConstant, length};
}
constexpr V LenG(int guide) {
    return {ValueKind::LengthGuide, guide};
}
constexpr V Deg(int degrees) {
    return {ValueKind::Raw, degrees};
}
constexpr V DegG(int guide) {
    return {ValueKind::RawGuide, guide};
}

constexpr PathVertex P(V x, V y) {
    return {x.value, y.value};
}

constexpr PathSegment Cmd(PathCommand c, int count = 0) {
    return {c, static_cast<uint16_t>(count), 0};
}
constexpr PathSegment M(int n = 1) {
    return Cmd(PathCommand::MoveTo, n);
}
constexpr PathSegment L(int n = 1) {
    return Cmd(PathCommand::LineTo, n);
}
constexpr PathSegment C(int n = 1) {
    return Cmd(PathCommand::CurveTo, n);
}
constexpr PathSegment ArcCw(int n = 1) {
    return Cmd(PathCommand::ArcCwAlt, n);
}
constexpr PathSegment ArcCcw(int n = 1) {
    return Cmd(PathCommand::ArcCcwAlt, n);
}
constexpr PathSegment BoxArcCw(int n = 1) {
    return Cmd(PathCommand::BoxArcCw, n);
}
inline constexpr PathSegment Z = Cmd(PathCommand::Close);
inline constexpr PathSegment N = Cmd(PathCommand::End);
inline constexpr PathSegment NoFill = Cmd(PathCommand::NoFill);
inline constexpr PathSegment NoStroke = Cmd(PathCommand::NoStroke);

}  // namespace notation

}  // namespace kx
