/*
 * Turns the element stream of a diagram's data model into points, groups of presentation points
 * and the associations between them. Each start method chooses the handler and state that an
 * element's children will meet, so control passes from the model to a point and on to its
 * presentation set. Points enter one of two indexes by modelId as they are read, and a
 * presentation point joins its group while its set's attributes are read. Connections look up both
 * ends in those indexes, so points have to be read before the connections that join them.
 */
#include "ooxml/diagram/diagram_data_model.h"

#include <cmath>

#include "base/chars.h"
#include "base/checked.h"
#include "ooxml/diagram/diagram_layout_def.h"
#include "ooxml/diagram/diagram_support.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {

namespace {

// Element states of the data-model part.
enum class DataState : uint32_t { Content = 0, Variables = 40, Points = 39, Connections = 45 };

enum class ModelElement : uint8_t { DataModel, PointList, ConnectionList, Background };
// Two names share Background, so "bg" and "whole" end up in the same ShapeProperties.
constexpr SaxNameTable kModelElements{{
    SaxName<ModelElement>{"dataModel", ModelElement::DataModel},
    {"ptLst", ModelElement::PointList},
    {"cxnLst", ModelElement::ConnectionList},
    {"bg", ModelElement::Background},
    {"whole", ModelElement::Background},
}};

enum class PointElement : uint8_t { PresSet, ShapeProperties, Text };
constexpr SaxNameTable kPointElements{{
    SaxName<PointElement>{"prSet", PointElement::PresSet},
    {"spPr", PointElement::ShapeProperties},
    {"t", PointElement::Text},
}};

enum class Variable : uint8_t { BulletEnabled, ChMax, ChPref, Dir, HierBranch, ResizeHandles };
constexpr SaxNameTable kVariables{{
    SaxName<Variable>{"bulletEnabled", Variable::BulletEnabled},
    {"chMax", Variable::ChMax},
    {"chPref", Variable::ChPref},
    {"dir", Variable::Dir},
    {"hierBranch", Variable::HierBranch},
    {"resizeHandles", Variable::ResizeHandles},
}};

// Sets who receives the element's children and in which state. The default state is Content, so a
// caller that passes none also ends a list state such as Points or Variables for the levels below.
void Install(SaxElementRecord& record, SaxHandler* handler, DataState state = DataState::Content) {
    record.handler = handler;
    record.state = static_cast<uint32_t>(state);
}

int32_t EmuToTwips(int64_t emu) {
    // An inch is 914400 EMU or 1440 twips, so 635 EMU make one twip: 12700 EMU give 20. Halves
    // round away from zero, and a result outside the int32_t range is clamped rather than wrapped.
    return SaturateCast<int32_t>(std::round(static_cast<double>(emu) * 1440.0 / 914400.0));
}

// The attributes of one connection. The strings are borrowed from the element's attributes and are
// used only while readConnection runs; null means the attribute was absent.
struct Connection {
    const char* type = nullptr;
    const char* srcId = nullptr;
    const char* destId = nullptr;
    int32_t destOrd = 0;
};

// Moves the paragraphs of `from`'s text to the end of `to`'s; nothing when either has none.
void AppendParagraphs(DiagramPoint& from, DiagramPoint& to) {
    if (!from.text || !to.text) return;
    // The paragraphs are moved, not copied, so the text of `from` stays in place but holds none
    // afterwards.
    MoveAllPointers(from.text->paragraphs, to.text->paragraphs);
}

}  // namespace

int16_t FindNameIndex(const DiagramNameList& names, std::string_view name) {
    // A linear search; the cast cannot overflow because InternName keeps the list within
    // kMaxDiagramNames entries.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int16_t>(i);
    return -1;
}

int16_t InternName(DiagramNameList& names, std::string_view name) {
    // The search comes before the size check, so a name that is already listed still gets its
    // index when the list is full.
    const int16_t found = FindNameIndex(names, name);
    if (found >= 0) return found;
    // With at most 32767 names the largest index is 32766, which fits int16_t and leaves -1 free
    // to mean failure.
    if (names.size() >= kMaxDiagramNames) return -1;
    names.emplace_back(name);
    return static_cast<int16_t>(names.size() - 1);
}

void DiagramVarList::read(const SaxElementRecord& record) {
    // The array alternates names and values and ends with a null name, so [0] is the first name
    // and [1] its value. The name itself is not checked.
    const char* const* attributes = record.element->attributes;
    if (!attributes || !attributes[0]) return;
    const char* value = attributes[1];
    // An unknown element becomes 0xFF, which matches no case, so all the variables keep their
    // values.
    switch (kVariables.lookup(record.localName()).value_or(static_cast<Variable>(0xFF))) {
        case Variable::BulletEnabled:
            bulletEnabled = ParseXsdBoolean(value);
            break;
        case Variable::ChMax:
            chMax = StrToInt(value);
            break;
        case Variable::ChPref:
            chPref = StrToInt(value);
            break;
        case Variable::Dir:
            dir = ParseDiagramReversed(value);
            break;
        case Variable::HierBranch:
            hierBranch = ParseDiagramHierBranch(value);
            break;
        case Variable::ResizeHandles:
            resizeHandles = ParseDiagramReversed(value);
            break;
    }
}

DiagramPresSet::DiagramPresSet(DiagramDataModel& model) : model(model) {}

// Attributes are applied in the order they appear. Some of them reach beyond this set: presName
// puts the point in a group, and the category ids are stored on the model, where a later point's
// value replaces an earlier one. presAssocID finds only data points read so far; otherwise the
// association stays null until a presOf connection supplies one.
void DiagramPresSet::readAttributes(const SaxElementRecord& record, DiagramPoint& point) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
        const std::string_view name = attributes[i];
        const char* value = attributes[i + 1];
        if (name == "custAng")
            custAng = StrToInt(value);
        else if (name == "custScaleX")
            custScaleX = StrToInt(value);
        else if (name == "custScaleY")
            custScaleY = StrToInt(value);
        else if (name == "custSzX")
            custSzX = StrToInt(value);
        else if (name == "custSzY")
            custSzY = StrToInt(value);
        else if (name == "presStyleCnt")
            presStyleCnt = StrToInt(value);
        else if (name == "presStyleIdx")
            presStyleIdx = StrToInt(value);
        else if (name == "custFlipHor")
            custFlipHor = ParseXsdBoolean(value);
        else if (name == "custFlipVert")
            custFlipVert = ParseXsdBoolean(value);
        else if (name == "phldr")
            phldr = ParseXsdBoolean(value);
        else if (name == "phldrT")
            phldrT = OpcString(value);
        else if (name == "presAssocID")
            associatedPoint = model.findPoint(value);
        else if (name == "presName") {
            nameId = model.internPresName(value);
            // A data point's name is interned too but joins no group. The cast relies on
            // startPoint, which creates every point of type Pres as a DiagramPresPoint.
            if (point.isPresentation()) model.addToGroup(nameId, static_cast<DiagramPresPoint&>(point));
        } else if (name == "presStyleLbl")
            styleLabelId = model.internStyleLabel(value);
        else if (name == "csCatId")
            model.csCatId = OpcString(value);
        else if (name == "qsCatId")
            model.qsCatId = OpcString(value);
        else if (name == "loCatId") {
            // An unrecognised category leaves the model's current value alone.
            if (const std::optional<uint16_t> code = ParseDiagramCategory(value)) model.category = *code;
        }
    }
}

int DiagramPresSet::start(SaxElementRecord& record) {
    // This state is set on presLayoutVars below, so the element here is one of its children and
    // names a variable.
    if (record.state == static_cast<uint32_t>(DataState::Variables)) {
        layoutVars.read(record);
        // Going back to Content keeps anything nested inside a variable from being read as another
        // variable.
        Install(record, this);
    } else if (record.localName() == "presLayoutVars") {
        Install(record, this, DataState::Variables);
    } else if (record.localName() == "style") {
        style = std::make_unique<StyleMatrixRefs>(model.context());
        Install(record, style.get());
    } else {
        record.skipContent();
    }
    return 1;
}

DiagramPoint::DiagramPoint(DiagramDataModel& model, DiagramPointType type, std::string_view modelId)
    : model(model), modelId(modelId), type(type) {}

DiagramPoint::~DiagramPoint() = default;

int DiagramPoint::start(SaxElementRecord& record) {
    const std::optional<PointElement> element = kPointElements.lookup(record.localName());
    if (!element) {
        record.skipContent();
        return 1;
    }
    switch (*element) {
        case PointElement::PresSet:
            presSet = std::make_unique<DiagramPresSet>(model);
            // The attributes have to be read here, because the set installed as handler is only
            // given the element's children.
            presSet->readAttributes(record, *this);
            Install(record, presSet.get());
            break;
        case PointElement::ShapeProperties:
            properties = std::make_unique<ShapeProperties>(model.context());
            Install(record, properties.get());
            break;
        case PointElement::Text:
            text = std::make_unique<TextBody>(model.context());
            Install(record, text.get());
            break;
    }
    return 1;
}

// The constructor and destructor are defined here because the header only forward-declares the
// shape and connector definitions the group owns through unique_ptr, and destroying those needs
// the complete types.
DiagramPresGroup::DiagramPresGroup() = default;
DiagramPresGroup::~DiagramPresGroup() = default;

// An empty group gives 0, as does a first point without a set. A set that lacks presStyleCnt gives
// its default of -1, so callers can meet a negative count.
int32_t DiagramPresGroup::count() const {
    const DiagramPresPoint* first = point(0);
    return first && first->set() ? first->set()->presStyleCnt : 0;
}

DiagramDataModel::DiagramDataModel(DrawingContext context) : context_(context) {}
DiagramDataModel::~DiagramDataModel() = default;

// The state tells list entries from structure: children of ptLst arrive as Points and children of
// cxnLst as Connections. Anything else is looked up by local name, and unknown elements are
// skipped with their content.
int DiagramDataModel::start(SaxElementRecord& record) {
    switch (static_cast<DataState>(record.state)) {
        case DataState::Points:
            startPoint(record);
            return 1;
        case DataState::Connections:
            readConnection(record);
            // A connection is read from its attributes alone, so its children are passed over.
            record.skipContent();
            return 1;
        default:
            break;
    }
    const std::optional<ModelElement> element = kModelElements.lookup(record.localName());
    if (!element) {
        record.skipContent();
        return 1;
    }
    switch (*element) {
        case ModelElement::DataModel:
            Install(record, this);
            break;
        case ModelElement::PointList:
            Install(record, this, DataState::Points);
            break;
        case ModelElement::ConnectionList:
            Install(record, this, DataState::Connections);
            break;
        case ModelElement::Background:
            // The object is made once and reused, so properties read from "bg" are not discarded
            // when "whole" follows, or the other way round.
            if (!background) background = std::make_unique<ShapeProperties>(context_);
            Install(record, background.get());
            break;
    }
    return 1;
}

void DiagramDataModel::startPoint(SaxElementRecord& record) {
    const char* modelId = record.attribute("modelId");
    // Without a modelId no point is created, and the element's content is skipped.
    if (!modelId) {
        record.skipContent();
        return;
    }
    const char* typeName = record.attribute("type");
    const DiagramPointType type = ParseDiagramPointKind(typeName ? typeName : "");
    DiagramPoint* point;
    if (type == DiagramPointType::Pres) {
        presPoints.push_back(std::make_unique<DiagramPresPoint>(*this, modelId));
        point = presPoints.back().get();
        // The key is a view of the point's own modelId, so that string must not change while the
        // index is in use. The point is held by unique_ptr and stays put when the vector grows.
        // With a duplicate id, emplace keeps the first point in the index, while the later one is
        // still stored in presPoints.
        presPointIndex_.emplace(point->modelId, presPoints.back().get());
    } else {
        points.push_back(std::make_unique<DiagramPoint>(*this, type, modelId));
        point = points.back().get();
        pointIndex_.emplace(point->modelId, point);
    }
    Install(record, point);
}

// Links a data point to a presentation point. Connections whose destination is not a presentation
// point already read are ignored, which includes those between two data points.
void DiagramDataModel::readConnection(const SaxElementRecord& record) {
    constexpr SaxAttributeField<Connection> kFields[] = {
        {"type", [](Connection& c, const char* v) { c.type = v; }},
        {"srcId", [](Connection& c, const char* v) { c.srcId = v; }},
        {"destId", [](Connection& c, const char* v) { c.destId = v; }},
        {"destOrd", [](Connection& c, const char* v) { c.destOrd = StrToInt(v); }},
    };
    Connection connection;
    ReadAttributes(record, kFields, connection);
    if (!connection.srcId || !connection.destId) return;
    DiagramPresPoint* destination = findPresPoint(connection.destId);
    if (!destination) return;
    const DiagramConnectionType type = ParseDiagramConnectionType(connection.type ? connection.type : "");
    DiagramPoint* source = findPoint(connection.srcId);
    if (!source) {
        // findPoint knows data points only, so a srcId naming a presentation point ends up here. A
        // destination that already has a presOf association is not marked.
        if (type == DiagramConnectionType::PresParOf && !(destination->flags & DiagramPointFlag::PresOf))
            destination->flags |= DiagramPointFlag::PresParOf;
        return;
    }
    if (type != DiagramConnectionType::PresOf) return;
    // A point without a presentation set still keeps its association.
    if (!destination->presSet) destination->presSet = std::make_unique<DiagramPresSet>(*this);
    // A reference to the pointer in the set, so the assignments below change the stored
    // association.
    DiagramPoint*& associated = destination->presSet->associatedPoint;
    if (!associated || associated == source) {
        // presAssocID usually names the same point that the presOf connection comes from: the
        // point is then associated through presOf, and its text must not be merged with itself.
        associated = source;
        destination->flags |= DiagramPointFlag::PresOf;
    } else if (connection.destOrd == 0) {
        AppendParagraphs(*associated, *source);
        associated = source;
    } else {
        AppendParagraphs(*source, *associated);
    }
}

DiagramPoint* DiagramDataModel::findPoint(std::string_view modelId) const {
    const auto found = pointIndex_.find(modelId);
    return found == pointIndex_.end() ? nullptr : found->second;
}

DiagramPresPoint* DiagramDataModel::findPresPoint(std::string_view modelId) const {
    const auto found = presPointIndex_.find(modelId);
    return found == presPointIndex_.end() ? nullptr : found->second;
}

void DiagramDataModel::addToGroup(int32_t nameId, DiagramPresPoint& point) {
    // A negative id comes from a full name list; the point then stays in presPoints without a
    // group.
    if (nameId < 0) return;
    // Fills the gap up to nameId so that a group's index equals its name id. With no groups yet,
    // id 2 creates three, and groups 0 and 1 stay empty until points with those names arrive.
    while (groupCount() <= nameId)
        groups.push_back(std::make_unique<DiagramPresGroup>());
    // The group only borrows the point, which presPoints owns.
    groups[nameId]->points.push_back(&point);
}

DiagramPresGroup* DiagramDataModel::group(int32_t nameId) const {
    // An interned name can still yield null here, since groups are created when a presentation
    // point is added, not when the name is interned.
    return nameId >= 0 && nameId < groupCount() ? groups[nameId].get() : nullptr;
}

int32_t DiagramDataModel::groupIndex(const DiagramPresGroup* group) const {
    // Compares addresses, not contents, so the result is also the name id of the group.
    for (int32_t i = 0; i < groupCount(); ++i)
        if (groups[i].get() == group) return i;
    return -1;
}

void DiagramDataModel::setFrameFromEmu(int64_t x, int64_t y, int64_t cx, int64_t cy) {
    // Each value is rounded on its own, so the converted right edge can differ by a twip from x
    // and cx added before conversion.
    frame = {EmuToTwips(x), EmuToTwips(y), EmuToTwips(cx), EmuToTwips(cy)};
}

}  // namespace kx
