// Shape properties (spPr) and the shape style's references onto a frame's shape: adjust values,
// custom geometry, line, fill, rotation and flips.
#include <cmath>

#include "base/checked.h"
#include "docx/drawingml/docx_drawing_builder.h"
#include "docx/frames/docx_build_context.h"
#include "docx/frames/docx_custom_geometry.h"
#include "docx/frames/docx_shape_codes.h"
#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/shape_base.h"

namespace kx {
namespace {

// The presence byte of shape properties read from DrawingML: adjust values in 100000ths.
constexpr uint8_t kFromDrawingML = 1;
constexpr int32_t kDefaultLineEmu = 9525;
constexpr int32_t kLineDrawn = 1;

// Red goes into the lowest byte: red 0x11, green 0x22 and blue 0x33 give 0x332211.
uint32_t ColorWord(const Rgb& c) {
    return uint32_t(c.red) | (uint32_t(c.green) << 8) | (uint32_t(c.blue) << 16);
}

bool IsConnectorType(int32_t type) {
    return type == 19 || (type >= 32 && type <= 40) || type == 176;
}

constexpr SaxNameTable kDashCodes{{
    SaxName<uint8_t>{"dash", 4},
    {"sysDash", 4},
    {"dashDot", 5},
    {"sysDashDot", 5},
    {"dot", 3},
    {"lgDash", 6},
    {"lgDashDot", 7},
    {"lgDashDotDot", 8},
    {"solid", 1},
    {"sysDashDotDot", 9},
    {"sysDot", 2},
}};

// The compound styles by their DrawingML names, and by the names Word's older writers used.
constexpr SaxNameTable kCompoundCodes{{
    SaxName<uint8_t>{"dbl", 2},
    {"double", 2},
    {"sng", 1},
    {"single", 1},
    {"thickThin", 3},
    {"thinThick", 4},
    {"tri", 5},
    {"triple", 5},
}};

constexpr SaxNameTable kArrowHeads{{
    SaxName<int32_t>{"arrow", 2},
    {"diamond", 4},
    {"oval", 5},
    {"stealth", 3},
    {"triangle", 1},
    {"none", 0},
}};

// The shade style of a linear gradient by its angle in degrees.
int32_t LinearShadeStyle(int32_t angle) {
    // The first band that reaches the angle wins, so the bands must stay in ascending order. An
    // angle of 45 is past 24 but within 69 and gives 8. Angles above 339 match no band and get 0,
    // the same style as angles up to 24.
    constexpr struct {
        int32_t upTo, style;
    } kBands[] = {{24, 0}, {69, 8}, {114, 2}, {159, 11}, {204, 1}, {249, 9}, {294, 3}, {339, 10}};
    for (const auto& band : kBands)
        if (angle <= band.upTo) return band.style;
    return 0;
}

// A gradient along the shape's own outline is 25 whatever its focus. For the others the focus
// rectangle must equal an entry exactly: 100, 100, 0, 0 gives 9 for a circle and 19 for a
// rectangle, while 25, 25, 75, 75 matches none and gives 2.
int32_t PathShadeStyle(const GradientFill& gradient) {
    if (gradient.path == GradientPath::Shape) return 25;
    const bool circle = gradient.path == GradientPath::Circle;
    const PercentRect r = gradient.fillToRect.value_or(PercentRect{});
    constexpr struct {
        PercentRect to;
        int32_t circle, rect;
    } kFoci[] = {
        {{50, 50, 50, 50}, 25, 25}, {{0, 0, 100, 100}, 8, 16}, {{0, 100, 100, 0}, 10, 18},
        {{100, 0, 0, 100}, 11, 17}, {{100, 100, 0, 0}, 9, 19},
    };
    for (const auto& focus : kFoci)
        if (focus.to == r) return circle ? focus.circle : focus.rect;
    return 2;
}

int32_t ShadeStyleOf(const GradientFill& gradient) {
    if (gradient.path == GradientPath::Linear) return LinearShadeStyle(gradient.angle.value_or(0));
    return PathShadeStyle(gradient);
}

// The line's own width comes before the style's, and the default of 9525 EMU is used when neither
// has one. That default is 9525 * 1440 / 914400 = 15 twips; a width of 12700 EMU gives 20.
int32_t LineWidthTwips(const Line* line, const Line* style) {
    const int32_t emu = line && line->width     ? *line->width
                        : style && style->width ? *style->width
                                                : kDefaultLineEmu;
    return SaturateCast<int32_t>(std::round(double(emu) * 1440 / 914400));
}

// The style's dash is asked only when the line names none. No name at all and a name that is not
// in the table both give 1, the code of a solid line.
uint8_t DashCode(const Line* line, const Line* style) {
    std::string_view name = line ? DashNameOf(*line) : std::string_view{};
    if (name.empty() && style) name = DashNameOf(*style);
    return name.empty() ? 1 : kDashCodes.lookup(name).value_or(1);
}

// Colour, width and dash keep their values; a caller that wants the dash gone clears it itself.
void NoLine(LineProps& line) {
    line.compound = 0;
    line.lineState = kLineOff;
}

}  // namespace

// Without a reference or a colour in it, `color` is left as the caller set it. The result tells
// callers whether the reference can stand in where a fill has no usable colour.
bool DocxDrawingBuilder::referenceColor(const StyleMatrixRef* ref, Rgb& color) const {
    if (!ref || !ref->color) return false;
    return ref->color->resolveColor(color, colors_.scheme, colors_.mapping);
}

// Works on the frame's shape, or on its drawing object when it has no shape; adjust values and
// custom geometry need a real shape. The order matters: the line is set from its own properties or
// the style first, and an explicit "no line" at the end overrides it. Custom geometry is moved out
// of the node, so it can be applied to one frame only.
int DocxDrawingBuilder::applyShapeProperties(const ShapeNode& node, FrameNode& frame) {
    ShapeBase* shape = frame.shape();
    ShapeProps* target = shape ? static_cast<ShapeProps*>(shape) : frame.drawing();
    ShapeProperties* p = node.properties();
    // Without a shape or a drawing object nothing can be set, and the result only tells whether
    // the node has properties.
    if (!target) return p ? 1 : 0;
    // Done before the test for properties, so a drawing object without any is still left with no
    // pattern.
    if (!shape) target->fill().pattern = kNoPattern;
    if (!p) return 0;
    // The presence byte is kept in this field, whatever its name suggests.
    target->childSpaceB = kFromDrawingML;
    const StyleMatrixRefs* style = node.style();
    // A reference of index 0 or 1000 names no style and stands for none.
    const auto named = [](const StyleMatrixRef* ref) {
        return ref && StyleMatrixEntry(ref->index) >= 0 ? ref : nullptr;
    };
    const StyleMatrixRef* fillRef = named(style ? style->find(StyleRefKind::Fill) : nullptr);
    const StyleMatrixRef* lineRef = named(style ? style->find(StyleRefKind::Line) : nullptr);
    if (shape) {
        for (size_t i = 0; i < p->adjustValues.size(); ++i)
            SetShapeAdjustValue(p->adjustValues[i].value, int32_t(i), *shape);
        // The lists are moved rather than copied, so the node's geometry is used up here. Without
        // a path box the coordinate box keeps its default.
        if (ShapeGeometry* geometry = p->customGeometry.get()) {
            DocxCustomGeometry custom;
            custom.formulas = std::move(geometry->guides);
            custom.vertices = std::move(geometry->vertices);
            custom.segments = std::move(geometry->segments);
            custom.shades = std::move(geometry->fillModes);
            if (geometry->pathBox)
                custom.coordinateBox = BoxRect{geometry->pathBox->left, geometry->pathBox->top,
                                               geometry->pathBox->right, geometry->pathBox->bottom};
            AttachCustomGeometry(*shape, std::move(custom));
        }
    }
    // Each of the line and the fill is the shape's own or the one its style names; without either
    // there is none.
    if (!lineRef && !p->line) {
        NoLine(target->line());
    } else if (IsConnectorType(p->presetType.value_or(1))) {
        // A missing preset type counts as 1, which is not a connector type, so such a shape gets
        // the ordinary line.
        applyConnectorLine(p->line.get(), lineRef, *target);
    } else {
        applyDrawingLine(p->line.get(), lineRef, *target);
    }
    // An explicit noFill beats the fill that the style names; without this test the shape would
    // take the style's fill.
    if (!p->noFill && (fillRef || p->fill))
        applyDrawingFill(p->fill.get(), fillRef, *target);
    else
        target->fill().kind = int32_t(WpFillKind::None);
    const bool flipH = p->flipH > 0, flipV = p->flipV > 0;
    // A single flip mirrors the shape and so reverses the sense of its rotation; two flips
    // together are a half turn and keep it. The result is brought into 0 to 359: a rotation of 30
    // with one flip becomes -30, and (-30 + 360) % 360 = 330.
    const int32_t rotation = flipH != flipV ? -p->rotation : p->rotation;
    target->rotation = ((rotation % 360) + 360) % 360;
    target->flipHByte = flipH;
    target->flipVByte = flipV;
    if (shape) {
        shape->flipH = flipH;
        shape->flipV = flipV;
    }
    // Has to come after the line functions: applyConnectorLine may already have stored a dash,
    // which NoLine alone would leave in place.
    if (p->line && p->line->fill && p->line->fill->kind() == DmlFillKind::None) {
        target->line().dash = 0;
        NoLine(target->line());
    }
    return 1;
}

// Takes the first fill that is usable: the shape's own, then the theme's entry named by the
// reference, then the reference's colour as a fill in itself. The reference colour is also the
// starting value for each colour resolved here. An explicit noFill is sorted out by
// applyShapeProperties and does not get here.
void DocxDrawingBuilder::applyDrawingFill(Fill* fill, const StyleMatrixRef* fillRef, ShapeProps& shape) {
    Rgb reference{};
    const bool hasReference = referenceColor(fillRef, reference);
    std::unique_ptr<SolidFill> referenceFill;
    if (!fill || fill->kind() == DmlFillKind::None || NamesNoColour(*fill)) {
        const int32_t entry = fillRef ? StyleMatrixEntry(fillRef->index) : -1;
        fill = colors_.theme && entry >= 0 ? colors_.theme->fillStyleAt(entry) : nullptr;
        if (!fill || fill->kind() == DmlFillKind::None) fill = fillRef ? fillRef->color.get() : nullptr;
    }
    FillProps& target = shape.fill();
    // When the fill in hand is the reference's own colour and that colour did not resolve, there
    // is nothing left to paint with.
    if (!fill || (fill == (fillRef ? fillRef->color.get() : nullptr) && !hasReference)) {
        target.kind = int32_t(WpFillKind::None);
        return;
    }
    // Each colour starts again from the reference colour, so the result for one gradient stop does
    // not carry over into the next.
    const auto resolve = [&](Fill& f, Rgb& out) {
        out = reference;
        return f.resolveColor(out, colors_.scheme, colors_.mapping);
    };
    Rgb color = reference;
    switch (fill->kind()) {
        case DmlFillKind::Solid:
            if (!resolve(*fill, color)) color = reference;
            target.kind = int32_t(WpFillKind::Solid);
            target.color = ColorWord(color);
            target.opacity = fill->alpha(colors_.scheme, colors_.mapping);
            break;
        // No colour is set for a picture; the drawing state is only told that a picture fill with
        // both a part and a relationship id was met.
        case DmlFillKind::Picture: {
            target.kind = int32_t(WpFillKind::Picture);
            const auto& blip = static_cast<const BlipFill&>(*fill);
            if (!blip.partName.empty() && !blip.relationshipId.empty())
                builder_.drawingState().pictureFillFrame = true;
            break;
        }
        case DmlFillKind::Gradient: {
            auto& gradient = static_cast<GradientFill&>(*fill);
            target.kind = int32_t(WpFillKind::Gradient);
            target.opacity = fill->alpha(colors_.scheme, colors_.mapping);
            target.gradientStyle = ShadeStyleOf(gradient);
            // The gradient is reduced to its first two stops in list order. A stop that is missing
            // or has no colour leaves the reference colour, so a gradient with one stop runs from
            // that stop to the reference.
            Rgb first = reference, second = reference;
            if (!gradient.stops.empty() && gradient.stops[0].color) resolve(*gradient.stops[0].color, first);
            if (gradient.stops.size() > 1 && gradient.stops[1].color)
                resolve(*gradient.stops[1].color, second);
            target.color = ColorWord(first);
            target.backColor = ColorWord(second);
            break;
        }
        case DmlFillKind::Pattern: {
            Rgb back = reference;
            resolve(*fill, color);
            fill->resolveSecondColor(back, colors_.scheme, colors_.mapping);
            target.setColor(ColorWord(color));
            target.setBackColor(ColorWord(back));
            break;
        }
        default:
            target.kind = int32_t(WpFillKind::None);
            break;
    }
}

// The line's own fill is used before the style's, and a style line without a fill takes the
// reference colour. A fill of kind None on the line itself ends in no line, because the style's
// fill is asked only when the line has no fill.
void DocxDrawingBuilder::applyDrawingLine(Line* line, const StyleMatrixRef* lineRef, ShapeProps& shape) {
    LineProps& target = shape.line();
    const int32_t entry = lineRef ? StyleMatrixEntry(lineRef->index) : -1;
    const Line* style = colors_.theme && entry >= 0 ? colors_.theme->lineStyleAt(entry) : nullptr;
    Rgb reference{};
    const bool hasReference = referenceColor(lineRef, reference);
    Fill* fill = line && line->fill ? line->fill.get() : nullptr;
    if (!fill && style) fill = style->fill.get();
    Rgb color = reference;
    bool drawn = false;
    if (fill && fill->kind() != DmlFillKind::None) {
        // The reference colour is also the starting value of `color`, so a fill that does not
        // resolve is still drawn if the reference did.
        drawn = fill->resolveColor(color, colors_.scheme, colors_.mapping) || hasReference;
    } else if (!fill && style && hasReference) {
        drawn = true;  // the style's line without a fill of its own takes the reference colour
    }
    if (!drawn) return NoLine(target);
    target.color = int32_t(ColorWord(color));
    target.lineState = kLineDrawn;
    std::string_view compound = line ? std::string_view(line->compound) : std::string_view{};
    // The style's compound is asked only when the line names none; a missing or unknown name gives
    // 1, a single line.
    if (compound.empty() && style) compound = style->compound;
    target.compound = compound.empty() ? 1 : kCompoundCodes.lookup(compound).value_or(1);
    target.dash = DashCode(line, style);
    target.width = LineWidthTwips(line, style);
}

// Unlike applyDrawingLine, this sets arrow heads, takes the dash from the connector's own line
// only and leaves an existing compound alone. Dash and arrow heads are stored before it is known
// whether the line is drawn, so they stay set even when it ends in no line.
void DocxDrawingBuilder::applyConnectorLine(Line* line, const StyleMatrixRef* lineRef, ShapeProps& shape) {
    LineProps& target = shape.line();
    if (line && !DashNameOf(*line).empty()) target.dash = DashCode(line, nullptr);
    if (line) {
        // The line's head goes to the start of the connector and its tail to the end. A missing or
        // unknown type gives 0, no arrow head.
        target.setStartArrowHead(line->head.type.empty() ? 0
                                                         : kArrowHeads.lookup(line->head.type).value_or(0));
        target.setEndArrowHead(line->tail.type.empty() ? 0 : kArrowHeads.lookup(line->tail.type).value_or(0));
    }
    const int32_t entry = lineRef ? StyleMatrixEntry(lineRef->index) : -1;
    const Line* style = colors_.theme && entry >= 0 ? colors_.theme->lineStyleAt(entry) : nullptr;
    Rgb reference{};
    const bool hasReference = referenceColor(lineRef, reference);
    Rgb color = reference;
    bool drawn = false;
    // A fill of the connector's own must resolve by itself: the reference colour does not save it,
    // as it would in applyDrawingLine. The style and the reference count only when the connector
    // has no fill.
    if (line && line->fill && line->fill->kind() != DmlFillKind::None) {
        drawn = line->fill->resolveColor(color, colors_.scheme, colors_.mapping);
    } else if (!(line && line->fill) && lineRef) {
        Fill* styleFill = style ? style->fill.get() : nullptr;
        drawn = styleFill && styleFill->kind() != DmlFillKind::None
                    ? styleFill->resolveColor(color, colors_.scheme, colors_.mapping) || hasReference
                    : hasReference;
    }
    if (!drawn) return NoLine(target);
    target.color = int32_t(ColorWord(color));
    target.lineState = kLineDrawn;
    // A compound of 0 is what NoLine leaves behind, so a drawn line needs at least 1; other values
    // are kept.
    if (target.compound == 0) target.compound = 1;
    // The style's width is used only when the connector has no line of its own. A line without a
    // width gets the default of 15 twips, even if the style has one.
    target.width = LineWidthTwips(line, line ? nullptr : style);
}

}  // namespace kx
