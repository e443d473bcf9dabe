// Drawing frames: primitives for plain lines, boxes and ellipses, page shapes with their property
// records for everything else.
#include "wordproc/output/drawing_output.h"

#include <algorithm>
#include <cstdlib>

#include "pageobj/model/shape_objects.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/fill_props.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/page_output.h"
#include "wordproc/output/rules_output.h"
#include "wordproc/output/shape_records.h"

namespace kx {
namespace {

using K = ShapePropertyKind;

constexpr uint8_t kPictureFill = 0x80;  // frame flags1
constexpr uint16_t kLineShapeType = 20, kPolylineShapeType = 402;
constexpr uint16_t kFlipVertical = 1, kFlipHorizontal = 2, kFlipBoth = 3;
// A shadow given no offsets stands this far off its shape.
constexpr int32_t kUnsetShadowOffset = 44;
constexpr uint32_t kDocType = 3;

// A line that is switched off keeps its width, kind and dash; only the colour tells the primitives
// not to draw it.
LinePen PenOf(const LineProps& line) {
    return {.color = line.isOn() ? line.color : kNoLineColor,
            .width = line.width,
            .kind = line.compound,
            .dash = line.dash};
}

bool HasArrowHeads(const LineProps& line) {
    return line.startArrowHead() != 0 || line.endArrowHead() != 0;
}

// The four records go in whether or not the line is on; an off line is marked by its colour alone.
// The width is held to 0..65535, so -5 is written as 0 and 70000 as 65535.
void AddLineRecords(const LineProps& line, PageShape& shape) {
    AddShapeValue<K::LineDash>(shape, line.dash);
    AddShapeValue<K::LineCompound>(shape, line.compound);
    AddShapeValue<K::LineColor>(shape, line.isOn() ? line.color : kNoLineColor);
    AddShapeValue<K::LineWidth>(shape, std::clamp(line.width, 0, 0xFFFF));
}

// A new shape over the frame, appended to the page; without a page nothing is kept (the model has
// no place for a shape made without one).
PageShape* NewShape(PageObjectPage* target, const FrameNode& frame, uint16_t type, const ShapeProps* props) {
    // The pointer given back is borrowed: the page owns the shape from Append on. Callers add
    // their records to a shape that already stands on the page, so whatever fails later does not
    // take it off again. Null comes back only when there is no page.
    if (!target) return nullptr;
    auto made = std::make_unique<PageShape>();
    PageShape* shape = made.get();
    shape->type = type;
    // Shape bounds are left, top, width and height, unlike the frame's four edges: edges 10, 20,
    // 110, 70 become 10, 20, 100, 50.
    shape->bounds = {frame.rect.left, frame.rect.top, frame.rect.right - frame.rect.left,
                     frame.rect.bottom - frame.rect.top};
    if (props) {
        shape->keepBoxOnRotation = props->childSpaceA;
        shape->drawingMLSource = props->childSpaceB;
    }
    target->Append(std::move(made));
    return shape;
}

// The class and variant of a gradient style.
uint8_t GradientClass(int32_t style) {
    // Together with GradientVariant this splits one style number in two: style 9 is class 3,
    // variant 2. Styles without a case, such as 20 to 23, give 0 in both functions, so a style
    // added here needs its case there as well.
    switch (style) {
        case 0:
        case 1:
        case 4:
        case 5:
            return 2;
        case 2:
        case 3:
        case 6:
        case 7:
            return 1;
        case 8:
        case 9:
        case 12:
        case 13:
            return 3;
        case 10:
        case 11:
        case 14:
        case 15:
            return 4;
        case 16:
        case 17:
        case 18:
        case 19:
            return 5;
        case 24:
        case 25:
            return 6;
        default:
            return 0;
    }
}

// Within a class each style has its own variant, so the pair identifies the style. The numbering
// does not simply rise: styles 10 and 11 are variants 2 and 1, and so are 24 and 25.
uint8_t GradientVariant(int32_t style) {
    switch (style) {
        case 0:
        case 2:
        case 8:
        case 11:
        case 16:
        case 25:
            return 1;
        case 1:
        case 3:
        case 9:
        case 10:
        case 17:
        case 24:
            return 2;
        case 4:
        case 6:
        case 12:
        case 14:
        case 18:
            return 3;
        case 5:
        case 7:
        case 13:
        case 15:
        case 19:
            return 4;
        default:
            return 0;
    }
}

// Copies the elements into a vector of the record's own, so that the record does not depend on the
// model's array once it is made.
template <class T>
Vector<T> CopyOf(const TypedArray<T>& array) {
    return Vector<T>(array.begin(), array.end());
}

void EmitCustomGeometry(const ShapeBase& base, PageShape& shape) {
    // Without entries no record is added at all, so the shape keeps the geometry of its type.
    if (base.geometryList.empty()) return;
    auto* p = AddShapeRecord<K::CustomGeometry>(shape);
    if (!p) return;
    // Entries may come in any order and may be few; fields without an entry keep the record's
    // defaults. An entry whose data is of another type than its key calls for is passed over by
    // get_if, and of two entries with the same key the later one wins.
    for (const GeometryEntry& entry : base.geometryList) {
        switch (entry.key) {
            case GeometryKey::Box:
                if (const auto* box = std::get_if<BoxRect>(&entry.data))
                    p->box = std::array<int32_t, 4>{box->left, box->top, box->right, box->bottom};
                break;
            case GeometryKey::Formulas:
                if (const auto* f = std::get_if<TypedArray<GuideFormula>>(&entry.data))
                    p->guides = CopyOf(*f);
                break;
            case GeometryKey::Vertices:
                if (const auto* v = std::get_if<TypedArray<PathVertex>>(&entry.data))
                    p->vertices = CopyOf(*v);
                break;
            case GeometryKey::Segments:
                if (const auto* s = std::get_if<TypedArray<PathSegment>>(&entry.data))
                    p->segments = CopyOf(*s);
                break;
            case GeometryKey::StretchX:
                if (const auto* x = std::get_if<int32_t>(&entry.data)) p->stretchX = *x;
                break;
            case GeometryKey::StretchY:
                if (const auto* y = std::get_if<int32_t>(&entry.data)) p->stretchY = *y;
                break;
            case GeometryKey::Shades:
                if (const auto* s = std::get_if<TypedArray<SubpathShade>>(&entry.data))
                    p->shades = CopyOf(*s);
                break;
        }
    }
}

void EmitTextEffect(const ShapeBase& base, PageShape& shape) {
    // Both tests are needed: the first asks whether the shape is a text effect, the second guards
    // the dereference below.
    if (!base.IsTextEffect() || !base.textEffect) return;
    const TextEffectRecord& effect = *base.textEffect;
    auto* p = AddShapeRecord<K::TextEffect>(shape);
    if (!p) return;
    p->option = static_cast<uint16_t>(effect.option);
    p->pointSize = static_cast<int16_t>(effect.pointSize);
    std::copy(std::begin(effect.style), std::end(effect.style), p->style.begin());
    p->flag = effect.flag;
    p->color = static_cast<int32_t>(effect.color);
    const char16_t* units = effect.text.Units();
    // The text is taken by its length and not up to a terminator, so a zero unit inside it is
    // kept.
    p->text.assign(units, units + effect.text.Length());
}

// Only the signs count, and both offsets must differ from 0: (-10, -3) gives 1, (44, 44) gives 6,
// while (-10, 0) gives 14 like no offset at all.
uint8_t OffsetDirection(int32_t x, int32_t y) {
    if (x < 0 && y < 0) return 1;
    if (x > 0 && y < 0) return 2;
    if (x < 0 && y > 0) return 5;
    if (x > 0 && y > 0) return 6;
    return 14;
}

// A perspective shadow's direction; its offsets follow from the transform when it has no x offset.
uint8_t PerspectiveDirection(const ShadowProps& s, int32_t& dx, int32_t& dy) {
    constexpr int32_t kScaleToOffset = -575;
    // With an x offset of its own the shadow keeps the caller's dx and dy, and only the signs of
    // its point choose the direction.
    if (s.offsetX != 0) {
        if (s.point.x < 0 && s.point.y < 0) return 9;
        return s.point.x > 0 && s.point.y > 0 ? 10 : 2;
    }
    const int32_t a = s.matrix[2], b = s.matrix[3], p = s.perspective[1];
    // Whole-number division, cut towards zero, with the sign turned round: a = 57500 gives ox =
    // -100, b = -1150 gives oy = 2. With p = 0 that pair meets the rule for direction 7, and dx
    // and dy become -100 and 2.
    const int32_t ox = a / kScaleToOffset, oy = b / kScaleToOffset;
    struct Rule {
        bool when;
        uint8_t direction;
        bool keepX, keepY;
    };
    const Rule rules[] = {
        {a > 0 && b > 0 && p == 0, 3, true, true},   {a < 0 && b > 0 && p == 0, 4, true, true},
        {a > 0 && b < 0 && p == 0, 7, true, true},   {a < 0 && b < 0 && p == 0, 8, true, true},
        {b == 0 && a > 0 && p < 0, 11, true, false}, {b == 0 && a < 0 && p < 0, 12, true, false},
        {a > 0 && b < 0 && p < 0, 15, true, true},   {a < 0 && b < 0 && p < 0, 16, true, true},
        {a == 0 && b > 0 && p < 0, 19, false, true}, {a == 0 && b < 0 && p == 0, 20, false, true},
        {a > 0 && b > 0 && p < 0, 3, true, true},
    };
    // The conditions exclude one another, so the order of the rules does not matter; direction 3
    // stands twice, for p == 0 and for p < 0. A new rule has to stay apart from the others or be
    // placed with care, as the first match wins.
    for (const Rule& r : rules)
        if (r.when) {
            dx = r.keepX ? ox : 0;
            dy = r.keepY ? oy : 0;
            return r.direction;
        }
    // No rule fits, for instance with p above 0. dx and dy are then left as the caller set them.
    return 2;
}

}  // namespace

// Only a byte of exactly 1 counts as a flip; other non-zero values are ignored.
uint16_t FlipCode(const ShapeProps& props) {
    if (props.flipVByte == 1 && props.flipHByte == 1) return kFlipBoth;
    if (props.flipHByte == 1) return kFlipHorizontal;
    if (props.flipVByte == 1) return kFlipVertical;
    return 0;
}

void EmitDrawingObject(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* /*page*/,
                       FrameNode& frame, bool /*outlineOnly*/) {
    const DrawingObject* drawing = frame.drawing();
    const bool pictureFill = frame.flags1 & kPictureFill;
    // Each case either draws the frame and returns, or breaks out to the general way below the
    // switch: first the preset shape, then the picture fill. A frame without a drawing object
    // breaks out too, so the cases test the pointer before using it.
    switch (frame.kind) {
        case FrameKind::Line:
            if (drawing) {
                const auto& line = static_cast<const LineObject&>(*drawing);
                if (!HasArrowHeads(line.line())) {
                    // The ends of the line are kept relative to the frame's corner: left 100 and
                    // start.x 20 give 120 on the page.
                    const Point a{frame.rect.left + line.start.x, frame.rect.top + line.start.y};
                    const Point b{frame.rect.left + line.end.x, frame.rect.top + line.end.y};
                    return EmitLine(output, target, a, b, PenOf(line.line()));
                }
                if (EmitLineShape(output, document, target, frame)) return;
            }
            break;
        case FrameKind::Shape:
            // A plain rectangle will do only without a picture fill, with a fill kind up to Solid,
            // and with no shape or one of type 1. The comparison relies on richer fills having
            // higher numbers than Solid. Everything else needs a page shape and its records.
            if (drawing && !pictureFill && drawing->fill().kind <= int32_t(WpFillKind::Solid) &&
                (!frame.shape() || frame.shape()->type == 1)) {
                const bool solid = drawing->fill().kind == int32_t(WpFillKind::Solid);
                EmitRectangle(output, target, frame.rect, PenOf(drawing->line()),
                              solid ? static_cast<int32_t>(drawing->fill().color) : kNoLineColor);
                return;
            }
            break;
        case FrameKind::PlainDrawing:
            // Pattern, gradient and picture fills cannot be carried by the ellipse primitive, so
            // such frames leave the switch and go on as preset shapes.
            if (drawing && drawing->fill().kind <= int32_t(WpFillKind::Solid)) {
                const bool solid = drawing->fill().kind == int32_t(WpFillKind::Solid);
                EmitEllipse(output, target, frame.rect, PenOf(drawing->line()),
                            solid ? static_cast<int32_t>(drawing->fill().color) : kNoLineColor);
                return;
            }
            break;
        case FrameKind::Polyline:
            if (EmitPolylineShape(output, document, target, frame)) return;
            break;
        default:
            break;
    }
    // Any answer but 0 means that a shape has been put on the page, even -1; going on would lay a
    // second object over it.
    if (frame.shape() && EmitPresetShape(output, document, target, frame) != 0) return;
    // Reached only when no shape was made above. The null shape asks EmitFrameShape for a page
    // picture or a frame shape of its own.
    if (pictureFill) EmitFrameShape(output, document, target, frame, nullptr);
}

void EmitShapeOutline(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                      FrameNode& frame) {
    // Nothing happens for a frame without a shape. As the frame is known to have one here, 0 can
    // only mean that there is no page.
    if (frame.shape() && EmitPresetShape(output, document, target, frame) == 0)
        EmitDrawingObject(output, document, target, page, frame, true);
}

bool EmitLineShape(WpPageOutput& /*output*/, WpDocument& /*document*/, PageObjectPage* target,
                   FrameNode& frame) {
    // The kind is tested before the cast below, because that is what makes the drawing object a
    // LineObject.
    if (frame.kind != FrameKind::Line || !frame.drawing()) return false;
    const auto& line = static_cast<const LineObject&>(*frame.drawing());
    PageShape* shape = NewShape(target, frame, kLineShapeType, &line);
    if (!shape) return false;
    const int32_t x1 = frame.rect.left + line.start.x, y1 = frame.rect.top + line.start.y;
    const int32_t x2 = frame.rect.left + line.end.x, y2 = frame.rect.top + line.end.y;
    // Replaces the frame's bounds set by NewShape with the box around the two ends. A box has no
    // direction, so the Flip record must carry it: from (300, 50) to (100, 200) the bounds are
    // 100, 50, 200, 150 and the flip is horizontal.
    shape->bounds = {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    // A line running right and down, or level or upright in those directions, needs no record. An
    // upright line drawn from bottom to top has x1 == x2 and gets the vertical flip. With
    // childSpaceB set no flip is written.
    if (line.childSpaceB == 0 && !(x1 <= x2 && y1 <= y2))
        AddShapeValue<K::Flip>(*shape, x1 > x2 ? (y1 > y2 ? kFlipBoth : kFlipHorizontal) : kFlipVertical);
    if (line.rotation) AddShapeValue<K::Rotation>(*shape, line.rotation);
    AddLineRecords(line.line(), *shape);
    if (HasArrowHeads(line.line())) EmitArrowHeadProperties(line, *shape);
    return true;
}

bool EmitPolylineShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame) {
    // As with lines, the kind vouches for the cast that follows; a false answer sends
    // EmitDrawingObject on to the preset shape.
    if (frame.kind != FrameKind::Polyline || !frame.drawing()) return false;
    const auto& polyline = static_cast<const PolylineObject&>(*frame.drawing());
    PageShape* shape = NewShape(target, frame, kPolylineShapeType, &polyline);
    if (!shape) return false;
    if (polyline.rotation) AddShapeValue<K::Rotation>(*shape, polyline.rotation);
    if (const uint16_t flip = FlipCode(polyline)) AddShapeValue<K::Flip>(*shape, flip);
    // The answer is not used: the outline below is written whatever became of the fill, and the
    // shape counts as made.
    EmitFillProperties(output, document, target, frame, polyline.fill(), *shape);
    AddShapeValue<K::LineDash>(*shape, polyline.line().dash);
    AddShapeValue<K::LineCompound>(*shape, polyline.line().compound);
    AddShapeValue<K::LineColor>(*shape, polyline.line().isOn() ? polyline.line().color : kNoLineColor);
    if (auto* points = AddShapeRecord<K::PathPoints>(*shape)) {
        // The points are asked for in the place of the frame's rectangle, so they follow the frame
        // when it is moved or resized.
        points->points = polyline.pointsInRect(frame.rect);
        // The closed flag and the segment words exclude each other: documents of type 3 get the
        // words below and leave the flag at its default, all others get the flag alone.
        if (uint32_t(document.documentType) != kDocType) points->closed = polyline.closed;
    }
    if (uint32_t(document.documentType) == kDocType)
        if (auto* segments = AddShapeRecord<K::SegmentWords>(*shape))
            segments->words.assign(polyline.segments.begin(), polyline.segments.end());
    AddShapeValue<K::LineWidth>(*shape, std::clamp(polyline.line().width, 0, 0xFFFF));
    if (HasArrowHeads(polyline.line())) EmitArrowHeadProperties(polyline, *shape);
    return true;
}

// Answers 0 when nothing was made, 1 when the fill is settled, and -1 when the shape stands on the
// page but its fill is not settled. Callers compare with 0, so a plain test for success must not
// take -1 for a failure.
int8_t EmitPresetShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame) {
    ShapeBase* base = frame.shape();
    if (!base) return 0;
    PageShape* shape = NewShape(target, frame, static_cast<uint16_t>(base->type), base);
    if (!shape) return 0;
    // The outline turns by the layout's turn too; the frame's text (EmitFrameText) by the rotation alone.
    const int64_t turn = (int64_t{base->rotation} + base->layoutRotation) % 360;
    // Brings the turn into 1..359: 300 + 90 gives 30, and -90 gives 270, since % keeps the sign.
    // The sum is formed in 64 bits so that two large angles cannot overflow. A full turn leaves no
    // record.
    if (turn != 0) AddShapeValue<K::Rotation>(*shape, static_cast<int32_t>(turn < 0 ? turn + 360 : turn));
    uint16_t flip = 0;
    // childSpaceB decides which pair of flip fields holds good: flipV and flipH when it is 0, the
    // flip bytes read by FlipCode otherwise.
    if (base->childSpaceB == 0)
        flip = base->flipV && base->flipH ? kFlipBoth
               : base->flipH              ? kFlipHorizontal
               : base->flipV              ? kFlipVertical
                                          : 0;
    else
        flip = FlipCode(*base);
    if (flip) AddShapeValue<K::Flip>(*shape, flip);
    // The answer is kept for the end, as the shadow, geometry and line records are due even when
    // the fill is not settled.
    const bool filled = EmitFillProperties(output, document, target, frame, base->fill(), *shape);
    EmitShadowProperty(*base, *shape);
    EmitAdjustProperties(*base, *shape);
    EmitCustomGeometry(*base, *shape);
    AddLineRecords(base->line(), *shape);
    if (HasArrowHeads(base->line())) EmitArrowHeadProperties(*base, *shape);
    EmitTextEffect(*base, *shape);
    return filled ? 1 : -1;
}

bool EmitFillProperties(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame,
                        const FillProps& fill, PageShape& shape) {
    const bool pictureFill = frame.flags1 & kPictureFill;
    switch (WpFillKind(fill.kind)) {
        case WpFillKind::None:
            // No fill is a finished answer unless the frame has a picture fill, which the caller
            // is then told about with false.
            return !pictureFill;
        case WpFillKind::Solid:
            AddShapeValue<K::FillType>(shape, 1);
            AddShapeValue<K::FillColor>(shape, fill.color);
            // Only solid and picture fills write their opacity; pattern and gradient fills carry
            // none.
            AddShapeValue<K::Alpha>(shape, fill.opacity);
            return true;
        case WpFillKind::Pattern:
            AddShapeValue<K::FillType>(shape, 2);
            AddShapeValue<K::FillColor>(shape, fill.color);
            AddShapeValue<K::FillBackColor>(shape, fill.backColor);
            AddShapeValue<K::Pattern>(shape, PatternCodeOfIndex(fill.pattern));
            return true;
        case WpFillKind::Gradient:
            AddShapeValue<K::FillType>(shape, 3);
            AddShapeValue<K::FillColor>(shape, fill.color);
            AddShapeValue<K::FillBackColor>(shape, fill.backColor);
            // The gradient pair goes into one record. If that cannot be added, the type and both
            // colours still stand.
            if (auto* p = AddShapeRecord<K::Gradient>(shape)) {
                p->first = GradientClass(fill.gradientStyle);
                p->second = GradientVariant(fill.gradientStyle);
            }
            return true;
        case WpFillKind::Picture:
            // A picture that is neither tiled nor flagged on the frame is left alone and reported
            // with false.
            if (!fill.tileFlag && !pictureFill) return false;
            // Handing over this shape makes the picture its fill instead of a new object on the
            // page. The opacity is written only if the picture was drawn, while the answer is true
            // either way.
            if (EmitFrameShape(output, document, target, frame, &shape))
                AddShapeValue<K::Alpha>(shape, fill.opacity);
            return true;
    }
    // Reached by kinds outside the enumeration, because the number is cast without a check.
    return false;
}

void EmitShadowProperty(ShapeProps& props, PageShape& shape) {
    // The record is added even to a shape without a shadow; it is then filled from default
    // ShadowProps.
    auto* p = AddShapeRecord<K::Shadow>(shape);
    if (!p) return;
    const ShadowProps none;
    const ShadowProps& s = props.shadow() ? *props.shadow() : none;
    const bool noOffsets = s.offset2X == 0 && s.offset2Y == 0;
    int32_t dx = s.offsetX == 0 && noOffsets ? kUnsetShadowOffset : s.offsetX;
    int32_t dy = s.offsetY == 0 && noOffsets ? kUnsetShadowOffset : s.offsetY;
    switch (s.shadowType) {
        case int32_t(ShadowType::Single):
            // The direction is read from the stored offsets and not from dx and dy, so a shadow
            // without offsets gets 14 even though it is moved by 44.
            p->type = 1, p->variant = OffsetDirection(s.offsetX, s.offsetY);
            break;
        case int32_t(ShadowType::Double):
            p->type = 2, p->variant = 13;
            break;
        case int32_t(ShadowType::Perspective):
            // May replace dx and dy, so it has to run before they are written to the record below.
            p->type = 3, p->variant = PerspectiveDirection(s, dx, dy);
            break;
        case int32_t(ShadowType::ShapeRelative):
            p->type = 4, p->variant = 3;
            break;
        case int32_t(ShadowType::DrawingRelative):
            p->type = 5, p->variant = 4;
            break;
        case int32_t(ShadowType::Emboss):
            p->type = 6;
            // Both offsets must have the same sign: (10, 10) gives 17, (-10, -10) gives 18, and
            // mixed signs or a zero give 5.
            p->variant = s.offsetX > 0 && s.offsetY > 0 ? 17 : s.offsetX < 0 && s.offsetY < 0 ? 18 : 5;
            break;
        default:
            // An unlisted shadow type is written as type 0, with the low byte of its number as the
            // variant.
            p->type = 0, p->variant = static_cast<uint8_t>(s.shadowType & 0xFF);
            break;
    }
    p->color = static_cast<int32_t>(s.color);
    p->color2 = static_cast<int32_t>(s.backColor);
    p->offsetX = dx, p->offsetY = dy;
    p->wordArtWords = {s.offset2X,  s.offset2Y,       s.matrix[0],      s.matrix[1], s.matrix[2],
                       s.matrix[3], s.perspective[0], s.perspective[1], s.point.x,   s.point.y};
    p->extra = static_cast<int16_t>(s.readerValues[0]);
    p->opacity = static_cast<int8_t>(s.opacity);
}

void EmitAdjustProperties(const ShapeBase& base, PageShape& shape) {
    // Each set value gets a record of its own that names its slot, so gaps survive: with 0 and 2
    // set, the records name slots 0 and 2. A negative value keeps its bits in the unsigned field.
    for (size_t i = 0; i < base.adjust.size(); ++i)
        if (base.adjustSet[i])
            if (auto* p = AddShapeRecord<K::Adjust>(shape))
                p->slot = static_cast<uint8_t>(i), p->value = static_cast<uint32_t>(base.adjust[i]);
}

void EmitArrowHeadProperties(const ShapeProps& props, PageShape& shape) {
    const LineProps& line = props.line();
    const struct {
        int32_t kind, size;
        K record;
    } heads[] = {{line.startArrowHead(), line.startArrowSize(), K::StartArrow},
                 {line.endArrowHead(), line.endArrowSize(), K::EndArrow}};
    for (const auto& head : heads) {
        // An end needs both a kind and a size; if either is 0 it gets no record.
        if (head.kind == 0 || head.size == 0) continue;
        ShapePropertyRecord* r = shape.AddProperty(uint16_t(head.record));
        if (!r) continue;
        // One reference serves both ends, which works only as long as the two records have the
        // same type.
        auto& p = head.record == K::StartArrow ? r->As<K::StartArrow>() : r->As<K::EndArrow>();
        // Values out of range become 0 but the record stays: kind 7 with size 5 is written as 0
        // and 5.
        p.first = static_cast<uint8_t>(head.kind >= 1 && head.kind <= 5 ? head.kind : 0);
        p.second = static_cast<uint8_t>(head.size >= 1 && head.size <= 9 ? head.size : 0);
    }
}

}  // namespace kx
