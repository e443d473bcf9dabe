/*
 * Builds the tree of layout nodes from the layout-definition part while it is being parsed. A
 * start method reads its element, skips the content, or uses Install to choose the handler and
 * state for the children. Nodes are tied by name to groups of the data model as they are read, so
 * the data model has to be loaded first. The branches of a choose are also decided during parsing,
 * and currentPoint tells the shape and constraint readers which point they concern, with -1 for no
 * particular one.
 */
#include "ooxml/diagram/diagram_layout_def.h"

#include "base/chars.h"
#include "base/checked.h"
#include "ooxml/diagram/diagram_params.h"
#include "ooxml/diagram/diagram_support.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {

namespace {

// Element states of the layout-definition part.
enum class LayoutState : uint32_t {
    Content = 0,
    Variables = 40,
    Categories = 41,
    Constraints = 42,
    Rules = 43,
    AdjustValues = 44,
};

// On entry to start, a record still carries the state its parent element installed, which is what
// InState tests; Install overwrites it for the element's children. Leaving out the state puts the
// children back into Content.
void Install(SaxElementRecord& record, SaxHandler* handler, LayoutState state = LayoutState::Content) {
    record.handler = handler;
    record.state = static_cast<uint32_t>(state);
}

bool InState(const SaxElementRecord& record, LayoutState state) {
    return record.state == static_cast<uint32_t>(state);
}

// The value of the attribute at `index`, or null when the element has fewer.
const char* AttributeValueAt(const SaxElementRecord& record, size_t index) {
    const char* const* attributes = record.element->attributes;
    // The array alternates names and values and ends with a null name, hence the step of two.
    // Index 1 is reached at i = 2 and yields attributes[3].
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        if (i / 2 == index) return attributes[i + 1];
    return nullptr;
}

const char* AttributeNameAt(const SaxElementRecord& record, size_t index) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        if (i / 2 == index) return attributes[i];
    return nullptr;
}

template <class Visit>
void ForEachAttribute(const SaxElementRecord& record, Visit&& visit) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        visit(std::string_view(attributes[i]), attributes[i + 1]);
}

enum class ContentElement : uint8_t {
    Algorithm,
    Shape,
    PresOf,
    ConstraintList,
    RuleList,
    ForEach,
    LayoutNode,
    Choose,
};
constexpr SaxNameTable kContentElements{{
    SaxName<ContentElement>{"alg", ContentElement::Algorithm},
    {"shape", ContentElement::Shape},
    {"presOf", ContentElement::PresOf},
    {"constrLst", ContentElement::ConstraintList},
    {"ruleLst", ContentElement::RuleList},
    {"forEach", ContentElement::ForEach},
    {"layoutNode", ContentElement::LayoutNode},
    {"choose", ContentElement::Choose},
}};

// An adjust value of the shape: angles of the pie in 60000ths of a degree, all else in 100000ths.
int32_t ScaleAdjustValue(int32_t shapeType, double value) {
    // The preset lookup runs once, at the first call. A pie angle of 90 is stored as 5400000, and
    // a value of 0.5 for another shape as 50000.
    static const int32_t pieType = LookupPresetShapeType("pie");
    return SaturateCast<int32_t>(value * (shapeType == pieType ? 60000.0 : 100000.0));
}

void UnbindGroups(DiagramLayoutNode& node) {
    // A later node with the same name may have taken the group over, so the link is cleared only
    // where it still points at this node.
    if (node.group && node.group->layoutNode == &node) node.group->layoutNode = nullptr;
    for (const std::unique_ptr<DiagramLayoutNode>& child : node.children)
        UnbindGroups(*child);
}

int16_t NameIdOf(const DiagramDataModel& model, const char* name) {
    return FindNameIndex(model.presNames, name);
}

}  // namespace

bool DiagramAxisSpec::readAttribute(std::string_view name, const char* value) {
    if (name == "axis")
        axis = ParseDiagramAxis(value);
    else if (name == "cnt")
        cnt = StrToInt(value);
    else if (name == "hideLastTrans") {
        const std::string_view text = value;
        // The attribute may be a list, of which the first entry counts: "1 0" is read as "1".
        // Without a space, find gives npos and substr keeps the whole text.
        hideLastTrans = ParseXsdBoolean(text.substr(0, text.find(' ')));
    } else if (name == "ptType") {
        const std::string_view text = value;
        if (const std::optional<DiagramPointType> type =
                ParseDiagramPointType(text.substr(0, text.find(' '))))
            ptType = *type;
    } else if (name == "st")
        st = StrToInt(value);
    else if (name == "step")
        step = StrToInt(value);
    else
        return false;
    return true;
}

// fact and val are compared exactly, without a tolerance. op takes no part, so two constraints
// that differ in op alone count as the same.
bool DiagramConstraint::sameAs(const DiagramConstraint& other) const {
    return flags == other.flags && fact == other.fact && forWhom == other.forWhom &&
           forName == other.forName && ptType == other.ptType && refFor == other.refFor &&
           refForName == other.refForName && refPtType == other.refPtType && refType == other.refType &&
           type == other.type && val == other.val;
}

int DiagramAlgorithm::start(SaxElementRecord& record) {
    if (record.localName() == "param") {
        // The parameter is read by attribute position, not by attribute name: the first value is
        // taken as the name and the second as the value, so their order in the markup matters.
        const char* name = AttributeValueAt(record, 0);
        const char* value = AttributeValueAt(record, 1);
        if (name && value) AddDiagramParam(*this, name, value);
    }
    record.skipContent();
    return 1;
}

const DiagramParamEntry* DiagramAlgorithm::find(DiagramParam id) const {
    for (const DiagramParamEntry& entry : params)
        if (entry.id == id) return &entry;
    return nullptr;
}

int32_t DiagramAlgorithm::value(DiagramParam id, int32_t fallback) const {
    const DiagramParamEntry* entry = find(id);
    // Kinds up to Integer hold the number itself in entry->value, while Double and String hold an
    // index into doubles or strings. The comparison therefore relies on the order of
    // DiagramParamKind.
    return entry && entry->kind <= DiagramParamKind::Integer ? entry->value : fallback;
}

std::optional<double> DiagramAlgorithm::doubleValue(DiagramParam id) const {
    const DiagramParamEntry* entry = find(id);
    if (!entry || entry->kind != DiagramParamKind::Double) return std::nullopt;
    return doubles[entry->value];
}

std::string_view DiagramAlgorithm::stringValue(DiagramParam id) const {
    const DiagramParamEntry* entry = find(id);
    if (!entry || entry->kind != DiagramParamKind::String) return {};
    return strings[entry->value];
}

int DiagramShapeDef::start(SaxElementRecord& record) {
    if (InState(record, LayoutState::AdjustValues)) {
        // Values are kept in document order, and the first attribute is not consulted. shapeType
        // must already be set, as the scale depends on it; readShape parses the shape's attributes
        // before it installs this reader.
        if (record.localName() == "adj")
            if (const char* value = AttributeValueAt(record, 1))
                adjustValues.push_back(ScaleAdjustValue(shapeType, StrToDouble(value)));
        record.skipContent();
    } else if (record.localName() == "adjLst") {
        Install(record, this, LayoutState::AdjustValues);
    } else {
        record.skipContent();
    }
    return 1;
}

DiagramNodeContentReader::DiagramNodeContentReader(DiagramLayoutNode& node) : node(node) {}
DiagramNodeContentReader::~DiagramNodeContentReader() = default;

// Inside a constraint or rule list the children are taken as entries whatever their names are, so
// the state tests must come before the name lookup.
int DiagramNodeContentReader::start(SaxElementRecord& record) {
    if (InState(record, LayoutState::Constraints)) {
        readConstraint(record);
        record.skipContent();
        return 1;
    }
    if (InState(record, LayoutState::Rules)) {
        readRule(record);
        record.skipContent();
        return 1;
    }
    const std::optional<ContentElement> element = kContentElements.lookup(record.localName());
    if (!element) {
        record.skipContent();
        return 1;
    }
    switch (*element) {
        case ContentElement::Algorithm: {
            const char* type = record.attribute("type");
            // A later alg element replaces the algorithm read before it. The node owns the object,
            // and the record borrows it as the handler of the param children.
            node.algorithm = std::make_unique<DiagramAlgorithm>(ParseDiagramAlgorithmType(type ? type : ""));
            Install(record, node.algorithm.get());
            break;
        }
        case ContentElement::Shape:
            readShape(record);
            break;
        case ContentElement::PresOf: {
            DiagramAxisSpec axis;
            ForEachAttribute(
                record, [&](std::string_view name, const char* value) { axis.readAttribute(name, value); });
            node.presOf = axis;
            record.skipContent();
            break;
        }
        case ContentElement::ConstraintList:
            Install(record, this, LayoutState::Constraints);
            break;
        case ContentElement::RuleList:
            Install(record, this, LayoutState::Rules);
            break;
        case ContentElement::ForEach:
            startForEach(record);
            break;
        case ContentElement::LayoutNode:
            // Null means that the node was dropped and its content already skipped. Moving the
            // unique_ptr leaves the node at its address, so the pointers held by the record and
            // the group stay valid.
            if (std::unique_ptr<DiagramLayoutNode> child = ReadLayoutNode(record, node.model, &node))
                node.children.push_back(std::move(child));
            break;
        case ContentElement::Choose:
            startChoose(record);
            break;
    }
    return 1;
}

void DiagramNodeContentReader::readShape(SaxElementRecord& record) {
    if (!record.attribute("type")) {
        if (node.group) node.group->addShapeDef(node.currentPoint, nullptr);
        record.skipContent();
        return;
    }
    auto shape = std::make_unique<DiagramShapeDef>();
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "blipPhldr")
            shape->blipPhldr = ParseXsdBoolean(value);
        else if (name == "hideGeom")
            shape->hideGeom = ParseXsdBoolean(value);
        else if (name == "lkTxEntry")
            shape->lkTxEntry = ParseXsdBoolean(value);
        else if (name == "rot")
            shape->rot = StrToDouble(value);
        else if (name == "type")
            shape->shapeType = LookupPresetShapeType(value);
        else if (name == "zOrderOff")
            shape->zOrderOff = StrToInt(value);
        else if (name == "blip" && *value)
            shape->blip = OpcString(value);
    });
    if (shape->zOrderOff != 0) node.model.zOrderOff = 1;
    if (!node.group) {
        // Nothing would hold the shape: there is no point to draw it for.
        record.skipContent();
        return;
    }
    // The address is taken before the move empties shape; the element's children fill adjustValues
    // through it after the group has taken the definition.
    DiagramShapeDef* reader = shape.get();
    node.group->addShapeDef(node.currentPoint, std::move(shape));
    Install(record, reader);
}

void DiagramNodeContentReader::readConstraint(const SaxElementRecord& record) {
    DiagramConstraint constraint;
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "fact")
            constraint.fact = StrToDouble(value);
        else if (name == "for")
            constraint.forWhom = ParseDiagramFor(value);
        else if (name == "forName")
            constraint.forName = NameIdOf(node.model, value);
        else if (name == "ptType")
            constraint.ptType = ParseDiagramPointType(value).value_or(constraint.ptType);
        else if (name == "refFor")
            constraint.refFor = ParseDiagramFor(value);
        else if (name == "refForName")
            constraint.refForName = NameIdOf(node.model, value);
        else if (name == "refPtType")
            constraint.refPtType = ParseDiagramPointType(value).value_or(constraint.refPtType);
        else if (name == "refType")
            constraint.refType = ParseDiagramConstraintType(value);
        else if (name == "type")
            constraint.type = ParseDiagramConstraintType(value);
        else if (name == "op")
            constraint.op = ParseDiagramConstraintOperator(value);
        else if (name == "val") {
            // INF is caught before the number parser. It also stores 6.0, so a constraint written
            // with val 6 differs from it by the flag alone, and code that has to tell them apart
            // must test the flag.
            if (std::string_view(value) == "INF") {
                constraint.flags |= DiagramConstraintFlag::Infinite;
                constraint.val = 6.0;
            } else {
                constraint.val = StrToDouble(value);
            }
        }
    });
    if (constraint.type == DiagramConstraintType::None) return;
    // A factor of 2000 becomes 2.0 with the Thousandths flag, 1000 becomes 1.0, and 999 is kept
    // unchanged. Since sameAs compares flags, the scaled factor stays distinct from a plain 2.0.
    if (constraint.fact >= 1000.0) {
        constraint.fact /= 1000.0;
        constraint.flags |= DiagramConstraintFlag::Thousandths;
    }
    if (Vector<DiagramConstraint>* list = node.constraintListForCurrentPoint()) list->push_back(constraint);
}

void DiagramNodeContentReader::readRule(const SaxElementRecord& record) {
    DiagramRule rule;
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "fact")
            rule.fact = StrToDouble(value);
        else if (name == "for")
            rule.forWhom = ParseDiagramFor(value);
        else if (name == "forName")
            rule.forName = NameIdOf(node.model, value);
        else if (name == "max")
            rule.max = StrToDouble(value);
        else if (name == "ptType")
            rule.ptType = ParseDiagramPointType(value).value_or(rule.ptType);
        else if (name == "type")
            rule.type = ParseDiagramConstraintType(value);
        else if (name == "val")
            rule.val = StrToDouble(value);
    });
    // Rules go into one list per node whatever currentPoint is, unlike constraints.
    if (rule.type != DiagramConstraintType::None) node.rules.push_back(rule);
}

void DiagramNodeContentReader::startForEach(SaxElementRecord& record) {
    if (!forEach) forEach = std::make_unique<DiagramForEachReader>(node);
    // The reader is reused for later forEach elements of this node, so the axis and ref are
    // cleared first; an attribute that is absent now would otherwise keep its old value.
    forEach->axis = {};
    forEach->ref.clear();
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "ref")
            forEach->ref = OpcString(value);
        else
            forEach->axis.readAttribute(name, value);
    });
    Install(record, forEach.get());
}

void DiagramNodeContentReader::startChoose(SaxElementRecord& record) {
    const char* first = AttributeNameAt(record, 0);
    if (!first || std::string_view(first) != "name") {
        record.skipContent();
        return;
    }
    if (!choose) choose = std::make_unique<DiagramChooseReader>(node);
    // Reset because the reader is reused: a nonzero value left by an earlier choose would make
    // start skip the branches of this one.
    choose->taken = 0;
    Install(record, choose.get());
}

// One condition object serves successive if elements, hence the reset of the fields. val is parsed
// according to the arg seen so far, so with arg placed after val in the markup it is parsed as for
// None.
void DiagramCondition::read(const SaxElementRecord& record) {
    axis = {};
    arg = DiagramConditionArg::None;
    func = DiagramConditionFunc::Var;
    op = DiagramOperator::Equ;
    val = 0;
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "arg")
            arg = ParseDiagramConditionArg(value);
        else if (name == "func")
            func = ParseDiagramConditionFunc(value);
        else if (name == "op")
            op = ParseDiagramConditionOperator(value);
        else if (name == "val")
            val = ReadConditionValue(arg, value);
        else
            axis.readAttribute(name, value);
    });
}

DiagramChooseReader::~DiagramChooseReader() = default;

int DiagramChooseReader::start(SaxElementRecord& record) {
    if (taken) {
        record.skipContent();
        return 1;
    }
    const std::string_view name = record.localName();
    if (name == "if") {
        if (!condition) condition = std::make_unique<DiagramCondition>(node);
        condition->read(record);
        if (condition->evaluate(taken)) {
            Install(record, condition.get());
            record.wantEnd();
        } else {
            record.skipContent();
        }
    } else if (name == "else") {
        // An else needs no test. Its content goes to a new reader over the same node, so
        // constraints and shapes found there belong to the node that holds the choose.
        taken = 1;
        elseReader = std::make_unique<DiagramNodeContentReader>(node);
        Install(record, elseReader.get());
        record.wantEnd();
    } else {
        Install(record, this);
    }
    return 1;
}

int DiagramChooseReader::end(SaxElementRecord&) {
    // Content read after the branch must not be tied to the point the branch concerned; -1 leads
    // constraints back to the node's shared list.
    node.currentPoint = -1;
    return 1;
}

// The content reader is built on a reference to this node, so the node must stay at one address.
// parent is a borrowed pointer, null for the root.
DiagramLayoutNode::DiagramLayoutNode(DiagramDataModel& model, DiagramLayoutNode* parent)
    : model(model), content(std::make_unique<DiagramNodeContentReader>(*this)), parent(parent) {}

DiagramLayoutNode::~DiagramLayoutNode() = default;

int DiagramLayoutNode::start(SaxElementRecord& record) {
    if (InState(record, LayoutState::Variables)) {
        variables.read(record);
        Install(record, this);
    } else if (record.localName() == "varLst") {
        Install(record, this, LayoutState::Variables);
    } else {
        content->start(record);
    }
    return 1;
}

Vector<DiagramConstraint>* DiagramLayoutNode::constraintListForCurrentPoint() {
    // List 0 is the shared one and has to exist before a point gets its own, because
    // constraintListIndex 0 means that the point has none yet. With list 0 alone present, the
    // first such point gets index 1.
    if (constraintLists.empty()) constraintLists.emplace_back();
    if (currentPoint == -1) return &constraintLists[0];
    DiagramPresPoint* target = group ? group->point(currentPoint) : nullptr;
    // A position test that named no point of the group: its constraints apply to nobody.
    if (!target) return nullptr;
    if (target->constraintListIndex == 0) {
        target->constraintListIndex = static_cast<uint16_t>(constraintLists.size());
        constraintLists.emplace_back();
    }
    // Another node of the same name may have given the point its list: this node gets a list at
    // the same index, so that the point finds its constraints in whichever node lays it out.
    if (target->constraintListIndex >= constraintLists.size())
        constraintLists.resize(target->constraintListIndex + 1);
    // If another node gave the point index 3 and this one has a single list, the resize makes
    // four, with 1 and 2 empty. The pointer is good until constraintLists next grows.
    return &constraintLists[target->constraintListIndex];
}

// Returns null, with the content skipped, when the named group is absent or has no points; a node
// without a name is kept and has no group. The record borrows the node as its handler, so the
// caller has to keep the result alive while the content is read.
std::unique_ptr<DiagramLayoutNode> ReadLayoutNode(SaxElementRecord& record, DiagramDataModel& model,
                                                  DiagramLayoutNode* parent) {
    auto node = std::make_unique<DiagramLayoutNode>(model, parent);
    bool dropped = false;
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (dropped) return;
        if (name == "chOrder") {
            node->chOrder = value[0] == 'b';
        } else if (name == "name") {
            const int16_t id = FindNameIndex(model.presNames, value);
            DiagramPresGroup* group = model.group(id);
            if (!group || group->points.empty()) {
                dropped = true;
                return;
            }
            node->nameId = id;
            node->group = group;
            // The link is overwritten if an earlier node had the same name, so the group ends up
            // with the last such node read.
            group->layoutNode = node.get();
        } else if (name == "styleLbl") {
            node->styleLbl = OpcString(value);
        }
    });
    if (dropped) {
        record.skipContent();
        return nullptr;
    }
    Install(record, node.get());
    return node;
}

DiagramLayoutDef::~DiagramLayoutDef() = default;

int DiagramLayoutDef::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (InState(record, LayoutState::Categories)) {
        const char* first = AttributeNameAt(record, 0);
        // The attributes are read by position: type must come first, and the second value is taken
        // as pri. An unknown category is stored as code 0, and a missing pri as 0.
        if (name == "cat" && first && std::string_view(first) == "type") {
            const char* pri = AttributeValueAt(record, 1);
            categories.push_back(
                {.code = static_cast<int16_t>(ParseDiagramCategory(AttributeValueAt(record, 0)).value_or(0)),
                 .pri = static_cast<uint16_t>(pri ? StrToInt(pri) : 0)});
        }
        record.skipContent();
    } else if (name == "layoutDef") {
        Install(record, this);
    } else if (name == "catLst") {
        Install(record, this, LayoutState::Categories);
    } else if (name == "layoutNode") {
        // The groups outlive a root that a later one replaces: they must forget its nodes.
        if (root) UnbindGroups(*root);
        // If the new node is dropped, root becomes null and RunDiagramLayout returns false. The
        // old tree is destroyed by the assignment, after the new node has bound itself to its
        // group.
        root = ReadLayoutNode(record, model, nullptr);
    } else {
        record.skipContent();
    }
    return 1;
}

// The first entry with the category's code decides, and the thousands of its pri are added by
// integer division: code 3 with pri 2500 gives 3 + 2 = 5, while pri 999 adds nothing. Without a
// match the result is 0.
uint16_t DiagramLayoutDef::layoutCode(uint16_t category) const {
    for (const DiagramCategoryEntry& entry : categories)
        if (entry.code == static_cast<int16_t>(category))
            return static_cast<uint16_t>(entry.code + entry.pri / 1000);
    return 0;
}

}  // namespace kx
