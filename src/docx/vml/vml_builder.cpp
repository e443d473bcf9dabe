/*
 * Turns parsed VML records into model frames. buildVmlElement takes a top-level record, lets
 * buildMember choose the builder by element kind, and inserts the result into the document by its
 * order key; group records call buildMember themselves and put the result into their own list. The
 * shape builders share one path: compute a rectangle, create the frame, give it a shape, apply the
 * record's properties, then place it. A group runs in two stages: buildVmlGroup makes its frame
 * before the members exist, and finishTopLevelGroup turns the whole tree once they are in.
 * Builders take a missing style as nothing to build and return null.
 */
#include "docx/vml/vml_builder.h"

#include <algorithm>

#include "base/checked.h"
#include "docx/frames/docx_anchor_position.h"
#include "docx/frames/docx_build_context.h"
#include "docx/frames/docx_custom_geometry.h"
#include "docx/frames/docx_drawing_frames.h"
#include "docx/frames/docx_frame_placement.h"
#include "docx/frames/docx_shape_codes.h"
#include "docx/vml/vml_values.h"
#include "shapes/shape_type.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

// Shape types the VML builders name.
constexpr int32_t kPlainType = 0;
constexpr int32_t kRectangleType = 1;
constexpr int32_t kRoundRectangleType = 2;
constexpr int32_t kEllipseType = 3;
constexpr int32_t kStraightConnectorType = 32;
constexpr int32_t kPictureFrameType = 75;
constexpr int32_t kFreeformType = 100;
constexpr int32_t kTextBoxType = 202;
// Type numbers above this one are drawn as rectangles.
constexpr int32_t kLastShapeType = 402;

// Frame flag bits of the model.
constexpr uint8_t kBehindText = 0x02;
// The wrap is a two-bit field of flags0: wrap 2 is stored as 2 << 4 = 0x20.
constexpr uint8_t kWrapMask = 0x30;
constexpr int kWrapShift = 4;
constexpr uint8_t kPlacementMask = 0x03;
constexpr uint8_t kInline = 0x01;
// Has the same value as kAllowOverlap, but belongs to another byte: this bit goes into flags1,
// kAllowOverlap into flags4.
constexpr uint8_t kFitToText = 0x10;
constexpr uint8_t kPictureFillFrame = 0x80;
constexpr uint8_t kAllowOverlap = 0x10;
// The order key that appends a frame to its list.
constexpr int32_t kAppendOrder = -99999;

uint8_t Kind(FrameKind kind) {
    return static_cast<uint8_t>(kind);
}

// Clears both placement bits before setting the new value; or-ing alone would turn an earlier 0x02
// into 0x03.
void SetInline(FrameNode& frame) {
    frame.flags1 = static_cast<uint8_t>((frame.flags1 & ~kPlacementMask) | kInline);
}

// A negative wrap leaves the frame's wrap as it is. The remainder keeps larger codes inside the
// two-bit field, so 5 is stored as 1 and cannot spill into neighbouring flags.
void SetWrap(FrameNode& frame, int32_t wrap) {
    if (wrap < 0) return;
    frame.flags0 = static_cast<uint8_t>((frame.flags0 & ~kWrapMask) | ((wrap % 4) << kWrapShift));
}

void SetAllowOverlap(FrameNode& frame, bool on) {
    frame.flags4 = static_cast<uint8_t>(on ? frame.flags4 | kAllowOverlap : frame.flags4 & ~kAllowOverlap);
}

// Accepts a null fill, so callers may dereference the fill after a true result.
bool IsPictureFill(const VmlFillRecord* fill) {
    return fill && (fill->type == "frame" || fill->type == "tile");
}

// Calls `step` with every member frame of the group and of its member groups, member groups
// after their own members, to the depth the group pipeline follows.
template <class Step>
void ForEachMember(FrameNode& group, Step&& step, int depth = 0) {
    // The group passed in is not given to `step`; a caller that wants it included must call the
    // step on it as well. A member group at the depth limit still gets its step, but its members
    // are not visited.
    FrameList* members = group.members();
    for (FrameNode* m = members ? members->first() : nullptr; m; m = members->next(m)) {
        if (m->isGroup() && depth < kMaxNestingDepth) ForEachMember(*m, step, depth + 1);
        step(*m);
    }
}

// True when the turn is nearer to a quarter than to upright or upside down, so that width and
// height trade places: 90 and 134 qualify, 135 and 180 do not. The ranges cover angles of a single
// turn, 0 to 359.
bool QuarterTurned(int32_t degrees) {
    return (degrees >= 45 && degrees <= 134) || (degrees >= 225 && degrees <= 314);
}

}  // namespace

// The part name is held as a view, here and in pictures_, and the context by reference, so both
// must outlive the builder.
VmlDrawingBuilder::VmlDrawingBuilder(DocxBuildContext& builder, std::string_view partName)
    : builder_(builder), partName_(partName), pictures_{&builder.package(), partName} {}

std::unique_ptr<FrameNode> VmlDrawingBuilder::createFrame(uint8_t kind, const Rect& rect, bool inlineFrame,
                                                          bool withContent) {
    // The frame is owned from here on, so an early return in a caller frees it.
    std::unique_ptr<FrameNode> frame(builder_.docxCreateShape(kind, rect, inlineFrame));
    if (!frame) return nullptr;
    // Without content, whatever the new frame brought along is dropped; with content, an existing
    // one is kept and a missing one is created to suit the frame's kind.
    if (!withContent)
        frame->setContent(nullptr);
    else if (!frame->content())
        frame->setContent(FrameNode::createContent(frame.get(), frame->kind));
    return frame;
}

// Needs a style, which the callers have checked. For a member with left 10 and width 40 the sides
// are 10 and 50; at the top level they are 0 and 40, and the position comes later from place().
Rect VmlDrawingBuilder::shapeRect(const VmlElementRecord& record) const {
    const VmlStyle& s = *record.style;
    if (record.inGroup) return {s.left, s.top, s.left + s.width, s.top + s.height};
    return {0, 0, s.width, s.height};
}

// Without a text layout the frame keeps its direction. The fit flag is set here but not cleared,
// so a flag from elsewhere survives.
void VmlDrawingBuilder::applyTextLayout(FrameNode& frame, const VmlStyle& style) {
    if (!style.textLayout) return;
    frame.direction = style.textLayout->vertical ? TextDirection::Vertical : TextDirection::Horizontal;
    if (style.textLayout->fitShapeToText) frame.flags1 |= kFitToText;
}

// Replaces the frame's content when the text box has paragraphs; otherwise the content chosen by
// createFrame stays. Callers ask hasTextBoxParagraphs() for createFrame before this takes the
// paragraphs.
void VmlDrawingBuilder::applyTextBox(FrameNode& frame, VmlStyle& style) {
    if (!style.hasTextBoxParagraphs()) return;
    frame.setContent(style.takeTextBoxParagraphs());
}

// Without a style a null placement is passed on, leaving the wrap as the sole information.
void VmlDrawingBuilder::applyVmlPlacement(FrameNode& frame, const VmlStyle* style, int32_t wrap) {
    if (!style) {
        DocxFramePlacement(builder_).applyVmlPlacement(&frame, nullptr, wrap);
        return;
    }
    DocxVmlPlacement placement{.marginLeft = style->marginLeft,
                               .marginTop = style->marginTop,
                               .horizontalAlign = static_cast<uint8_t>(style->horizontalAlign),
                               .verticalAlign = static_cast<uint8_t>(style->verticalAlign),
                               .horizontalFrom = static_cast<uint8_t>(style->horizontalFrom),
                               .verticalFrom = static_cast<uint8_t>(style->verticalFrom),
                               .textLayout = std::nullopt,
                               .wrapLeft = style->wrapLeft,
                               .wrapTop = style->wrapTop,
                               .wrapRight = style->wrapRight,
                               .wrapBottom = style->wrapBottom};
    // With no text box layout the field stays empty, which keeps "no layout given" distinct from a
    // layout of default insets.
    if (const VmlTextBoxLayout* layout = style->textLayout.get())
        placement.textLayout = DocxVmlPlacement::TextLayout{
            .anchor = static_cast<uint8_t>(layout->anchor),
            .insets = {layout->insetLeft, layout->insetTop, layout->insetRight, layout->insetBottom},
            .fitShapeToText = layout->fitShapeToText};
    DocxFramePlacement(builder_).applyVmlPlacement(&frame, &placement, wrap);
}

// The text of a frame keeps the shape's own text area and the insets of the text box within it.
void VmlDrawingBuilder::applyTextInsets(FrameNode& frame, const VmlStyle* style) {
    // A shape without a text box layout still gets insets: those of a default-constructed layout.
    static const VmlTextBoxLayout kDefaults;
    const VmlTextBoxLayout& layout = style && style->textLayout ? *style->textLayout : kDefaults;
    // The rectangle is reset and recomputed before the insets are added, so insets from an earlier
    // call do not accumulate.
    frame.textRect = {0, 0, 0, 0};
    frame.updateTextRect(false, false);
    frame.textRect.left += layout.insetLeft;
    frame.textRect.top += layout.insetTop;
    frame.textRect.right += layout.insetRight;
    frame.textRect.bottom += layout.insetBottom;
}

void VmlDrawingBuilder::place(FrameNode& frame, const VmlElementRecord& record) {
    // Members take their place from their group.
    if (record.inGroup) return;
    // The overlap flag is set after the placement, so the record has the last word on it.
    if (record.style && record.style->floating()) {
        applyVmlPlacement(frame, record.style.get(), record.wrap);
        SetAllowOverlap(frame, record.allowOverlap);
        return;
    }
    // Reached by records without a style as well as by non-floating ones. The frame is marked
    // inline before its height is counted.
    SetInline(frame);
    DocxDrawingFrames(builder_).countInlineHeight(frame);
}

// A z-index of 0 counts as none and leaves the frame's own order key. Otherwise the index becomes
// the key, and a negative one also puts the frame behind the text: -5 does both. The append key is
// negative too, but it is a list marker and not a depth, so it is left out.
void VmlDrawingBuilder::applyZOrder(FrameNode& frame, const VmlStyle& style) {
    if (style.zIndex == 0) return;
    frame.orderKey = style.zIndex;
    if (style.zIndex < 0 && style.zIndex != kAppendOrder) frame.flags0 |= kBehindText;
}

// The spid takes precedence; the plain id is used when there is none.
void VmlDrawingBuilder::applyShapeId(FrameNode& frame, const VmlElementRecord& record) {
    frame.sourceKey = VmlShapeIdNumber(record.spid.empty() ? record.id : record.spid);
}

// Common last step of shapes and rectangles, run after their properties are applied. The shape is
// rebuilt for the frame's rectangle before the insets, which start from the text area updated at
// that point. Needs a style, since it is dereferenced.
void VmlDrawingBuilder::finishShapeFrame(FrameNode& frame, const VmlElementRecord& record) {
    place(frame, record);
    applyZOrder(frame, *record.style);
    applyShapeId(frame, record);
    if (ShapeBase* shape = frame.shape()) shape->Rebuild(frame.rect);
    applyTextInsets(frame, record.style.get());
}

std::unique_ptr<FrameNode> VmlDrawingBuilder::createPictureFillFrame(const Rect& rect,
                                                                     const VmlFillRecord& fill) {
    // A picture-filled shape is a text frame whose shape shows the picture of the fill.
    DocxDrawingState& state = builder_.drawingState();
    // This flag lives in the state shared by the whole build, so it is raised for this single call
    // and lowered before the result is tested; a failed picture must not leave it set for the next
    // one.
    state.pictureFillFrame = true;
    std::unique_ptr<FrameNode> frame(
        DocxDrawingFrames(builder_).createPictureFrame({.rect = rect,
                                                        .partName = partName_,
                                                        .relationshipId = fill.relationshipId,
                                                        .kind = kDocxPictureFrameKind}));
    state.pictureFillFrame = false;
    if (frame) frame->flags1 |= kPictureFillFrame;
    return frame;
}

// Takes one of three ways by type and fill: a line object for the straight connector, a
// picture-filled frame, or a text box frame with a shape. Each leaves `props` pointing into the
// frame it made, so that the properties and the finishing steps below are common to them.
std::unique_ptr<FrameNode> VmlDrawingBuilder::buildVmlShape(VmlShapeRecord& record) {
    if (!record.style) return nullptr;
    VmlStyle& style = *record.style;
    const Rect rect = shapeRect(record);
    // A negative number means that no known type was named.
    int32_t type = VmlShapeTypeNumber(record.type);
    // A shape that names no type is drawn from its own path.
    if (type < 0) type = kPlainType;
    std::unique_ptr<FrameNode> frame;
    ShapeProps* props = nullptr;
    if (type == kStraightConnectorType) {
        frame = createFrame(Kind(FrameKind::Line), rect, !style.floating(), true);
        if (!frame) return nullptr;
        // `props` stays null if the frame has no drawing. The end points are relative to the
        // frame: a member spanning 10 to 60 gets a line from 0 to 50.
        if (auto* line = static_cast<LineObject*>(frame->drawing())) {
            line->start = {0, 0};
            line->end = {rect.right - rect.left, rect.bottom - rect.top};
            props = line;
        }
    } else if (IsPictureFill(record.fill.get())) {
        frame = createPictureFillFrame(rect, *record.fill);
        if (!frame) return nullptr;
        std::unique_ptr<ShapeBase> shape =
            ShapeFactory(type > kLastShapeType ? kRectangleType : type, rect, 0, 0);
        // If the factory makes nothing for the type, a rectangle object stands in, but it still
        // receives the requested type number below.
        if (!shape) shape = ShapeFactory(kRectangleType, rect, 0, 0);
        if (IsTextEffectType(type)) {
            // Noted on the record, as ApplyVmlShapeProperties is given the record afterwards.
            record.wordArt = true;
            if (record.fill->type == "tile") shape->fill().tileFlag = 1;
        }
        shape->type = type > kLastShapeType ? kRectangleType : type;
        // From here the frame owns the shape, and `props` must be fetched from the frame because
        // the local pointer is empty.
        frame->setShape(std::move(shape));
        props = frame->shape();
        applyTextBox(*frame, style);
    } else {
        // buildMember sends shapes with a picture relationship to buildVmlPicture, so a picture
        // type arriving from there has no picture to show and builds nothing.
        if (type == kPictureFrameType) return nullptr;
        // Text boxes and unknown high numbers share the rectangle: 202 and 500 both become 1.
        if (type > kLastShapeType || type == kTextBoxType) type = kRectangleType;
        frame = createFrame(Kind(FrameKind::TextBox), rect, !style.floating(), style.hasTextBoxParagraphs());
        if (!frame) return nullptr;
        std::unique_ptr<ShapeBase> shape =
            ShapeFactory(type == kPlainType ? kFreeformType : type, rect, 0, 0);
        if (!shape) return nullptr;
        if (IsTextEffectType(type)) {
            record.wordArt = true;
            shape->type = type;
        }
        // Both cases end as freeforms. The flag tells them apart: it is true for a shape that
        // named type 100 and false for one that named no type.
        if (type == kPlainType || type == kFreeformType) {
            shape->type = kFreeformType;
            shape->fromVmlType100 = type == kFreeformType;
        }
        frame->setShape(std::move(shape));
        props = frame->shape();
        applyTextLayout(*frame, style);
        applyTextBox(*frame, style);
    }
    // Must follow setShape, since `props` points at the shape in the frame, and precede
    // finishShapeFrame, which rebuilds that shape.
    ApplyVmlShapeProperties(record, *frame, props, pictures_);
    finishShapeFrame(*frame, record);
    return frame;
}

std::unique_ptr<FrameNode> VmlDrawingBuilder::buildVmlRect(VmlRectRecord& record) {
    if (!record.style) return nullptr;
    VmlStyle& style = *record.style;
    const Rect rect = shapeRect(record);
    int32_t type = kRectangleType;
    // A round rectangle with an arc size of 0 has square corners and is built as a plain
    // rectangle.
    if (record.element == VmlElement::RoundRect && record.arcSize != 0) type = kRoundRectangleType;
    if (record.element == VmlElement::Oval) type = kEllipseType;
    std::unique_ptr<FrameNode> frame =
        IsPictureFill(record.fill.get())
            ? createPictureFillFrame(rect, *record.fill)
            : createFrame(Kind(FrameKind::TextBox), rect, !style.floating(), style.hasTextBoxParagraphs());
    if (!frame) return nullptr;
    std::unique_ptr<ShapeBase> shape = ShapeFactory(type, rect, 0, 0);
    // The frame made above is freed with its pointer on this return.
    if (!shape) return nullptr;
    frame->setShape(std::move(shape));
    applyTextLayout(*frame, style);
    applyTextBox(*frame, style);
    ApplyVmlRectProperties(record, *frame, frame->shape(), pictures_);
    finishShapeFrame(*frame, record);
    return frame;
}

std::unique_ptr<FrameNode> VmlDrawingBuilder::buildVmlLine(VmlLineRecord& record) {
    if (!record.style) return nullptr;
    const VmlStyle& style = *record.style;
    // The differences are taken in 64 bits because two 32-bit coordinates can lie further apart
    // than 32 bits hold; the extents are then clamped back.
    const int64_t dx = int64_t{record.toX} - record.fromX, dy = int64_t{record.toY} - record.fromY;
    const int32_t w = ClampToInt32(dx < 0 ? -dx : dx), h = ClampToInt32(dy < 0 ? -dy : dy);
    // A member's points are already mapped into the group's box by mapLinePoints, so the rectangle
    // keeps their position. A top-level line keeps just its size here and gets its position from
    // the anchor below.
    const Rect rect = record.inGroup
                          ? Rect{std::min(record.fromX, record.toX), std::min(record.fromY, record.toY),
                                 std::max(record.fromX, record.toX), std::max(record.fromY, record.toY)}
                          : Rect{0, 0, w, h};
    std::unique_ptr<FrameNode> frame = createFrame(Kind(FrameKind::Line), rect, !style.floating(), true);
    if (!frame) return nullptr;
    auto* line = static_cast<LineObject*>(frame->drawing());
    if (line) {
        ApplyVmlStroke(line->line(), record, true);
        if (style.rotation != 0) line->rotation = style.rotation;
        // A line drawn leftward or upward runs from the far side of its box; a flip turns it again.
        const bool fromRight = (dx < 0) != style.flipX, fromBottom = (dy < 0) != style.flipY;
        // From (100, 20) to (40, 50) gives dx -60, dy 30 and a 60 by 30 box: the line starts at
        // (60, 0) and ends at (0, 30). With flipX it runs from (0, 0) to (60, 30).
        line->start = {fromRight ? w : 0, fromBottom ? h : 0};
        line->end = {fromRight ? 0 : w, fromBottom ? 0 : h};
    }
    applyShapeId(*frame, record);
    // A member is ready here; anchor, wrap and text order concern top-level lines.
    if (record.inGroup) return frame;
    if (!style.floating()) {
        place(*frame, record);
        return frame;
    }
    // A floating line is anchored by the upper left corner of its two points and not by the
    // margins of its style, which is why it does not go through place().
    const DocxAnchorRequest request{.offsetX = std::min(record.fromX, record.toX),
                                    .offsetY = std::min(record.fromY, record.toY),
                                    .horizontalAlign = static_cast<uint8_t>(style.horizontalAlign),
                                    .verticalAlign = static_cast<uint8_t>(style.verticalAlign),
                                    .horizontalFrom = static_cast<uint8_t>(style.horizontalFrom),
                                    .verticalFrom = static_cast<uint8_t>(style.verticalFrom),
                                    .rect = frame->rect};
    DocxAnchorPlacement placement;
    ResolveAnchorPosition(DocxFramePlacement(builder_).pageBox(), request, placement);
    frame->horzAnchor = placement.horizontalReference;
    frame->vertAnchor = placement.verticalReference;
    frame->horzOffset = placement.x;
    frame->vertOffset = placement.y;
    SetWrap(*frame, record.wrap);
    // Floating lines in headers and footers go behind the text whatever their z-index.
    if (builder_.inHeaderFooterPart()) frame->flags0 |= kBehindText;
    return frame;
}

std::unique_ptr<FrameNode> VmlDrawingBuilder::buildVmlPolyline(VmlPolylineRecord& record) {
    if (!record.style) return nullptr;
    VmlStyle& style = *record.style;
    // The points are a flat list of x and y values. An unpaired last value is ignored: seven
    // values make three points.
    const size_t count = record.points.size() / 2;
    if (count == 0) return nullptr;
    // The limits start inverted, so the first point sets all four.
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (size_t i = 0; i < count; ++i) {
        minX = std::min(minX, record.points[2 * i]), maxX = std::max(maxX, record.points[2 * i]);
        minY = std::min(minY, record.points[2 * i + 1]), maxY = std::max(maxY, record.points[2 * i + 1]);
    }
    const int32_t w = ClampToInt32(int64_t{maxX} - minX), h = ClampToInt32(int64_t{maxY} - minY);
    const Rect rect = record.inGroup ? Rect{minX, minY, maxX, maxY} : Rect{0, 0, w, h};
    std::unique_ptr<FrameNode> frame = createFrame(Kind(FrameKind::TextBox), rect, !style.floating(), false);
    if (!frame) return nullptr;
    std::unique_ptr<ShapeBase> shape = ShapeFactory(kFreeformType, rect, 0, 0);
    if (!shape) return nullptr;
    ApplyVmlFillColor(*shape, record);
    ApplyVmlStroke(shape->line(), record, true);
    ApplyVmlPlacementProperties(style, *shape);
    shape->childSpaceA = shape->childSpaceB = 1;
    DocxCustomGeometry geometry;
    // Vertices are stored relative to the box: (10, 20), (50, 20), (50, 80) become (0, 0), (40,
    // 0), (40, 60) in a 40 by 60 box.
    for (size_t i = 0; i < count; ++i)
        geometry.vertices.push_back(
            {{ValueKind::Coordinate, ClampToInt32(int64_t{record.points[2 * i]} - minX)},
             {ValueKind::Coordinate, ClampToInt32(int64_t{record.points[2 * i + 1]} - minY)}});
    geometry.segments.push_back({PathCommand::MoveTo, 1, 0});
    // One segment covers the remaining points: three points give a move of 1 and a line of 2. A
    // single point has no line segment. The count field has 16 bits, hence the cap at 65535.
    if (count > 1)
        geometry.segments.push_back(
            {PathCommand::LineTo, static_cast<uint16_t>(std::min<size_t>(count - 1, UINT16_MAX)), 0});
    geometry.segments.push_back({PathCommand::End, 1, 0});
    // When all points coincide the box would have no extent, so none is set.
    if (w != 0 || h != 0) geometry.coordinateBox = BoxRect{0, 0, w, h};
    AttachCustomGeometry(*shape, std::move(geometry));
    if (record.shadow && record.shadow->on) ApplyVmlShadow(*shape, *record.shadow, style, false);
    frame->setShape(std::move(shape));
    if (!record.inGroup && style.floating()) {
        // The frame stands where its points begin, whatever the style's margins say.
        style.marginLeft = minX;
        style.marginTop = minY;
    }
    place(*frame, record);
    // Comes after place(), which sets the flag from the record for floating frames; a polyline
    // permits overlap regardless.
    SetAllowOverlap(*frame, true);
    return frame;
}

std::unique_ptr<FrameNode> VmlDrawingBuilder::buildVmlGroup(VmlGroupRecord& record) {
    if (!record.style) return nullptr;
    const VmlStyle& s = *record.style;
    // A nested group uses left and top, which its parent has mapped into its own box before this
    // call. A top-level group stands at its margins.
    const Rect rect = record.inGroup
                          ? Rect{s.left, s.top, s.left + s.width, s.top + s.height}
                          : Rect{s.marginLeft, s.marginTop, s.marginLeft + s.width, s.marginTop + s.height};
    std::unique_ptr<FrameNode> frame = createFrame(Kind(FrameKind::Group), rect, !s.floating(), true);
    if (!frame || !frame->shape()) return nullptr;
    const VmlGroupTurn turn{.rotation = s.rotation, .flipH = s.flipX, .flipV = s.flipY};
    ApplyVmlGroupTransform(&turn, frame.get());
    // Only the floating case is placed now. An inline group is marked and counted in
    // finishTopLevelGroup.
    if (!record.inGroup && s.floating()) applyVmlPlacement(*frame, &s, record.wrap);
    applyZOrder(*frame, s);
    applyShapeId(*frame, record);
    frame->transform().childSpace = {record.coordWidth, record.coordHeight, record.originX, record.originY};
    return frame;
}

void VmlDrawingBuilder::finishTopLevelGroup(FrameNode& frame, VmlGroupRecord& record) {
    const VmlStyle& style = *record.style;
    // An inline group ends here, without the turns, wrap and insets below.
    if (!style.floating()) {
        SetInline(frame);
        DocxDrawingFrames(builder_).countInlineHeight(frame);
        return;
    }
    SetAllowOverlap(frame, record.allowOverlap);
    // The group pipeline turns the boxes as it turns the frames: members (and member groups) stand
    // in their group's unturned box, and a group turned a quarter stands as that box on its side.
    // A member ends with its own box when its own turn was a quarter, else with the box the turns
    // gave it; only a box of its own is drawn turned as it is.
    Vector<std::pair<FrameNode*, bool>> ownQuarterTurns;
    const auto prepare = [&](FrameNode& f) {
        ShapeBase* shape = f.shape();
        if (!shape) return;
        shape->childSpaceA = shape->childSpaceB = 0;
        if (!f.isGroup()) {
            // The turn is noted before the pipeline runs, because afterwards the shape's rotation
            // is read again to see what the groups' turns made of it.
            ownQuarterTurns.push_back({&f, QuarterTurned(shape->rotation)});
            return;
        }
        // The unturned box is saved before the swap, as the members stand in it. A 200 by 100
        // group turned by 90 degrees then becomes 100 by 200 about the same centre.
        f.transform().childBounds = f.rect;
        if (QuarterTurned(shape->rotation)) f.swapExtentAboutCentre();
    };
    ForEachMember(frame, prepare);
    // The walk leaves out the outermost group, so it is prepared separately, and before the
    // pipeline starts.
    prepare(frame);
    GroupRunPipeline(frame);
    for (const auto& [member, ownQuarter] : ownQuarterTurns) {
        ShapeBase& shape = *member->shape();
        // A member turned 90 itself keeps its own box. One with no turn in a group turned 90 ends
        // at 90 without a quarter of its own, so it gets 0. One that ends unturned gets 1.
        const bool ownBox = ownQuarter || !QuarterTurned(shape.rotation);
        shape.childSpaceA = shape.childSpaceB = ownBox ? 1 : 0;
    }
    // The groups' turns are set, for the page output as for the pipeline.
    ForEachMember(frame, [](FrameNode& f) {
        if (f.isGroup() && f.shape()) f.shape()->childSpaceA = 1;
    });
    frame.shape()->childSpaceA = 1;
    SetWrap(frame, record.wrap);
    applyTextInsets(frame, &style);
}

// The casts rely on `element` naming the record's real type. No placement into a list happens
// here: the caller receives the frame and inserts it.
std::unique_ptr<FrameNode> VmlDrawingBuilder::buildMember(VmlElementRecord& record) {
    switch (record.element) {
        case VmlElement::Rect:
        case VmlElement::RoundRect:
        case VmlElement::Oval:
            return buildVmlRect(static_cast<VmlRectRecord&>(record));
        case VmlElement::Line:
            return buildVmlLine(static_cast<VmlLineRecord&>(record));
        case VmlElement::Polyline:
            return buildVmlPolyline(static_cast<VmlPolylineRecord&>(record));
        case VmlElement::Shape: {
            auto& shape = static_cast<VmlShapeRecord&>(record);
            // Image data without a relationship id cannot be loaded, so such a shape is built as
            // an ordinary one.
            if (shape.picture && !shape.picture->relationshipId.empty() && shape.style)
                return buildVmlPicture(shapeRect(shape), shape, !shape.style->floating());
            return buildVmlShape(shape);
        }
        case VmlElement::Group:
            // The frame was made when the group started and is moved out here, so a second call
            // would yield null.
            return static_cast<VmlGroupRecord&>(record).takeFrame();
    }
    return nullptr;
}

void VmlDrawingBuilder::buildVmlElement(VmlElementRecord& record) {
    if (!record.style || !record.style->visible) return;
    std::unique_ptr<FrameNode> frame = buildMember(record);
    if (!frame) return;
    // Nested groups do not pass here; the walk from the outermost group reaches them.
    if (record.element == VmlElement::Group)
        finishTopLevelGroup(*frame, static_cast<VmlGroupRecord&>(record));
    // Read before the call: argument order is unspecified, and after release() the pointer would
    // be null.
    const int32_t orderKey = frame->orderKey;
    DocxDrawingFrames(builder_).insertFrame(frame.release(), orderKey);
}

}  // namespace kx
