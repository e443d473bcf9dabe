/*
 * Builds a tree of shape nodes from SAX start events, then turns the boxes it read into final
 * positions. CreateShapeNode picks the node for an element and installs it as handler, so nested
 * groups grow recursively. The state kNonVisualState brings the children of a non-visual holder
 * back to the same node, where startNonVisual collects them. After reading, resolveCoordinates
 * runs from the top down: a group fits its child box to its members, maps itself into its parent,
 * then maps the members. A group's box must stay in EMU until its members are mapped.
 */
#include "ooxml/drawingml/shape_tree.h"

#include <cstring>

#include "base/chars.h"
#include "base/checked.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// Date, footer and slide-number placeholders are found by their type alone.
bool IsFoundByType(PlaceholderType type) {
    return type == PlaceholderType::Date || type == PlaceholderType::Footer ||
           type == PlaceholderType::SlideNumber;
}

// What a placeholder looks for where matching is loose (in a master, which holds one title and one
// body for them all); nullopt where the placeholder must match exactly.
std::optional<PlaceholderType> LooseCounterpart(const PlaceholderInfo& info) {
    switch (info.type) {
        case PlaceholderType::Other:
            // An index of 0, or the -1 of a ph without idx, gives no counterpart, so the caller
            // falls back to the exact comparison.
            if (info.index >= 1) return PlaceholderType::Body;
            return std::nullopt;
        case PlaceholderType::Body:
        case PlaceholderType::Subtitle:
            return PlaceholderType::Body;
        case PlaceholderType::Title:
        case PlaceholderType::CenteredTitle:
            // Whatever index a slide gives its title, the master's one title stands behind it.
            return PlaceholderType::Title;
        default:
            return std::nullopt;
    }
}

// A type missing from this table is read as Other, while a ph with no type attribute keeps the
// default Body; the two match differently.
constexpr SaxNameTable kPlaceholderTypes{{
    SaxName<PlaceholderType>{"body", PlaceholderType::Body},
    {"chart", PlaceholderType::Chart},
    {"clipArt", PlaceholderType::ClipArt},
    {"ctrTitle", PlaceholderType::CenteredTitle},
    {"dgm", PlaceholderType::Diagram},
    {"dt", PlaceholderType::Date},
    {"ftr", PlaceholderType::Footer},
    {"hdr", PlaceholderType::Header},
    {"media", PlaceholderType::Media},
    {"obj", PlaceholderType::Object},
    {"pic", PlaceholderType::Picture},
    {"sldImg", PlaceholderType::SlideImage},
    {"sldNum", PlaceholderType::SlideNumber},
    {"subTitle", PlaceholderType::Subtitle},
    {"tbl", PlaceholderType::Table},
    {"title", PlaceholderType::Title},
}};
constexpr SaxNameTable kPlaceholderSizes{{
    SaxName<PlaceholderSize>{"full", PlaceholderSize::Full},
    {"half", PlaceholderSize::Half},
    {"quarter", PlaceholderSize::Quarter},
}};
constexpr SaxNameTable kMediaElements{{
    SaxName<MediaKind>{"audioFile", MediaKind::Audio},
    {"quickTimeFile", MediaKind::QuickTime},
    {"videoFile", MediaKind::Video},
}};
constexpr SaxNameTable kStyleRefs{{
    SaxName<StyleRefKind>{"fillRef", StyleRefKind::Fill},
    {"effectRef", StyleRefKind::Effect},
    {"lnRef", StyleRefKind::Line},
    {"fontRef", StyleRefKind::Font},
}};
enum class NodeElement { Shape, Picture, Connector, Group, Frame };
constexpr SaxNameTable kNodeElements{{
    SaxName<NodeElement>{"sp", NodeElement::Shape},
    {"pic", NodeElement::Picture},
    {"cxnSp", NodeElement::Connector},
    {"grpSp", NodeElement::Group},
    {"graphicFrame", NodeElement::Frame},
}};

OpcString Text(const char* value) {
    return OpcString(value ? value : "");
}

// An absent attribute counts as false, so this suits only attributes whose default is false.
bool Flag(const SaxElementRecord& record, std::string_view name) {
    const char* value = record.attribute(name);
    return value && ParseXsdBoolean(value);
}

// The connector's nvCxnSpPr is not listed, because CxnSpNode::start enters the non-visual state
// for it itself.
bool IsNonVisualHolder(std::string_view name) {
    return name == "nvSpPr" || name == "nvPicPr" || name == "nvGrpSpPr" || name == "nvGraphicFramePr";
}

// All four values are needed before a box can be turned about its centre; a -1 among them would be
// computed with as if it were a coordinate.
bool HasBox(const ShapeProperties& p) {
    return p.x != -1 && p.y != -1 && p.cx != -1 && p.cy != -1;
}

// The box a member covers in its group's space, held wide.
struct Footprint {
    // The sum of two 32-bit values, such as x + cx, can pass the 32-bit range, so the edges are
    // 64-bit.
    int64_t left, top, right, bottom;
};

Footprint FootprintOf(const ShapeProperties& p) {
    return {p.x, p.y, int64_t(p.x) + p.cx, int64_t(p.y) + p.cy};
}

// The box turned a quarter about its centre (ShapeProperties::swapExtents, left in place).
Footprint TurnedFootprint(const ShapeProperties& p) {
    // Half extents are rounded up. For x = 100, y = 100, cx = 400, cy = 200: h = 200 and v = 100,
    // so left = 200 and top = 0, and the box runs to 400 in both directions. The centre stays at
    // (300, 200).
    const int64_t h = (int64_t(p.cx) + 1) >> 1, v = (int64_t(p.cy) + 1) >> 1;
    const int64_t left = p.x + h - v, top = p.y + v - h;
    return {left, top, left + p.cy, top + p.cx};
}

}  // namespace

int StyleMatrixRefs::start(SaxElementRecord& record) {
    const std::optional<StyleRefKind> kind = kStyleRefs.lookup(record.localName());
    if (!kind) {
        record.skipContent();
        return 1;
    }
    // The colour object exists before any child is read, so a reference without a colour child
    // still has a non-null color.
    StyleMatrixRef ref{
        .kind = *kind, .index = -1, .fontIndex = {}, .color = std::make_unique<SolidFill>(context_)};
    if (const char* idx = record.attribute("idx")) {
        // A font reference's idx is a word, not a number, so it is kept as text and index stays
        // -1.
        if (*kind == StyleRefKind::Font) {
            ref.fontIndex = OpcString(idx);
        } else {
            ref.index = StrToInt(idx);
        }
    }
    refs.push_back(std::move(ref));
    // The handler is the heap object behind the unique_ptr, so its address holds even when refs
    // grows and moves its elements.
    record.install(refs.back().color.get());
    return 1;
}

// With several references of one kind, the first one read wins.
const StyleMatrixRef* StyleMatrixRefs::find(StyleRefKind kind) const {
    for (const StyleMatrixRef& ref : refs)
        if (ref.kind == kind) return &ref;
    return nullptr;
}

// Returns false with the record untouched when the element is not a shared one; the caller must
// then handle or skip it. An spPr without content still creates properties, with every position
// and size at -1.
bool ShapeNode::startCommon(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "spPr" || name == "grpSpPr") {
        properties_ = std::make_unique<ShapeProperties>(context_);
        record.install(properties_.get());
        return true;
    }
    if (name == "style") {
        style_ = std::make_unique<StyleMatrixRefs>(context_);
        record.install(style_.get());
        return true;
    }
    if (IsNonVisualHolder(name)) {
        record.state = kNonVisualState;
        return true;
    }
    return false;
}

// The non-visual properties of every kind of node come back to the node itself.
int ShapeNode::startNonVisual(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "cNvPr") {
        if (const char* id = record.attribute("id")) nonVisual_.id = StrToInt(id);
        nonVisual_.name = Text(record.attribute("name"));
        nonVisual_.description = Text(record.attribute("descr"));
        // Any hidden attribute hides the shape, whatever its prefix.
        const char* const* attributes = record.element->attributes;
        // Names and values alternate in the array, which ends at a null name, hence the step of
        // two. The values are combined with "or", so a later false does not undo an earlier true.
        for (size_t i = 0; attributes && attributes[i]; i += 2)
            if (SkipNamespacePrefix(attributes[i]) == "hidden")
                nonVisual_.hidden |= ParseXsdBoolean(attributes[i + 1]);
        // Returning here avoids the skipContent at the end, which would lose the children; nvPr
        // returns early for the same reason, so that ph and the media elements arrive.
        return 1;  // hlinkClick comes as a child
    }
    if (name == "hlinkClick") {
        auto link = std::make_unique<HyperlinkInfo>();
        link->action = Text(record.attribute("action"));
        link->tooltip = Text(record.attribute("tooltip"));
        // Without a relationship id or a context the target stays empty, but the action and
        // tooltip are still kept.
        if (const char* id = record.attribute("r:id"); id && *id && context_)
            link->target = OpcGetHyperlinkTarget(*context_, record.partName, id);
        nonVisual_.click = std::move(link);
    } else if (name == "cNvSpPr") {
        nonVisual_.textBox = Flag(record, "txBox");
    } else if (name == "nvPr") {
        nonVisual_.isPhoto = Flag(record, "isPhoto");
        nonVisual_.userDrawn = Flag(record, "userDrawn");
        return 1;
    } else if (name == "ph") {
        // Starts again from the defaults, so attributes that are absent do not inherit values from
        // an earlier ph.
        PlaceholderInfo& ph = nonVisual_.placeholder.emplace();
        if (const char* type = record.attribute("type"))
            ph.type = kPlaceholderTypes.lookup(type).value_or(PlaceholderType::Other);
        if (const char* size = record.attribute("sz"))
            ph.size = kPlaceholderSizes.lookup(size).value_or(PlaceholderSize::NotGiven);
        if (const char* idx = record.attribute("idx")) ph.index = StrToInt(idx);
        if (const char* orient = record.attribute("orient")) ph.horizontal = std::strcmp(orient, "horz") == 0;
    } else if (const std::optional<MediaKind> media = kMediaElements.lookup(name)) {
        // The kind is recorded even when there is no r:link, so getMediaLink can return a non-null
        // pointer to an empty string.
        nonVisual_.media = *media;
        if (const char* link = record.attribute("r:link"); link && context_)
            nonVisual_.mediaLink =
                OpcGetMediaTarget(*context_, record.partName, link, *media == MediaKind::Audio);
    }
    record.skipContent();
    return 1;
}

// Unlike getXfrm, this hands out a placeholder's missing offset as it is: a holder without a
// transform gives (-1, -1) for both points and a non-null result.
const ShapeProperties* ShapeNode::getPosSize(Point& offset, Point& extent) const {
    const ShapeProperties* box = properties_.get();
    offset = box ? Point{box->x, box->y} : Point{};
    extent = box ? Point{box->cx, box->cy} : Point{};
    return box;
}

// Only the offset decides; a size given without an offset does not count. A node without
// properties gives false here, which is why getXfrm tests for the box separately.
bool ShapeNode::needsPlaceholderXfrm() const {
    return properties_ && hasPlaceholder() && properties_->x == -1 && properties_->y == -1;
}

bool ShapeNode::getXfrm(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) const {
    const ShapeProperties* box = properties_.get();
    if (!box || needsPlaceholderXfrm()) return false;
    // For a node that is not a placeholder these may still be -1, since only placeholders are
    // turned away above.
    x = box->x, y = box->y, cx = box->cx, cy = box->cy;
    return true;
}

bool ShapeNode::matchesPlaceholder(const PlaceholderInfo& wanted, bool loose) const {
    const PlaceholderInfo* own = getPlaceholder();
    if (!own) return false;
    // A subtitle is settled here only in strict matching; in loose matching it must go on to
    // LooseCounterpart, which looks for a body instead.
    if (IsFoundByType(wanted.type) || (!loose && wanted.type == PlaceholderType::Subtitle))
        return own->type == wanted.type;
    // Size and index are ignored once a counterpart exists: a wanted Body with index 3 matches a
    // Body with index 1 when loose, but not when strict. Types without a counterpart fall through
    // to the exact test.
    if (loose)
        if (const std::optional<PlaceholderType> counterpart = LooseCounterpart(wanted))
            return own->type == *counterpart;
    return own->type == wanted.type && own->size == wanted.size && own->index == wanted.index;
}

const OpcString* ShapeNode::getMediaLink(MediaKind& kind) const {
    if (nonVisual_.media == MediaKind::None) return nullptr;
    kind = nonVisual_.media;
    return &nonVisual_.mediaLink;
}

void ShapeNode::resolveCoordinates(const GroupNode* parent) {
    if (!properties_) return;
    if (parent && parent->properties()) {
        // A member turned near a quarter keeps its own box and turns when it is drawn. In a group
        // that stands turned a quarter too, whose box is exchanged, its footprint is what maps
        // along the group's axes and its box follows; elsewhere its box is scaled as it stands.
        const ShapeProperties& group = *parent->properties();
        const bool byFootprint =
            properties_->isQuarterTurned() && group.isQuarterTurned() && HasBox(*properties_);
        // The swap puts the footprint in the box for the mapping, and the second swap afterwards
        // gives the shape its own unturned box back, now scaled.
        if (byFootprint) properties_->swapExtents();
        properties_->mapInto(group);
        if (byFootprint) properties_->swapExtents();
    }
    // A member is left in EMU here because GroupNode::resolveCoordinates converts it right after
    // this call; converting in both places would scale it twice.
    if (!parent) properties_->convertToTwips();
}

int SpNode::start(SaxElementRecord& record) {
    // The state is tested before the names, so that children of the non-visual holder never reach
    // the branches for the shape's own content.
    if (record.state == kNonVisualState) return startNonVisual(record);
    if (startCommon(record)) return 1;
    const std::string_view name = record.localName();
    if (name == "txBody") {
        textBody_ = std::make_unique<TextBody>(context_);
        record.install(textBody_.get());
    } else if (name != "txSp") {
        record.skipContent();  // a txSp's txBody is the shape's text
    }
    return 1;
}

int PicNode::start(SaxElementRecord& record) {
    if (record.state == kNonVisualState) return startNonVisual(record);
    if (startCommon(record)) return 1;
    if (record.localName() == "blipFill") {
        blipFill_ = CreateFill(context_, record);
    } else {
        record.skipContent();
    }
    return 1;
}

int CxnSpNode::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // This must come before startNonVisual, which does not know stCxn and endCxn and would skip
    // them.
    if (record.state == kNonVisualState && (name == "stCxn" || name == "endCxn")) {
        ConnectionEnd& end = name == "stCxn" ? startConnection : endConnection;
        if (const char* id = record.attribute("id")) end.shapeId = StrToInt(id);
        if (const char* idx = record.attribute("idx")) end.site = StrToInt(idx);
        record.skipContent();
        return 1;
    }
    // The element is left open so that its stCxn and endCxn children come back to this node.
    if (record.state == kNonVisualState && name == "cNvCxnSpPr") return 1;
    if (record.state == kNonVisualState) return startNonVisual(record);
    if (name == "nvCxnSpPr") {
        record.state = kNonVisualState;
        return 1;
    }
    if (!startCommon(record)) record.skipContent();
    return 1;
}

// The caller owns the result, but the record has been given a plain pointer to it, so the node
// must stay alive while the element's content is read.
std::unique_ptr<ShapeNode> CreateShapeNode(DrawingContext context, SaxElementRecord& record) {
    const std::optional<NodeElement> element = kNodeElements.lookup(record.localName());
    if (!element) return nullptr;
    std::unique_ptr<ShapeNode> node;
    switch (*element) {
        case NodeElement::Shape: {
            auto shape = std::make_unique<SpNode>(context);
            // The attribute sits on the sp element itself, and the node's own start sees only what
            // is inside, so it has to be read here.
            shape->useBackgroundFill = Flag(record, "useBgFill");
            node = std::move(shape);
            break;
        }
        case NodeElement::Picture:
            node = std::make_unique<PicNode>(context);
            break;
        case NodeElement::Connector:
            node = std::make_unique<CxnSpNode>(context);
            break;
        case NodeElement::Group:
            node = std::make_unique<GroupNode>(context);
            break;
        case NodeElement::Frame:
            node = std::make_unique<GraphicFrameNode>(context);
            break;
    }
    record.install(node.get());
    return node;
}

int GroupNode::start(SaxElementRecord& record) {
    if (record.state == kNonVisualState) return startNonVisual(record);
    // Members are tried first and stored in document order. A null result means the element is no
    // member, and it is then offered to startCommon.
    if (std::unique_ptr<ShapeNode> child = CreateShapeNode(context_, record)) {
        children_.push_back(std::move(child));
        return 1;
    }
    if (!startCommon(record)) record.skipContent();
    return 1;
}

// A group's declared child box is replaced by the union of its members' boxes, each taken as
// drawn: a member turned near a quarter stands in the box of its turned extents. A member group
// keeps that turned box, in which its own members are placed; a shape keeps its own box and
// turns when it is drawn.
void GroupNode::fitChildBox() {
    if (children_.empty() || !properties_) return;
    ShapeProperties& group = *properties_;
    int64_t left = int64_t(group.childX) + group.childCx, top = int64_t(group.childY) + group.childCy;
    int64_t right = 0, bottom = 0;
    bool any = false;
    for (const std::unique_ptr<ShapeNode>& child : children_) {
        ShapeProperties* box = child->properties();
        // A member without an offset or width does not count, so its -1 is not taken for a
        // coordinate that widens the box.
        if (!box || box->x == -1 || box->cx == -1) continue;
        const bool turned = box->isQuarterTurned();
        // The swap changes the member group for good, before its own resolveCoordinates runs, and
        // that call swaps only a group without a parent. So this function must run just once for
        // each group, or the turn would be undone.
        if (turned && child->kind() == ShapeNodeKind::Group) box->swapExtents();
        const Footprint drawn =
            turned && child->kind() != ShapeNodeKind::Group ? TurnedFootprint(*box) : FootprintOf(*box);
        // The first counted member sets all four edges outright. Members lying between -500 and
        // -100 therefore give a right edge of -100, not one stretched to 0.
        if (!any) left = drawn.left, top = drawn.top, right = drawn.right, bottom = drawn.bottom;
        left = std::min(left, drawn.left);
        top = std::min(top, drawn.top);
        right = std::max(right, drawn.right);
        bottom = std::max(bottom, drawn.bottom);
        any = true;
    }
    // When no member has a usable box, the declared child box stays in force.
    if (!any) return;
    group.childX = SaturateCast<int32_t>(double(left));
    group.childY = SaturateCast<int32_t>(double(top));
    // Members covering 0 to 100 and 300 to 500 give a childCx of 500, gaps included. The
    // difference can exceed 32 bits, so it is narrowed only here; a double holds sums of this size
    // exactly.
    group.childCx = SaturateCast<int32_t>(double(right - left));
    group.childCy = SaturateCast<int32_t>(double(bottom - top));
}

void GroupNode::resolveCoordinates(const GroupNode* parent) {
    // A member group has already been turned by its parent's fitChildBox; a top-level group has no
    // parent to do it.
    if (properties_ && !parent && properties_->isQuarterTurned()) properties_->swapExtents();
    fitChildBox();
    // The group takes its final place before its members are mapped through it, so they land
    // directly in the outermost space at any depth of nesting.
    if (parent && parent->properties() && properties_) properties_->mapInto(*parent->properties());
    for (const std::unique_ptr<ShapeNode>& child : children_) {
        child->resolveCoordinates(this);
        // Safe for a member group as well, because by now its own members have been mapped through
        // its EMU box and converted.
        if (child->properties()) child->properties()->convertToTwips();
    }
    // Must come after the loop, since the members are mapped through this box while it is still in
    // EMU. A nested group leaves the conversion to its parent's loop.
    if (!parent && properties_) properties_->convertToTwips();
}

}  // namespace kx
