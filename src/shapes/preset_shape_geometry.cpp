/*
 * Gathers the settings of one shape and turns them into page points. CreateShapeGeometry picks the
 * class for a type, SetFrame and SetProperty fill in the settings, and Build then works in a fixed
 * order: frame, starting outline, the type's own builder, placement, points. Each step reads what
 * the earlier ones left in the built members, so the order matters. Records write custom geometry
 * to custom_, and every build starts from a fresh copy of it in outline_.
 */
#include "shapes/preset_shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/checked.h"
#include "shapes/outline_resolver.h"
#include "shapes/shape_type.h"

namespace kx {

namespace {

// Joins the lambdas in SetProperty into one visitor, so that std::visit picks by record type. A
// new record type without a lambda that accepts it fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without class template argument deduction for aggregates (clang 14).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

constexpr int kFullTurn = 360;
// Must equal the factor in outline_resolver.cpp: BuildPlacement divides by it and ToTwips
// multiplies by it, so they cancel only while both agree.
constexpr double kTwipsPerScaleUnit = 720.0 / 1270.0;
constexpr size_t kRecordFaceBytes = 32;

// Simple colour modes: 2 and 6 colour only the line, 7 the line and the fill, the others the fill.
constexpr uint8_t kLineOnlyModes[] = {2, 6};
constexpr uint8_t kLineAndFillMode = 7;

// True for angles nearer to upright than to level, with 45 inside and 135 outside. It expects 0 to
// 359, which is why BuildFrame lifts negative angles first: -90 becomes 270 and counts.
bool IsQuarterTurn(int degrees) {
    return (degrees >= 45 && degrees <= 134) || (degrees >= 225 && degrees <= 314);
}

// Sums and differences of a few int32 values are exact in double, so the detour changes nothing
// except at the limits.
int32_t Saturate(int64_t v) {
    return SaturateCast<int32_t>(static_cast<double>(v));
}

}  // namespace

PresetShapeGeometry::PresetShapeGeometry(int32_t type) : shapeType(type) {}

void PresetShapeGeometry::SetFrame(int32_t frameLeft, int32_t frameTop, int32_t frameWidth,
                                   int32_t frameHeight) {
    left = frameLeft;
    top = frameTop;
    width = frameWidth;
    height = frameHeight;
    // The centre is computed here and not on reading, so code that writes left or width directly
    // leaves the old centre in place. Odd sizes round down: left 10, width 5 gives 12.
    centerX = Saturate(int64_t(left) + width / 2);
    centerY = Saturate(int64_t(top) + height / 2);
}

// Each record overwrites just the settings it carries, so for records that touch the same setting
// the last one wins. Line back colours, extra line data and ignored records change nothing.
void PresetShapeGeometry::SetProperty(const ShapeProperty& property, int32_t dx, int32_t dy) {
    std::visit(Overloaded{
                   [&](const prop::Rotation& p) { rotation = static_cast<int16_t>(p.degrees); },
                   [&](const prop::Flip& p) {
                       // The record's bits run opposite to FlipMode: bit 0 is vertical here, while
                       // FlipMode::Vertical is 2.
                       flipVertical = p.flags & 1;
                       flipHorizontal = p.flags & 2;
                   },
                   [&](const prop::Fill& p) { fill.kind = p.kind; },
                   [&](const prop::FillColor& p) { fill.color = p.color; },
                   [&](const prop::FillBackColor& p) { fill.backColor = p.color; },
                   [&](const prop::Picture& p) {
                       if (p.fillSlot) {
                           fill.picture = p.slot;
                       } else {
                           framePicture = p.slot;
                           framePicture.brushFlag = 0;
                       }
                   },
                   [&](const prop::Gradient& p) {
                       fill.gradientStyle = p.style;
                       fill.gradientVariant = p.variant;
                   },
                   [&](const prop::Shadow& p) { shadow = p.block; },
                   [&](const prop::Adjust& p) {
                       // Slots past the array are dropped.
                       if (p.slot >= kAdjustSlots) return;
                       adjust[p.slot] = p.value;
                       // Lets an outline builder tell a recorded 0 from a value that was never
                       // given.
                       adjustGiven[p.slot] = true;
                   },
                   [&](const prop::Pattern& p) { fill.patternIndex = p.code; },
                   [&](const prop::Alpha& p) { alpha = p.value; },
                   [&](const prop::LineDash& p) { line.dash = p.code; },
                   [&](const prop::LineCompound& p) { line.compound = p.code; },
                   [&](const prop::LineColor& p) { line.color = p.color; },
                   [&](const prop::LineBackColor&) {},
                   [&](const prop::LineWidth& p) { line.width = p.twips; },
                   [&](const prop::StartArrow& p) {
                       line.startArrowKind = p.kind;
                       line.startArrowSize = p.size;
                   },
                   [&](const prop::EndArrow& p) {
                       line.endArrowKind = p.kind;
                       line.endArrowSize = p.size;
                   },
                   [&](const prop::Polyline& p) {
                       // Replaces the vertices but leaves custom guides and segments alone. The
                       // points are stored as Raw, so they stay in page units and do not scale
                       // with the frame: x = 1500 with dx = 200 is kept as 1300.
                       custom_.vertices.clear();
                       custom_.vertices.reserve(p.points.size());
                       for (const Point& q : p.points)
                           custom_.vertices.push_back({{ValueKind::Raw, Saturate(int64_t(q.x) - dx)},
                                                       {ValueKind::Raw, Saturate(int64_t(q.y) - dy)}});
                   },
                   [&](const prop::TextEffect& p) {
                       text_.assign(p.block.text.begin(), p.block.text.end());
                       textEffect = p.block;
                       // Clears the part of the face name beyond the bytes a record carries.
                       std::memset(textEffect.face + kRecordFaceBytes, 0,
                                   sizeof textEffect.face - kRecordFaceBytes);
                       // Has to follow the block copy, which has just put the record's own text in
                       // this member.
                       textEffect.text = text_;
                   },
                   [&](const prop::Ignored&) {},
                   [&](const prop::LineExtra&) {},
                   [&](const prop::ColorMode& p) { ApplyColorMode(p); },
                   [&](const prop::Geometry& p) { SetCustomGeometry(p.geometry); },
               },
               property);
}

// Mode 2 changes the line and leaves the fill, mode 7 changes both, and a mode such as 3 changes
// the fill alone.
void PresetShapeGeometry::ApplyColorMode(const prop::ColorMode& mode) {
    colorMode = mode.mode;
    const bool lineOnly = std::ranges::find(kLineOnlyModes, mode.mode) != std::end(kLineOnlyModes);
    if (!lineOnly) {
        fill.color = mode.color;
        fill.kind = FillKind::Solid;
    }
    if (lineOnly || mode.mode == kLineAndFillMode) {
        // Sets the whole pen, not just its colour: a dash or compound code of 0 would mean no
        // line, and the colour would not show.
        line.width = 1;
        line.color = mode.color;
        line.compound = 1;
        line.dash = 1;
    }
}

// Absent parts keep what earlier records set, so geometry can arrive over several records. The
// lists are copied and do not depend on the record afterwards.
void PresetShapeGeometry::SetCustomGeometry(const CustomGeometry& g) {
    if (g.box) {
        custom_.boxLeft = g.box->left;
        custom_.boxTop = g.box->top;
        // Reversed edges still give a positive size: left 500 and right 100 make a width of 400.
        // The 64-bit difference cannot overflow before it is saturated.
        custom_.boxWidth = Saturate(std::abs(int64_t(g.box->right) - g.box->left));
        custom_.boxHeight = Saturate(std::abs(int64_t(g.box->bottom) - g.box->top));
    }
    if (g.guides) custom_.guides.assign(g.guides->begin(), g.guides->end());
    if (g.vertices) custom_.vertices.assign(g.vertices->begin(), g.vertices->end());
    if (g.segments) custom_.segments.assign(g.segments->begin(), g.segments->end());
    if (g.shades) custom_.shades.assign(g.shades->begin(), g.shades->end());
    if (g.stretchX) custom_.stretchX = *g.stretchX;
    if (g.stretchY) custom_.stretchY = *g.stretchY;
}

void PresetShapeGeometry::Build() {
    BuildFrame();
    StartOutline();
    // A type without a builder is drawn from its custom geometry alone.
    if (OutlineBuilder builder = FindOutlineBuilder(shapeType)) {
        // The builder gets the built size, after any quarter-turn swap, so BuildFrame must have
        // run.
        const OutlineSource source{.shapeType = shapeType,
                                   .drawingML = drawingMLSource,
                                   .width = builtWidth_,
                                   .height = builtHeight_,
                                   .colorMode = colorMode,
                                   .adjust = adjust,
                                   .adjustGiven = adjustGiven};
        builder(source, outline_);
        PlaceLineEnds();
    }
    // Comes after the builder because it reads the outline's box and stretch settings.
    BuildPlacement();
    ResolveVertices();
}

// A type whose outline names the sub-path for its line ends keeps them off its other figures.
void PresetShapeGeometry::PlaceLineEnds() {
    // A negative index means that the outline names no sub-path, and the line ends stay as they
    // were set.
    if (outline_.lineEndSubpath < 0) return;
    if (line.startArrowKind != 0) line.startArrowSubpath = outline_.lineEndSubpath;
    if (line.endArrowKind != 0) line.endArrowSubpath = outline_.lineEndSubpath;
}

void PresetShapeGeometry::BuildFrame() {
    // Starts again from the frame each time, since the swap below and ResolveVertices both
    // overwrite built values.
    builtLeft_ = left;
    builtTop_ = top;
    builtWidth_ = width;
    builtHeight_ = height;
    if (drawingMLSource) return;
    if (rotation < 0) rotation = static_cast<int16_t>(rotation + kFullTurn);
    if (keepBoxOnRotation || !IsQuarterTurn(rotation)) return;
    // Turn the frame about its centre.
    const int64_t halfWidth = (int64_t(width) + 1) >> 1, halfHeight = (int64_t(height) + 1) >> 1;
    // Keeps the centre while the sides change places: a 400 by 200 frame at (100, 100) turned by
    // 90 degrees becomes 200 by 400 at (200, 0), with its centre still at (300, 200).
    builtLeft_ = Saturate(left + halfWidth - halfHeight);
    builtTop_ = Saturate(top + halfHeight - halfWidth);
    std::swap(builtWidth_, builtHeight_);
}

void PresetShapeGeometry::StartOutline() {
    outline_ = custom_;
    // Adjust records go to the member, not to custom_, yet guides read them from the outline, so
    // they are copied over.
    outline_.adjust = adjust;
}

void PresetShapeGeometry::BuildPlacement() {
    // The box is converted exactly: rounding it first would stretch a box of a few units badly.
    const auto scaleOf = [](int32_t frame, int32_t box) {
        const double converted = box * kTwipsPerScaleUnit;
        // An empty or negative box gets scale 0, which puts its scaled vertices on the frame's
        // corner instead of dividing by zero.
        return converted > 0.0 ? frame / converted : 0.0;
    };
    // Assigning the whole struct also resets the aspects, so a stretch from an earlier build does
    // not carry over.
    placement_ = {.left = builtLeft_,
                  .top = builtTop_,
                  .scaleX = scaleOf(builtWidth_, outline_.boxWidth),
                  .scaleY = scaleOf(builtHeight_, outline_.boxHeight)};
    // A stretched direction keeps the outline square and moves only the far edge out.
    if (outline_.stretchX != kUnsetStretch && builtHeight_ != 0) {
        // A 4000 by 2000 frame over a square box of 21600 gives q = 2. Scale x is halved to match
        // scale y, so unit 10800 lands at 1000, while the far edge is multiplied by 2 and still
        // reaches 4000. With q at or below 1 nothing changes, so at most one direction stretches.
        const double q = double(builtWidth_) / builtHeight_;
        if (q > 1.0) {
            placement_.aspectX = q;
            placement_.scaleX /= q;
        }
    }
    if (outline_.stretchY != kUnsetStretch && builtWidth_ != 0) {
        const double q = double(builtHeight_) / builtWidth_;
        if (q > 1.0) {
            placement_.aspectY = q;
            placement_.scaleY /= q;
        }
    }
}

void PresetShapeGeometry::ResolveVertices() {
    points_ = ResolveOutline(outline_, placement_);
    // Such outlines report the size of the scaled box. The aspect is left out, so the stretched
    // 4000 by 2000 frame above reports 2000 by 2000. The built left and top stay.
    if (outline_.flags & outline_flag::kSizeFromBox) {
        builtWidth_ =
            SaturateCast<int32_t>(std::round(outline_.boxWidth * placement_.scaleX * kTwipsPerScaleUnit));
        builtHeight_ =
            SaturateCast<int32_t>(std::round(outline_.boxHeight * placement_.scaleY * kTwipsPerScaleUnit));
    }
}

// Runs no outline builder and places no line ends; the type only selects the warp, and the points
// come from custom geometry.
void TextEffectGeometry::Build() {
    warp = TextEffectWarp(shapeType);
    BuildFrame();
    StartOutline();
    BuildPlacement();
    ResolveVertices();
}

std::unique_ptr<PresetShapeGeometry> CreateShapeGeometry(int32_t type) {
    // Both ends of a range are included. A type outside them that is no text effect gets null,
    // which callers must expect.
    constexpr struct {
        int32_t first, last;
    } kWithGeometry[] = {{0, 135}, {176, 202}, {206, 206}, {210, 212}, {300, 327}, {331, 337}, {401, 402}};
    if (IsTextEffectType(type)) return std::make_unique<TextEffectGeometry>(type);
    if (std::ranges::any_of(kWithGeometry,
                            [type](const auto& r) { return type >= r.first && type <= r.last; }))
        return std::make_unique<PresetShapeGeometry>(type);
    return nullptr;
}

bool IsSupportedShapeType(int32_t type) {
    // Narrower than the table in CreateShapeGeometry: types 0, 100, 206, 212 and 402 get a
    // geometry object there but are false here. Text effects are not looked up separately.
    constexpr struct {
        int32_t first, last;
    } kDrawn[] = {{1, 99}, {101, 135}, {176, 202}, {210, 211}, {300, 327}, {331, 337}, {401, 401}};
    return std::ranges::any_of(kDrawn, [type](const auto& r) { return type >= r.first && type <= r.last; });
}

}  // namespace kx
