/*
 * Turns the child elements of a DrawingML shape tree into slide shapes in two phases. While a part
 * is parsed, start() collects nodes and notes whether each came from the layout or the slide.
 * finishTree() has to follow each tree, before buildSlide(), because the boxes are copied into the
 * slide shapes as they stand. buildSlide() then takes the nodes in reading order: buildNode()
 * sends groups to buildGroupChildren(), and for other nodes createSlideShape() picks a shape type
 * and fillSlideShape() adds box, text, picture, fill and line. Nodes published as placeholders
 * pass to the part entry when the handler is destroyed.
 */
#include "present/pptx/shape_tree_handler.h"

#include <algorithm>

#include "base/checked.h"
#include "base/yield.h"
#include "image/image_type.h"
#include "ooxml/drawingml/vml_shape_match.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/opc/opc_picture_part.h"
#include "ooxml/sax/sax_attributes.h"
#include "present/model/group_transform.h"
#include "present/pptx/fill_colors.h"
#include "present/pptx/pptx_slide.h"
#include "present/pptx/shape_style.h"
#include "present/pptx/shape_text.h"
#include "present/pptx/text_sources.h"
#include "present/pptx/utf16_text.h"

namespace kx {

namespace {

// The engine's shape types this reader makes itself.
enum : int32_t {
    kShapeRectangle = 1,
    kShapePictureFrame = 75,
    kShapeTextBox = 202,
    kShapeCustomGeometry = 206,
};

// The three bytes are equal, so the grey is the same whether red or blue is stored first.
constexpr uint32_t kUnsupportedGrey = 0xF0F0F0;
constexpr int32_t kFullTurn = 360;

enum : uint8_t { kFromSlide = 0, kFromLayout = 1 };

// -1 in all four fields is the mark for "no box known", set by fillSlideShape() when a node has no
// properties. A box with even one other value counts as given.
bool HasNoTransform(const SlideShape& shape) {
    return shape.left == -1 && shape.top == -1 && shape.width == -1 && shape.height == -1;
}

void SetSolidFill(SlideShape& shape, uint32_t color) {
    constexpr uint32_t kFillType = 0x180, kFillColor = 0x181;
    shape.SetFillProperty(kFillType, 0);
    shape.SetFillProperty(kFillColor, int32_t(color));
}

// A box from a node's offset and extent when it has no properties of its own.
void CopyFrameBox(SlideShape& shape, const ShapeNode& node) {
    // Without properties the flags are cleared and the corner moves to 0,0, while width and height
    // keep what the new shape had.
    if (!CopyTransform(shape, node.properties())) shape.left = shape.top = 0;
}

// Replaces the shape's box with that of the matching placeholder. A node of the slide itself asks
// the slide's own entry first and then the master's; nodes of a layout or master go straight to
// the master's entry.
void InheritTransform(SlideShape& shape, PptxSlide& slide, const ShapeNode& node) {
    const PlaceholderInfo* placeholder = node.getPlaceholder();
    // A box with an extent and no offset is not the shape's own place: the placeholder's stands.
    if (!placeholder || !(HasNoTransform(shape) || node.needsPlaceholderXfrm())) return;
    const ShapeNode* source = nullptr;
    if (!slide.isMaster() && node.origin == kFromSlide) {
        source = FindPlaceholder(slide.ownEntry(), *placeholder, false);
        // A match without an extent has no box to lend, so it is dropped here and the master gets
        // its chance below.
        if (source && (!source->properties() || source->properties()->cx < 0)) source = nullptr;
    }
    if (!source) source = FindPlaceholder(slide.masterEntry(), *placeholder, true);
    // The entries hold the very nodes that were read, so a node can turn up as its own source;
    // copying from itself would bring nothing.
    if (!source || source == &node || !source->properties()) return;
    // The placeholder's box, turn and flips, as the layout or master gives them.
    CopyTransform(shape, source->properties());
}

void SetClick(SlideShape& shape, const ShapeNode& node) {
    const HyperlinkInfo* click = node.nonVisual().click.get();
    if (click && !click->target.empty()) shape.SetHyperlink(Utf8ToWString(click->target));
}

}  // namespace

// Overwrites the flags as well as the box, so flags for group or membership must be set after this
// call, never before.
bool CopyTransform(SlideShape& shape, const ShapeProperties* properties) {
    shape.flags = 0;
    if (!properties) return false;
    shape.left = properties->x, shape.top = properties->y;
    shape.width = properties->cx, shape.height = properties->cy;
    // The sum is made in double and saturated, as left plus half the width can pass the int32_t
    // range in a damaged file.
    shape.rotationCenterX = SaturateCast<int32_t>(double(shape.left) + shape.width / 2);
    shape.rotationCenterY = SaturateCast<int32_t>(double(shape.top) + shape.height / 2);
    const bool flipH = properties->flipH > 0, flipV = properties->flipV > 0;
    // The remainder keeps the sign of the angle, so the value lies between -359 and 359 until the
    // last step brings it into 0 to 359.
    int32_t rotation = properties->rotation % kFullTurn;
    // One flip mirrors the direction of the turn, two cancel out. With flipH alone, 30 becomes -30
    // and is stored as 330; with both flips it stays 30.
    if (flipH != flipV) rotation = -rotation;
    shape.rotation = (rotation + kFullTurn) % kFullTurn;
    if (flipH) shape.flags |= kShapeFlagFlipH;
    if (flipV) shape.flags |= kShapeFlagFlipV;
    return true;
}

ShapeTreeHandler::~ShapeTreeHandler() {
    // Published placeholders outlive the conversion: later slides inherit from them.
    PptxPartEntry* entry = slide_.ownEntry();
    // The entry's list holds plain pointers to these nodes. Moving the unique_ptr leaves the node
    // at its address, so the list stays valid; nodes not in the list die with the handler. The
    // slide must therefore still exist when the handler is destroyed.
    if (!entry) return;
    for (std::unique_ptr<ShapeNode>& node : nodes_)
        if (std::find(entry->placeholders.begin(), entry->placeholders.end(), node.get()) !=
            entry->placeholders.end())
            entry->placeholderOwner.push_back(std::move(node));
}

int ShapeTreeHandler::start(SaxElementRecord& record) {
    if (record.localName() == "grpSpPr") {
        // The record takes a plain pointer, so the member keeps the properties alive while the
        // element's content is read.
        groupProperties_ = std::make_unique<ShapeProperties>(slide_.package());
        record.handler = groupProperties_.get();
        return 1;
    }
    std::unique_ptr<ShapeNode> node = CreateShapeNode(slide_.package(), record);
    if (!node) {
        record.skipContent();
        return 1;
    }
    if (node->kind() == ShapeNodeKind::Shape)
        if (const char* value = record.attribute("useBgFill"))
            static_cast<SpNode&>(*node).useBackgroundFill = ParseXsdBoolean(value);
    // The origin is fixed at reading time, so parsingLayout must already be right when a tree
    // starts. buildSlide() and InheritTransform() both depend on it.
    node->origin = slide_.parsingLayout ? kFromLayout : kFromSlide;
    nodes_.push_back(std::move(node));
    return 1;
}

void ShapeTreeHandler::finishTree() {
    // The index is kept between calls so that no node is converted twice. With 5 layout nodes and
    // then 3 of the slide, the first call handles 0 to 4 and the second 5 to 7.
    for (; converted_ < nodes_.size(); ++converted_)
        nodes_[converted_]->resolveCoordinates(nullptr);
}

void ShapeTreeHandler::publishPlaceholders(PptxPartEntry& entry) {
    // The pointer list is emptied before its owner, so it never points at freed nodes. The entry
    // has to be the one slide_.ownEntry() returns, since the destructor hands the nodes over to
    // that one.
    entry.placeholders.clear();
    entry.placeholderOwner.clear();
    for (const std::unique_ptr<ShapeNode>& node : nodes_)
        if (node->hasPlaceholder()) entry.placeholders.push_back(node.get());
}

void ShapeTreeHandler::buildSlide() {
    const size_t count = nodes_.size();
    for (size_t i = 0; i < count; ++i) {
        ShapeNode& node = *nodes_[i];
        // Skipped layout nodes stay in nodes_ and, once published, can still lend their boxes.
        if (node.origin == kFromLayout && !slide_.showMasterShapes) continue;
        YieldPoint();
        buildNode(node, nullptr);
    }
}

void ShapeTreeHandler::buildNode(ShapeNode& node, QbGroup* group) {
    if (node.kind() == ShapeNodeKind::Group) {
        buildGroupChildren(static_cast<GroupNode&>(node), group);
        return;
    }
    if (SlideShape* shape = createSlideShape(node, group)) fillSlideShape(*shape, node);
}

SlideShape* ShapeTreeHandler::addShape(int32_t shapeType, QbGroup* group) {
    SlideShape* shape = slide_.AddShape(shapeType);
    shape->ownExtents = 1;
    if (group) group->AddMember(shape);
    return shape;
}

void ShapeTreeHandler::buildGroupChildren(GroupNode& node, QbGroup* parent) {
    // The DrawingML layer has already mapped the members into slide coordinates: the group only
    // holds them together.
    QbGroup* group = slide_.AddGroup(true);
    group->ownExtents = 1;
    // The transform comes first because it resets the flags; the group flag set before it would be
    // lost.
    CopyTransform(*group, node.properties());
    group->flags |= kShapeFlagGroup;
    if (parent) {
        group->flags |= kShapeFlagMember;
        parent->AddMember(group);
    }
    for (const std::unique_ptr<ShapeNode>& child : node.children()) {
        YieldPoint();
        buildNode(*child, group);
    }
    // Building a member copies its transform and so clears its flags, which is why membership is
    // marked after the loop. The test leaves out the group itself, should its list contain it.
    for (SlideShape* member : group->members)
        if (member != group) member->flags |= kShapeFlagMember;
    // A nested group is left to its outermost ancestor, which gets here once all descendants have
    // been added.
    if (!parent) FinishGroup(*group);
}

// Chooses the shape type and adds the shape. Null means there is nothing left for fillSlideShape()
// to do: either the node draws nothing, or its shapes were already added in full, as for tables,
// diagrams and grey boxes.
SlideShape* ShapeTreeHandler::createSlideShape(ShapeNode& node, QbGroup* group) {
    switch (node.kind()) {
        case ShapeNodeKind::Shape: {
            const auto& sp = static_cast<const SpNode&>(node);
            const ShapeProperties* properties = node.properties();
            const TextBody* text = sp.textBody();
            // A text warp wins over the preset or custom geometry, because WordArt is a shape type
            // of its own here.
            if (text && text->body && text->body->warpShapeType > 0)
                return addShape(text->body->warpShapeType, group);
            if (properties && properties->presetType) {
                // A negative preset marks a geometry that has no shape type, and a grey box takes
                // its place.
                if (*properties->presetType < 0) {
                    addUnsupportedFrame(node, group);
                    return nullptr;
                }
                return addShape(*properties->presetType, group);
            }
            if (properties && properties->customGeometry) return addShape(kShapeCustomGeometry, group);
            if (text && !text->paragraphs.empty()) return addShape(kShapeTextBox, group);
            // A placeholder without geometry of its own is a rectangle, as on its layout.
            if (node.hasPlaceholder() && text) return addShape(kShapeRectangle, group);
            return nullptr;
        }
        case ShapeNodeKind::Picture:
            return addShape(kShapePictureFrame, group);
        case ShapeNodeKind::Connector: {
            const ShapeProperties* properties = node.properties();
            if (!properties || !properties->presetType || *properties->presetType < 0) return nullptr;
            return addShape(*properties->presetType, group);
        }
        case ShapeNodeKind::GraphicFrame: {
            const auto& frame = static_cast<const GraphicFrameNode&>(node);
            const GraphicFrameData* payload = frame.payload();
            // A frame without a payload is treated like a chart. Any case that breaks out of this
            // switch ends in the grey box below.
            switch (payload ? payload->kind() : GraphicFrameKind::Chart) {
                case GraphicFrameKind::Table:
                    if (buildTable(frame, group)) return nullptr;
                    break;
                case GraphicFrameKind::OleObject:
                    if (SlideShape* picture = addLegacyOleFrame(frame, group)) return picture;
                    break;
                case GraphicFrameKind::Diagram:
                    // The diagram's laid-out shapes go onto the slide; the frame adds none.
                    if (const DiagramContent* content =
                            static_cast<const DiagramFrameData*>(payload)->content.get();
                        content && !content->shapes.empty()) {
                        // The diagram's shapes join the frame's own group, or the slide directly
                        // when there is none.
                        for (const std::unique_ptr<ShapeNode>& shape : content->shapes)
                            buildNode(*shape, group);
                        return nullptr;
                    }
                    break;
                default:
                    break;
            }
            addUnsupportedFrame(node, group);
            return nullptr;
        }
        case ShapeNodeKind::Group:
            return nullptr;
    }
    return nullptr;
}

void ShapeTreeHandler::fillSlideShape(SlideShape& shape, ShapeNode& node) {
    CopyTransform(shape, node.properties());
    // CopyTransform() leaves the box alone when there are no properties, so the "not known" mark
    // is set here for InheritTransform() and the test further down.
    if (!node.properties()) shape.left = shape.top = shape.width = shape.height = -1;
    InheritTransform(shape, slide_, node);
    switch (node.kind()) {
        case ShapeNodeKind::Shape:
            ConvertShapeText(shape, slide_, static_cast<const SpNode&>(node));
            ApplyLineFillAndGeometry(shape, slide_, node, true);
            ApplyShadow(shape, slide_, node);
            SetClick(shape, node);
            break;
        case ShapeNodeKind::Picture:
            ApplyPicture(shape, slide_, static_cast<const PicNode&>(node));
            ApplyLineFillAndGeometry(shape, slide_, node, true);
            ApplyShadow(shape, slide_, node);
            SetClick(shape, node);
            break;
        case ShapeNodeKind::Connector:
            ApplyLineFillAndGeometry(shape, slide_, node, false);
            ApplyShadow(shape, slide_, node);
            break;
        default:
            SetClick(shape, node);
            break;
    }
    // Comes after the text conversion, which sets the visibility of placeholders and could
    // otherwise show a hidden shape again.
    if (node.isHidden()) shape.visible = 0;
    // A box still unknown after inheritance draws nothing rather than at a stray place.
    if (HasNoTransform(shape)) shape.visible = 0;
    // Must follow the test above: raising -1 to 0 any earlier would make an unknown box look like
    // a known one.
    if (shape.width < 0) shape.width = 0;
    if (shape.height < 0) shape.height = 0;
}

void ShapeTreeHandler::addUnsupportedFrame(const ShapeNode& node, QbGroup* group) {
    SlideShape* shape = addShape(kShapeRectangle, group);
    CopyFrameBox(*shape, node);
    SetSolidFill(*shape, kUnsupportedGrey);
    if (node.isHidden()) shape->visible = 0;
}

// Finds the object's preview picture through the VML drawing of its part: the shape id leads to a
// relationship id, which is resolved against the drawing, not the slide. The shape is added after
// all checks have passed, so a failure leaves nothing on the slide and the caller can draw the
// grey box instead.
SlideShape* ShapeTreeHandler::addLegacyOleFrame(const GraphicFrameNode& node, QbGroup* group) {
    const auto& object = static_cast<const OleObjectFrameData&>(*node.payload());
    OpcPackage& package = *slide_.package();
    const OpcString drawing = OpcGetVmlDrawingPartName(package, object.partName);
    if (drawing.empty() || object.spid.empty()) return nullptr;
    VmlShapeMatch match(object.spid);
    if (OpcParsePart(package, drawing, SaxRootFrame{.handler = &match}, false) != 1) return nullptr;
    if (match.relationshipId().empty()) return nullptr;
    SlideShape* shape = addShape(kShapePictureFrame, group);
    CopyFrameBox(*shape, node);
    auto picture = std::make_unique<SlidePicture>();
    picture->source = &OpcPicturePart::findOrCreate(package, drawing, match.relationshipId(), {});
    slide_.takePictureBytes(*picture, drawing, match.relationshipId());
    shape->picture = std::move(picture);
    SetClick(*shape, node);
    return shape;
}

}  // namespace kx
