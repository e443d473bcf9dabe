/*
 * Copies what the VML records say about stroke, fill, shadow, text and geometry onto the shapes of
 * the drawing model. ApplyVmlRectProperties and ApplyVmlShapeProperties are the entry points for
 * whole shapes and call the narrower functions in turn. The plain fill colour has to be set before
 * the detailed fill, because a second colour is parsed against the first. Many steps write only
 * what the record gives, so values already in the model stay where the text is silent.
 */
#include "docx/vml/vml_properties.h"

#include "base/checked.h"
#include "base/code_page.h"
#include "docx/frames/docx_custom_geometry.h"
#include "docx/frames/docx_shape_codes.h"
#include "docx/parts/docx_colors.h"
#include "docx/parts/docx_value_codes.h"
#include "docx/vml/vml_fill_pattern.h"
#include "docx/vml/vml_path.h"
#include "docx/vml/vml_values.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_props.h"

namespace kx {
namespace {

// A line that the page output draws; kLineOff draws nothing.
constexpr int32_t kLineDrawn = 0;
constexpr uint8_t kNoCompound = 0;
constexpr uint32_t kShadowBackColor = 0xBEBEBE;
constexpr uint32_t kDefaultVmlShadowColor = 0x808080;
constexpr uint8_t kTileFill = 0x01;

// Shade styles of the model's gradient fills.
constexpr int32_t kLinearShade = 3;
constexpr int32_t kRadialShade = 24;
constexpr int32_t kRadialFocusShade = 25;
constexpr int32_t kCentreShadeTopLeft = 16;

// The shade style of a linear gradient by its focus and angle; nothing keeps the linear default.
std::optional<int32_t> LinearShade(int32_t focus, int32_t angle) {
    struct Row {
        int32_t focus;
        int32_t byAngle[4];  // -90, -45, 0, -135
    };
    // Each row belongs to one focus and each column to one angle: focus 50 at -45 gives 15. Focus
    // 0 at angle 0 gives the linear default itself.
    static constexpr Row kRows[] = {
        {100, {0, 10, 2, 8}}, {0, {1, 11, kLinearShade, 9}}, {50, {5, 15, 6, 13}}};
    static constexpr int32_t kOtherFocus[4] = {4, 14, 7, 12};
    int column = -1;
    switch (angle) {
        case -90:
            column = 0;
            break;
        case -45:
            column = 1;
            break;
        case 0:
            column = 2;
            break;
        case -135:
            column = 3;
            break;
        default:
            // An angle outside the table has no style, and the caller then keeps kLinearShade.
            return std::nullopt;
    }
    for (const Row& row : kRows)
        if (row.focus == focus) return row.byAngle[column];
    // Any focus other than 0, 50 or 100 shares one row: focus 25 at angle 0 gives 7.
    return kOtherFocus[column];
}

// The fallback serves only an absent colour; a text that is present but empty still goes to the
// parser.
uint32_t ColorOf(const std::optional<OpcString>& text, uint32_t otherwise) {
    return text ? ParseWordColor(*text) : otherwise;
}

// Needs fill.color to be set already, since it is handed to the parser along with color2. Without
// a color2 the back colour stays untouched.
void SetSecondColor(FillProps& fill, std::string_view color2) {
    if (!color2.empty()) fill.setBackColor(ParseVmlFillColor(color2, fill.color));
}

bool IsPictureFill(std::string_view type) {
    return type == "frame" || type == "tile";
}

// The values of a comma list: one alone, or the pair; a text that starts with a comma leaves the
// first at 0.
struct SplitPair {
    std::string_view first, second;
    bool hasComma = false;
};

// "2pt,3pt" gives both parts, and "2pt,3pt,4pt" the same two, as the text after a second comma is
// cut off. hasComma lets callers tell "2pt" from "2pt,", where the second value is present but
// empty.
SplitPair SplitAtComma(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {VmlTrim(text), {}, false};
    const std::string_view rest = text.substr(comma + 1);
    return {VmlTrim(text.substr(0, comma)), VmlTrim(rest.substr(0, rest.find(','))), true};
}

}  // namespace

// The two ends are independent. An end whose head code is not positive keeps both its head and its
// size, so a width or length without an arrow has no effect.
void ApplyVmlArrows(LineProps& line, const VmlArrowRecord* arrows) {
    if (!arrows) return;
    if (const int32_t head = ArrowHeadCode(arrows->startArrow); head > 0) {
        line.setStartArrowHead(head);
        line.setStartArrowSize(ArrowSizeCode(arrows->startWidth, arrows->startLength));
    }
    if (const int32_t head = ArrowHeadCode(arrows->endArrow); head > 0) {
        line.setEndArrowHead(head);
        line.setEndArrowSize(ArrowSizeCode(arrows->endWidth, arrows->endLength));
    }
}

// Draws or switches off the outline. Without a stroke record the line is drawn with the colour,
// width and dash it already has; with one, the colour changes only if given, while width, dash and
// compound are always overwritten.
void ApplyVmlStroke(LineProps& line, const VmlElementRecord& record, bool withArrows) {
    if (!record.stroked) {
        // Width and dash are left alone here, because kLineOff already keeps the line from being
        // drawn.
        line.compound = kNoCompound;
        line.color = -1;
        line.lineState = kLineOff;
        return;
    }
    line.lineState = kLineDrawn;
    const VmlStrokeRecord* stroke = record.stroke.get();
    if (!stroke) return;
    if (stroke->color) line.color = static_cast<int32_t>(ParseWordColor(*stroke->color));
    line.width = stroke->weight;
    line.dash = VmlDashCode(stroke->dashStyle);
    line.compound = VmlCompoundCode(stroke->lineStyle);
    if (withArrows) ApplyVmlArrows(line, stroke->arrows.get());
}

void ApplyVmlFillColor(ShapeProps& shape, const VmlElementRecord& record) {
    if (record.filled)
        shape.fill().setColor(ColorOf(record.fillColor, kWhiteFill));
    else
        shape.fill().kind = int32_t(WpFillKind::None);
}

// Chooses the fill by its type and then applies the opacity, which therefore also reaches types
// without a branch of their own. It returns false only for a pattern without a relationship, and
// in that case has changed nothing.
bool ApplyVmlFill(ShapeProps& shape, FrameNode* frame, const VmlFillRecord& record,
                  const VmlOFillRecord* oFill, const VmlPictureContext& pictures) {
    FillProps& fill = shape.fill();
    const std::string_view type = record.type;
    if (IsPictureFill(type)) {
        fill.kind = int32_t(WpFillKind::Picture);
        if (type == "tile") {
            fill.tileFlag = kTileFill;
            // The frame's own shape is marked too, as it may be a different object from the
            // properties passed in.
            if (frame)
                if (ShapeBase* s = frame->shape()) s->fill().tileFlag = kTileFill;
        }
    } else if (type == "pattern") {
        if (record.relationshipId.empty()) return false;
        fill.kind = int32_t(WpFillKind::Pattern);
        // Set first so that a pattern that cannot be matched to an index ends as kNoPattern and
        // not as an earlier value.
        fill.pattern = kNoPattern;
        SetSecondColor(fill, record.color2);
        if (const auto index = VmlFillPatternIndex(pictures, record.relationshipId)) fill.setPattern(*index);
    } else if (type == "gradient") {
        fill.kind = int32_t(WpFillKind::Gradient);
        SetSecondColor(fill, record.color2);
        // The default stands when there is no gradient record or LinearShade has no answer.
        fill.gradientStyle = kLinearShade;
        if (record.gradient)
            if (auto shade = LinearShade(record.gradient->focus, record.gradient->angle))
                fill.gradientStyle = *shade;
    } else if (type == "gradientRadial") {
        fill.kind = int32_t(WpFillKind::Gradient);
        SetSecondColor(fill, record.color2);
        // A missing gradient record is read as one with default values, so the code below needs no
        // null checks.
        const VmlGradientRecord gradient = record.gradient ? *record.gradient : VmlGradientRecord{};
        if (oFill && oFill->type == "gradientCenter") {
            // The focus names a corner, 0 or 1 on each axis: 0,0 gives 16, 1,0 gives 17, 0,1 gives
            // 18 and 1,1 gives 19. Any other focus leaves the style as it was.
            const int32_t x = gradient.focusX, y = gradient.focusY;
            if ((x == 0 || x == 1) && (y == 0 || y == 1))
                fill.gradientStyle = kCentreShadeTopLeft + x + 2 * y;
        } else {
            fill.gradientStyle = gradient.focus == 100 ? kRadialFocusShade : kRadialShade;
        }
    } else if (frame && frame->shape() && frame->shape()->IsTextEffect()) {
        SetSecondColor(fill, record.color2);
    }
    if (const auto opacity = VmlOpacity(record.opacity)) fill.opacity = *opacity;
    return true;
}

// Reads up to six items in a fixed order, four fixed-point scales and then two perspective
// factors. A shorter list ends the work early, and the remaining entries keep their values.
void ApplyVmlShadowMatrix(std::string_view matrix, ShapeProps& shape) {
    ShadowProps& shadow = shape.ensureShadow();
    int32_t* scales[] = {&shadow.matrix[0], &shadow.matrix[1], &shadow.matrix[2], &shadow.matrix[3]};
    VmlListReader items(matrix);
    std::string_view item;
    for (int32_t* scale : scales) {
        if (!items.next(item)) return;
        *scale = VmlFixedValue(item);
    }
    for (int32_t& factor : shadow.perspective) {
        if (!items.next(item)) return;
        factor = VmlLength(item, 0, true);
    }
}

// Fills the shadow from its record, creating it if the shape has none. Whether it is switched on
// is not tested here; the callers do that, and they also need a style, since its width and height
// are used for the lengths.
void ApplyVmlShadow(ShapeProps& shape, const VmlShadowRecord& record, const VmlStyle& style, bool textPath) {
    ShadowProps& shadow = shape.ensureShadow();
    shadow.setBackColor(kShadowBackColor);
    static constexpr std::pair<std::string_view, ShadowType> kTypes[] = {
        {"single", ShadowType::Single},
        {"double", ShadowType::Double},
        {"perspective", ShadowType::Perspective},
        {"shaperelative", ShadowType::ShapeRelative},
        {"drawingrelative", ShadowType::DrawingRelative},
        {"emboss", ShadowType::Emboss},
    };
    // An empty type means a single shadow, while a name missing from the table leaves the present
    // type in place.
    if (record.type.empty()) shadow.shadowType = int32_t(ShadowType::Single);
    for (const auto& [name, code] : kTypes)
        if (record.type == name) shadow.shadowType = int32_t(code);
    shadow.setColor(record.color.empty() ? kDefaultVmlShadowColor : ParseWordColor(record.color));
    shadow.opacity = VmlOpacity(record.opacity).value_or(kVmlFullOpacity);
    // Cleared before the offset is read, so that a pair given there still sets both values.
    if (textPath) shadow.offsetX = shadow.offsetY = 0;

    const int32_t w = style.width, h = style.height;
    if (const SplitPair offset = SplitAtComma(record.offset); !offset.hasComma) {
        shadow.point.x = VmlLength(offset.first, w, false);
    } else {
        shadow.offsetX = VmlLength(offset.first, w, false);
        shadow.offsetY = VmlLength(offset.second, h, false);
    }
    if (const SplitPair offset2 = SplitAtComma(record.offset2); !offset2.hasComma) {
        shadow.offset2X = VmlLength(offset2.first, 0, false);
    } else {
        shadow.offset2X = VmlLength(offset2.first, 0, false);
        shadow.offset2Y = VmlLength(offset2.second, 0, false);
    }
    ApplyVmlShadowMatrix(record.matrix, shape);
    // The origin is kept beside the values the page output reads.
    const SplitPair origin = SplitAtComma(record.origin);
    // Without a comma only the first value is stored and readerValues[2] keeps what it had.
    shadow.readerValues[1] = VmlLength(origin.first, w, false);
    if (origin.hasComma) shadow.readerValues[2] = VmlLength(origin.second, h, false);
}

// Creates the text effect even when the text is empty, so the shape is still marked as having one.
// New text is appended to what the effect already holds, so a second call would add to it.
void ApplyVmlTextPath(ShapeBase& shape, const VmlTextPathRecord& textPath) {
    if (!shape.textEffect) shape.textEffect = std::make_unique<TextEffectRecord>();
    const std::string_view text = textPath.text;
    // The converter takes int lengths, so text beyond INT32_MAX bytes must not reach the casts
    // below.
    if (text.empty() || text.size() > size_t{INT32_MAX}) return;
    // One unit per byte is always enough: UTF-8 never needs more UTF-16 units than it has bytes,
    // and even a four-byte character takes just two.
    Vector<char16_t> units(text.size());
    const int n =
        Utf8ToWide(text.data(), static_cast<int>(text.size()), units.data(), static_cast<int>(units.size()));
    shape.textEffect->text.Append(WString::FromUnits(units.data(), static_cast<size_t>(n)));
}

// Gathers path, formulas and coordinate box, and attaches them only if there is at least one
// vertex or formula; a box alone leaves the shape as it is. Formulas are kept even when the path
// gave no points.
void ApplyVmlGeometry(ShapeBase& shape, const VmlShapeRecord& record) {
    DocxCustomGeometry geometry;
    if (!record.path.empty()) {
        VmlPathGeometry path = ParseVmlPath(record.path);
        // A path without a point draws nothing of its own: the shape keeps its preset.
        if (!path.vertices.empty()) {
            geometry.vertices = std::move(path.vertices);
            geometry.segments = std::move(path.segments);
        }
    }
    if (record.formulas) geometry.formulas = ConvertVmlFormulas(*record.formulas);
    if (record.coordWidth != 0 || record.coordHeight != 0)
        geometry.coordinateBox = BoxRect{0, 0, record.coordWidth, record.coordHeight};
    if (geometry.vertices.empty() && geometry.formulas.empty()) return;
    AttachCustomGeometry(shape, std::move(geometry));
}

void ApplyVmlBorderTop(LineProps& line, const VmlShapeRecord& record) {
    int32_t dash = 1, compound = 1;
    DocxValueCodes::borderStyleCodes(record.borderType.c_str(), dash, compound);
    line.dash = static_cast<uint8_t>(dash);
    line.compound = static_cast<uint8_t>(compound);
    line.width = SaturateCast<int32_t>(VmlNumber(record.borderWidth));
    // A border style whose compound code is 0 switches the line off, whatever its width.
    line.lineState = line.compound == kNoCompound ? kLineOff : kLineDrawn;
}

// Only switches things on: a rotation of 0 or an absent flip leaves the shape's present value.
void ApplyVmlPlacementProperties(const VmlStyle& style, ShapeProps& shape) {
    if (style.rotation != 0) shape.rotation = style.rotation;
    if (style.flipY) shape.flipVByte = 1;
    if (style.flipX) shape.flipHByte = 1;
}

void ApplyVmlRectProperties(const VmlRectRecord& record, FrameNode& frame, ShapeProps* shape,
                            const VmlPictureContext& pictures) {
    if (!shape) return;
    // The colour must come before the fill below, which builds on it. Arrows are left out for this
    // kind of record.
    shape->childSpaceA = shape->childSpaceB = 1;
    ApplyVmlFillColor(*shape, record);
    ApplyVmlStroke(shape->line(), record, false);
    if (record.fill) ApplyVmlFill(*shape, &frame, *record.fill, record.oFill.get(), pictures);
    if (record.style) ApplyVmlPlacementProperties(*record.style, *shape);
    if (record.shadow && record.shadow->on && record.style)
        ApplyVmlShadow(*shape, *record.shadow, *record.style, false);
}

void ApplyVmlShapeProperties(const VmlShapeRecord& record, FrameNode& frame, ShapeProps* shape,
                             const VmlPictureContext& pictures) {
    // Lines take a path of their own, because their direction lies in two end points and not in
    // flip bytes.
    const bool line = frame.kind == FrameKind::Line;
    if (shape) {
        ApplyVmlFillColor(*shape, record);
        ApplyVmlStroke(shape->line(), record, true);
        if (record.fill) ApplyVmlFill(*shape, &frame, *record.fill, record.oFill.get(), pictures);
        if (record.style && line) {
            if (record.style->rotation != 0) shape->rotation = record.style->rotation;
            if (auto* object = static_cast<LineObject*>(frame.drawing())) {
                const int32_t w = frame.extentX(false, false), h = frame.extentY(false, false);
                // A flip swaps the ends along its axis: with w 100 and h 50, flipX alone runs the
                // line from 100,0 to 0,50, and no flip runs it from 0,0 to 100,50.
                object->start = {record.style->flipX ? w : 0, record.style->flipY ? h : 0};
                object->end = {record.style->flipX ? 0 : w, record.style->flipY ? 0 : h};
            }
        } else if (record.style) {
            ApplyVmlPlacementProperties(*record.style, *shape);
        }
        // A VML box is the shape's own, turned or not.
        if (!line) shape->childSpaceA = shape->childSpaceB = 1;
    }
    // From here on the frame's own shape is the target, so adjust values, text, geometry and
    // shadow are applied even when the shape argument is null.
    ShapeBase* base = frame.shape();
    if (!base) return;
    // Stops at the shorter of the two lists, so surplus adjust values are ignored and slots
    // without a value stay unchanged.
    for (size_t i = 0; i < record.adjustValues.size() && i < base->adjust.size(); ++i)
        SetShapeAdjustValue(record.adjustValues[i], static_cast<int32_t>(i), *base);
    if (record.textPath) ApplyVmlTextPath(*base, *record.textPath);
    if (!record.path.empty() || record.formulas) ApplyVmlGeometry(*base, record);
    if (record.shadow && record.shadow->on && record.style)
        ApplyVmlShadow(*base, *record.shadow, *record.style, record.textPath != nullptr);
}

}  // namespace kx
