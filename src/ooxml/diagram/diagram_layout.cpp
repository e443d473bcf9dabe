// The layout driver: reads the parts, checks that the layout is one the engine draws, places the
// root group at the frame and runs the root's algorithm; and the step every algorithm takes for
// each point it has sized and positioned.
#include "ooxml/diagram/diagram_layout.h"

#include <algorithm>

#include "ooxml/diagram/diagram_engine.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/opc/opc_relationships.h"

namespace kx {
namespace {

using AT = DiagramAlgorithmType;
using CT = DiagramConstraintType;

// The id is a pointer to member, so LoadDiagram can read it from the frame it is given with
// frame.*part.id.
struct DiagramPart {
    std::string_view relationship;  // the type's name after the relationships namespace
    const OpcString DiagramFrameData::*id;
};

// In reading order: the other readers look names up in the data model.
constexpr DiagramPart kDiagramParts[] = {
    {"diagramData", &DiagramFrameData::dataId},
    {"diagramLayout", &DiagramFrameData::layoutId},
    {"diagramQuickStyle", &DiagramFrameData::styleId},
    {"diagramColors", &DiagramFrameData::colorsId},
};

// The index is a position in kDiagramParts, so the cases must keep the table's order: reordering
// the rows alone would feed one part to another part's reader. Index 3 falls into default.
SaxHandler& HandlerOf(DiagramDocument& diagram, size_t part) {
    switch (part) {
        case 0:
            return *diagram.model;
        case 1:
            return *diagram.layout;
        case 2:
            return *diagram.styles;
        default:
            return *diagram.colors;
    }
}

// The frame's offset and extent, still in EMU while its part is being read.
void SetFrameRectangle(DiagramDataModel& model, const GraphicFrameNode& frame) {
    const ShapeProperties* box = frame.properties();
    if (!box) return;
    // An offset of exactly -1 counts as not given and becomes 0, while other negative offsets pass
    // unchanged; a negative extent is raised to 0.
    const auto given = [](int32_t emu) { return emu == -1 ? 0 : emu; };
    model.setFrameFromEmu(given(box->x), given(box->y), std::max(box->cx, 0), std::max(box->cy, 0));
}

// The data model names the layout's category on its presentation sets; where it leaves that empty,
// as many files do, the layout definition's own first category stands for it.
uint16_t LayoutCategory(const DiagramLayoutDef& layout) {
    if (layout.model.category != 0 || layout.categories.empty()) return layout.model.category;
    // The clamp comes before the cast: a code of -1 would otherwise turn into 65535 as uint16_t,
    // and here it becomes 0.
    return static_cast<uint16_t>(std::max<int16_t>(layout.categories.front().code, 0));
}

// The document is built aside and moved into frame.content after the four parts have been read, so
// an early return leaves the frame's content as it was.
bool LoadDiagram(DiagramFrameData& frame, const char* partName) {
    OpcPackage* package = frame.context();
    if (!package || !partName) return false;
    auto diagram = std::make_unique<DiagramDocument>(frame.context());
    SetFrameRectangle(*diagram->model, frame.frame);
    for (size_t i = 0; i < std::size(kDiagramParts); ++i) {
        const DiagramPart& part = kDiagramParts[i];
        const OpcString type = OpcString(kRelationshipTypePrefix) + OpcString(part.relationship);
        const SaxRootFrame root{.handler = &HandlerOf(*diagram, i)};
        if (OpcParseDiagramPart(*package, root, partName, type, (frame.*part.id)) != 1) return false;
    }
    BuildDiagramShapes(*diagram);
    frame.content = std::move(diagram);
    return true;
}

// Runs the node's own algorithm over its children, for the point LayoutPoint has just placed.
// Linear is the one algorithm here that also receives the extent tracker.
void LayoutChildren(DiagramLayoutNode& node, const DiagramPointStep& step) {
    switch (node.algorithmType()) {
        case AT::Composite:
            LayoutComposite(node, step.request);
            break;
        case AT::Connector:
            LayoutConnectorChildren(node, step.request);
            break;
        case AT::Cycle:
            LayoutCycle(node, step.request);
            break;
        case AT::Linear:
            LayoutLinear(node, step.request, step.extent);
            break;
        default:
            // Hierarchies, pyramids, snakes below the root, spaces and text lay out no children.
            break;
    }
}

// Measures how far the point reaches: its bottom edge when the tracker's type is H, its right edge
// otherwise. A node without children stores the edge of its own rectangle; otherwise the
// children's edges can raise the value. Children at x 10 and 50 with widths 30 and 20 reach 40 and
// 70, so an extent of 0 ends at 70.
void TrackExtent(const DiagramLayoutNode& node, const DiagramRect& rect, DiagramExtent& tracker) {
    const bool alongHeight = tracker.type == CT::H;
    const Vector<int16_t>& order = CurrentChildOrder(node);
    if (node.children.empty() || order.empty()) {
        tracker.extent = alongHeight ? rect.y + rect.height : rect.x + rect.width;
        return;
    }
    for (int16_t index : order) {
        if (index < 0 || static_cast<size_t>(index) >= node.children.size()) continue;
        const DiagramPresGroup* group = node.children[index]->group;
        if (!group || !group->hasPlacedPoint()) continue;
        const std::optional<DiagramPosition> at = group->pointPosition(group->current);
        if (!at) continue;
        const int32_t reach = alongHeight ? at->y + group->rect.height : at->x + group->rect.width;
        tracker.extent = std::max(tracker.extent, reach);
    }
}

// The first switch turns other algorithms away before constraints are evaluated, which leaves
// Snake as the sole value to reach the second switch's default. An algorithm added to the first
// switch alone would be laid out as a snake.
bool LayoutRoot(DiagramLayoutNode& root) {
    switch (root.algorithmType()) {
        case AT::Composite:
        case AT::Cycle:
        case AT::Linear:
        case AT::Snake:
            break;
        default:
            return false;
    }
    EvaluateConstraints(root);
    root.buildChildOrder();
    DiagramSizeRequest* request = root.sizeRequest.get();
    switch (root.algorithmType()) {
        case AT::Composite:
            LayoutComposite(root, request);
            break;
        case AT::Cycle:
            LayoutCycle(root, request);
            break;
        case AT::Linear:
            LayoutLinear(root, request, nullptr);
            break;
        default:
            LayoutSnake(root, request);
            break;
    }
    return true;
}

}  // namespace

// The readers take references to objects made before them, and members are initialised in
// declaration order, so model must stay declared ahead of layout and styles, and styles ahead of
// colors.
DiagramDocument::DiagramDocument(DrawingContext context)
    : model(std::make_unique<DiagramDataModel>(context)),
      layout(std::make_unique<DiagramLayoutDef>(*model)),
      styles(std::make_unique<DiagramStyleDef>(context, *model)),
      colors(std::make_unique<DiagramColorsDefReader>(*styles)) {}

// The shapes go first: they hold nothing of the model, but the definitions refer to each other.
DiagramDocument::~DiagramDocument() {
    // The list belongs to the base class, whose members would otherwise be destroyed after the
    // four definitions.
    shapes.clear();
    colors.reset();
    styles.reset();
    layout.reset();
    model.reset();
}

bool LoadDiagramParts(DiagramFrameData& frame, const char* partName) {
    return LoadDiagram(frame, partName);
}

void InstallDiagramLayout() {
    SetDiagramPartsLoader(&LoadDiagramParts);
}

bool RunDiagramLayout(DiagramLayoutDef& layout) {
    if (!layout.root) return false;
    DiagramDataModel& model = layout.model;
    if (!IsSupportedDiagramLayout(layout, LayoutCategory(layout))) return false;
    DiagramLayoutNode& root = *layout.root;
    if (!root.group) return false;
    // The root is placed before LayoutRoot looks at the algorithm, so a false result does not mean
    // that the root group was left unplaced.
    root.group->placeNext(model.frame);
    return LayoutRoot(root);
}

// The order matters: the point is placed, then its children, then the extent is measured from the
// children's positions. The cursor moves on last, so the steps before it still see this point's
// number. A node without a group returns early and its cursor stays put.
void LayoutPoint(DiagramLayoutNode& node, const DiagramPointStep& step) {
    if (!node.group) return;
    switch (node.algorithmType()) {
        case AT::Connector:
            LayoutConnectorPoint(node, step);
            break;
        case AT::Text:
            node.group->placeNext(step.rect);
            if (node.cursor == 0 && node.group->assocParagraphCount() > 0)
                ComputeTextSettings(node, step.rect);
            break;
        default:
            node.group->placeNext(step.rect);
            break;
    }
    if (!node.children.empty()) LayoutChildren(node, step);
    if (step.extent) TrackExtent(node, step.rect, *step.extent);
    ++node.cursor;
}

bool PrepareConnector(DiagramLayoutNode& child, Vector<DiagramConnectorInstance>& instances,
                      int32_t direction, DiagramPresGroup* before, DiagramPresGroup* after) {
    DiagramConnectorInstance* instance = AddConnector(child, instances, direction);
    if (!instance) return false;
    // One named end is enough to withhold both neighbours: before and after are passed on when the
    // definition names neither source nor destination.
    const bool named = instance->definition->source || instance->definition->destination;
    ResolveDiagramConnector(child, *instance, direction, named ? nullptr : before, named ? nullptr : after);
    return true;
}

// The position picks an entry of the order, and that entry picks the child. With order {2, 0} and
// three children, position 0 gives children[2], and position 2 or -1 gives null.
DiagramLayoutNode* ChildAt(const DiagramLayoutNode& node, const Vector<int16_t>& order, ptrdiff_t position) {
    if (position < 0 || static_cast<size_t>(position) >= order.size()) return nullptr;
    const int16_t index = order[position];
    if (index < 0 || static_cast<size_t>(index) >= node.children.size()) return nullptr;
    return node.children[index].get();
}

DiagramPresGroup* ChildGroupAt(const DiagramLayoutNode& node, const Vector<int16_t>& order,
                               ptrdiff_t position) {
    const DiagramLayoutNode* child = ChildAt(node, order, position);
    return child ? child->group : nullptr;
}

// The connectors refer to their instances by index, so this must be the same vector that the
// indices were taken from.
void LayoutDeferred(const Vector<DeferredConnector>& deferred, Vector<DiagramConnectorInstance>& instances,
                    DiagramSizeRequest* request) {
    for (const DeferredConnector& connector : deferred)
        LayoutPoint(*connector.node, {.rect = connector.rect,
                                      .request = request,
                                      .direction = connector.direction,
                                      .connector = &instances[connector.instance]});
}

}  // namespace kx
