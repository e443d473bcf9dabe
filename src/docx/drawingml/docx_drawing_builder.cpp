#include "docx/drawingml/docx_drawing_builder.h"

#include <algorithm>

#include "base/checked.h"
#include "docx/drawingml/drawing_anchor_handler.h"
#include "docx/frames/docx_build_context.h"
#include "docx/frames/docx_frame_placement.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_font_table.h"
#include "docx/parts/docx_property_store.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/drawingml/graphic_frame.h"
#include "ooxml/drawingml/shape_tree.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

constexpr int32_t kAppendKey = -99999;
constexpr int32_t kRectangleType = 1;
constexpr int32_t kCustomGeometryType = 206;
constexpr int32_t kTextBoxType = 202;
constexpr int32_t kLastPresetType = 402;
constexpr int32_t kLineType = 20;
constexpr int32_t kFirstConnectorType = 32, kLastConnectorType = 40;

// A node's box as a frame rectangle, held to a page's size, or `fallback` while the node has none.
// A member's box lies in the space of its group (or its diagram's frame) and may start left of or
// above it, as a shape turned a quarter about its centre does; a drawing's own box starts at the
// origin at the least. An offset not given (-1) is 0.
Rect BoxOf(const ShapeNode& node, const Rect& fallback, bool member = false) {
    int32_t left = 0, top = 0, width = -1, height = -1;
    if (!node.getXfrm(left, top, width, height) || width < 0 || height < 0) return fallback;
    const auto offset = [member](int32_t v) {
        return HeldLength(v == -1 ? 0 : member ? v : std::max(v, 0), kDocxOffsetRange);
    };
    const int32_t x = offset(left), y = offset(top);
    return {x, y, x + HeldLength(width, kDocxExtentRange), y + HeldLength(height, kDocxExtentRange)};
}

// The drawing's extent in twips, held to a page's size.
Rect ExtentOf(const DrawingAnchorHandler& anchor) {
    const auto side = [&](int32_t value) {
        return HeldLength(anchor.extentInTwips ? value : EmuToTwips(double(std::max(value, 0))),
                          kDocxExtentRange);
    };
    return {0, 0, side(anchor.extentX), side(anchor.extentY)};
}

int32_t PresetTypeOf(const ShapeNode& node) {
    const ShapeProperties* p = node.properties();
    return p && p->presetType ? *p->presetType : kRectangleType;
}

const BlipFill* BlipOf(const ShapeNode& node) {
    if (node.kind() != ShapeNodeKind::Picture) return nullptr;
    const Fill* fill = static_cast<const PicNode&>(node).blipFill();
    return fill && fill->kind() == DmlFillKind::Picture ? static_cast<const BlipFill*>(fill) : nullptr;
}

}  // namespace

DocxDrawingBuilder::DocxDrawingBuilder(DocxBuildContext& builder) : builder_(builder), frames_(builder) {
    DocxPropertyStore& store = builder.propertyStore();
    colors_.theme = store.theme;
    colors_.scheme = store.theme ? &store.theme->colorScheme() : nullptr;
    if (const DocxSettings* settings = store.settings(); settings && settings->colorMappingCount) {
        CopyColorMapping(mapping_, settings->colorMapping);
        colors_.mapping = &mapping_;
    }
}

void DocxDrawingBuilder::place(FrameNode& frame, DrawingAnchorHandler& anchor) {
    if (anchor.anchored) {
        DocxFramePlacement(builder_).applyDrawingAnchoring(&frame, &anchor);
        return;
    }
    // What an inline drawing's effects (a shadow, a glow) reach above and below its box is room on its
    // line, so that the text around keeps clear of them.
    frame.distTop = HeldLength(anchor.effectExtent.top, kDocxExtentRange);
    frame.distBottom = HeldLength(anchor.effectExtent.bottom, kDocxExtentRange);
    frames_.countInlineHeight(frame);
}

void DocxDrawingBuilder::anchorInText(FrameNode& frame, const DrawingAnchorHandler& anchor) {
    frames_.insertFrame(&frame, anchor.relativeHeight);
}

void DocxDrawingBuilder::buildDrawing(DrawingAnchorHandler& anchor) {
    if (anchor.picture())
        buildPictureDrawing(anchor);
    else if (anchor.canvasGroup())
        buildCanvas(anchor);
    else if (anchor.diagram())
        buildDiagram(anchor);
    else
        buildPlaceholderDrawing(anchor);
}

void DocxDrawingBuilder::buildPictureDrawing(DrawingAnchorHandler& anchor) {
    PicNode& node = *anchor.picture();
    node.resolveCoordinates(nullptr);
    // A picture without a box of its own is as large as the drawing.
    const Rect rect = BoxOf(node, ExtentOf(anchor));
    FrameNode* frame = buildPicture(node, rect, !anchor.anchored);
    if (!frame) frame = frames_.buildPlaceholder(rect, !anchor.anchored);
    if (!frame) return;
    place(*frame, anchor);
    anchorInText(*frame, anchor);
}

void DocxDrawingBuilder::buildCanvas(DrawingAnchorHandler& anchor) {
    GroupNode& node = *anchor.canvasGroup();
    // The box the canvas was made in, before it takes the drawing's extent: its shapes' text is
    // shown scaled as the canvas is, whatever group holds them.
    Rect madeIn = ExtentOf(anchor);
    if (const ShapeProperties* p = node.properties(); p && p->cx > 0 && p->cy > 0)
        madeIn = {0, 0, HeldLength(EmuToTwips(double(p->cx)), kDocxExtentRange),
                  HeldLength(EmuToTwips(double(p->cy)), kDocxExtentRange)};
    if (ShapeProperties* p = node.properties()) {
        p->cx = anchor.extentX;
        p->cy = anchor.extentY;
        p->x = std::max(p->x, 0);
        p->y = std::max(p->y, 0);
    }
    node.resolveCoordinates(nullptr);
    const Rect rect = BoxOf(node, Rect{0, 0, 0, 0});
    const bool inlineFrame = !anchor.anchored;
    FrameNode* frame = builder_.docxCreateShape(uint8_t(FrameKind::Group), rect, inlineFrame);
    if (!frame) frame = frames_.buildPlaceholder(rect, inlineFrame);
    if (!frame) return;
    place(*frame, anchor);
    buildGroupMembers(&node, &anchor, frame, madeIn, 0);
    if (frame->isGroup()) GroupRunPipeline(*frame);
    anchorInText(*frame, anchor);
}

void DocxDrawingBuilder::buildDiagram(DrawingAnchorHandler& anchor) {
    const DiagramFrameData& diagram = *anchor.diagram();
    if (!diagram.content || diagram.content->shapes.empty()) return;
    // The layout gives its shapes in the diagram frame's box, which starts where the anchor's offsets
    // put it, with their text already fitted to them. The group frame is the drawing's box, placed
    // and anchored as the drawing; it holds the shapes from its own corner, and their text is shown
    // at the size the layout made it (their space and the drawn size are the same box).
    const Rect drawn = ExtentOf(anchor);
    const ShapeProperties* box = diagram.frame.properties();
    const auto corner = [](int32_t emu) { return emu == -1 ? 0 : EmuToTwips(double(emu)); };
    const int64_t originX = box ? corner(box->x) : 0, originY = box ? corner(box->y) : 0;
    std::unique_ptr<FrameNode> group(
        builder_.docxCreateShape(uint8_t(FrameKind::Group), drawn, !anchor.anchored));
    if (!group) return;
    for (const std::unique_ptr<ShapeNode>& shape : diagram.content->shapes) {
        const ShapeNode& node = *shape;
        const Rect laid = BoxOf(node, Rect{0, 0, 0, 0}, true);
        const Rect r{ClampToInt32(laid.left - originX), ClampToInt32(laid.top - originY),
                     ClampToInt32(laid.right - originX), ClampToInt32(laid.bottom - originY)};
        FrameNode* member = node.kind() == ShapeNodeKind::Shape
                                ? buildDrawingShape(node, r, drawn, drawn, true)
                            : node.kind() == ShapeNodeKind::Picture ? buildPicture(node, r, false)
                                                                    : nullptr;
        if (!member) member = frames_.buildPlaceholder(r, false);
        if (!member) break;
        group->members()->insertOrdered(member, member->orderKey);
    }
    // A diagram none of whose shapes could be made shows nothing.
    if (group->members()->empty()) return;
    place(*group, anchor);
    builder_.anchorFrame(group.release());
}

void DocxDrawingBuilder::buildPlaceholderDrawing(DrawingAnchorHandler& anchor) {
    FrameNode* frame = frames_.buildPlaceholder(ExtentOf(anchor), !anchor.anchored);
    if (!frame) return;
    place(*frame, anchor);
    anchorInText(*frame, anchor);
}

int DocxDrawingBuilder::buildDrawingGroupMembers(const ShapeNode* group, const DrawingAnchorHandler* anchor,
                                                 FrameNode* groupFrame) {
    const ShapeProperties* p = group ? group->properties() : nullptr;
    const Rect own{0, 0, p ? HeldLength(p->cx, kDocxExtentRange) : 0,
                   p ? HeldLength(p->cy, kDocxExtentRange) : 0};
    return buildGroupMembers(group, anchor, groupFrame, own, 0);
}

int DocxDrawingBuilder::buildGroupMembers(const ShapeNode* group, const DrawingAnchorHandler* anchor,
                                          FrameNode* groupFrame, const Rect& madeIn, int depth) {
    if (!group || !anchor || group->kind() != ShapeNodeKind::Group) return 0;
    // Groups nested deeper than the model follows are left out with what they hold.
    if (depth >= kMaxNestingDepth) return 0;
    const ShapeProperties* p = group->properties();
    if (p && groupFrame && groupFrame->shape()) {
        ShapeBase& shape = *groupFrame->shape();
        const bool flipH = p->flipH > 0, flipV = p->flipV > 0;
        const int32_t rotation = flipH != flipV ? -p->rotation : p->rotation;
        shape.rotation = ((rotation % 360) + 360) % 360;
        shape.flipHByte = shape.flipH = flipH;
        shape.flipVByte = shape.flipV = flipV;
    }
    const Rect drawn = ExtentOf(*anchor);
    for (const std::unique_ptr<ShapeNode>& child : static_cast<const GroupNode&>(*group).children()) {
        const ShapeNode& node = *child;
        const Rect r = BoxOf(node, Rect{0, 0, 0, 0}, true);
        FrameNode* member = nullptr;
        switch (node.kind()) {
            case ShapeNodeKind::Shape:
                member = buildDrawingShape(node, r, drawn, madeIn, false);
                break;
            case ShapeNodeKind::Picture:
                member = buildPicture(node, r, false);
                break;
            case ShapeNodeKind::GraphicFrame:
                member = frames_.buildPlaceholder(r, !anchor->anchored);
                break;
            case ShapeNodeKind::Connector:
                member = buildConnector(node, r);
                break;
            case ShapeNodeKind::Group: {
                member = builder_.docxCreateShape(uint8_t(FrameKind::Group), r, false);
                buildGroupMembers(&node, anchor, member, madeIn, depth + 1);
                if (member) DocxFramePlacement(builder_).applyDrawingAnchoring(member, anchor);
                break;
            }
        }
        if (!member) continue;
        if (groupFrame && groupFrame->members())
            groupFrame->members()->insertOrdered(member, kAppendKey);
        else
            builder_.anchorFrame(member);
    }
    return 1;
}

FrameNode* DocxDrawingBuilder::buildPicture(const ShapeNode& picture, const Rect& rect, bool inlineFrame) {
    const BlipFill* blip = BlipOf(picture);
    if (!blip || blip->relationshipId.empty()) return nullptr;
    DocxDrawingState& state = builder_.drawingState();
    const ShapeProperties* p = picture.properties();
    const bool turned = p && p->rotation != 0;
    state.pictureFillFrame = true;
    DocxPictureRequest request{
        .rect = rect,
        .partName = blip->partName,
        .relationshipId = blip->relationshipId,
        .inlineFrame = inlineFrame,
        .crop = {blip->source.left, blip->source.top, blip->source.right, blip->source.bottom},
        .kind = uint8_t(turned ? FrameKind::TextBox : FrameKind::Shape)};
    if (const Effect* luminance = blip->effect(EffectKind::Luminance)) {
        request.brightness = luminance->brightness;
        request.contrast = luminance->contrast;
    }
    if (!turned) state.pictureFillFrame = false;
    FrameNode* frame = frames_.createPictureFrame(request);
    if (frame && turned) {
        if (auto shape = ShapeFactory(PresetTypeOf(picture), frame->rect, 0, 0))
            frame->setShape(std::move(shape));
        applyShapeProperties(picture, *frame);
        if (frame->shape()) frame->shape()->fill().kind = int32_t(WpFillKind::Picture);
    } else if (frame) {
        applyShapeProperties(picture, *frame);
        if (DrawingObject* drawing = frame->drawing()) drawing->fill().kind = int32_t(WpFillKind::Picture);
    }
    state.pictureFillFrame = false;
    return frame;
}

FrameNode* DocxDrawingBuilder::buildDrawingShape(const ShapeNode& node, const Rect& rect,
                                                 const Rect& drawnRect, const Rect& shapeRect, bool diagram) {
    const ShapeProperties* p = node.properties();
    if (!p) return nullptr;
    FrameNode* frame = nullptr;
    if (!p->presetType) {
        if (!p->customGeometry) return nullptr;
        frame = builder_.docxCreateShape(uint8_t(FrameKind::TextBox), rect, false);
        if (!frame) return nullptr;
        if (auto shape = ShapeFactory(kCustomGeometryType, rect, 0, 0)) frame->setShape(std::move(shape));
    } else {
        int32_t type = *p->presetType;
        // A preset that cannot be drawn shows as the box of content that is not shown.
        if (type < 0) return frames_.buildPlaceholder(rect, false);
        if (type > kLastPresetType || type == kTextBoxType) type = kRectangleType;
        // A picture-filled preset is a shape frame, whatever the shape before it was filled with.
        builder_.drawingState().pictureFillFrame = false;
        const BlipFill* pictureFill = p->fill && p->fill->kind() == DmlFillKind::Picture
                                          ? static_cast<const BlipFill*>(p->fill.get())
                                          : nullptr;
        if (pictureFill && !pictureFill->relationshipId.empty())
            frame = frames_.createPictureFrame({.rect = rect,
                                                .partName = pictureFill->partName,
                                                .relationshipId = pictureFill->relationshipId,
                                                .kind = kDocxPictureFrameKind});
        else
            frame = builder_.docxCreateShape(uint8_t(FrameKind::TextBox), rect, false);
        if (!frame) return nullptr;
        if (auto shape = ShapeFactory(type, frame->rect, 0, 0)) frame->setShape(std::move(shape));
    }
    (void)diagram;  // the model keeps no mark of a diagram's shapes: they draw as any other
    applyShapeProperties(node, *frame);
    // The turn a diagram's layout gives the outline alone (0 for every other shape), whether or not
    // the shape holds text.
    if (ShapeBase* shape = frame->shape()) shape->layoutRotation = ((p->secondRotation % 360) + 360) % 360;
    const TextBody* body =
        node.kind() == ShapeNodeKind::Shape ? static_cast<const SpNode&>(node).textBody() : nullptr;
    if (frame->shape() && body) {
        if (body->body && body->body->vertical == TextVertical::EastAsian)
            frame->direction = TextDirection::Vertical;
        buildDrawingText(node, *frame, shapeRect, drawnRect);
    }
    return frame;
}

FrameNode* DocxDrawingBuilder::buildConnector(const ShapeNode& connector, const Rect& rect) {
    const int32_t type = PresetTypeOf(connector);
    if (type != kLineType && (type < kFirstConnectorType || type > kLastConnectorType)) return nullptr;
    FrameNode* frame = builder_.docxCreateShape(uint8_t(FrameKind::TextBox), rect, false);
    if (!frame) return nullptr;
    if (auto shape = ShapeFactory(type, rect, 0, 0)) frame->setShape(std::move(shape));
    applyShapeProperties(connector, *frame);
    return frame;
}

}  // namespace kx
