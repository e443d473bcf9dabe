// The layout definition of a diagram, read against its data model.
//
// Reading is not a neutral copy of the XML tree. A layout node is kept only when some
// presentation point carries its name, and it is bound to that name's group; "choose", "if" and
// "else" are decided while reading, and the children of a branch that applies are read into the
// enclosing node as if they stood there; "forEach" does not iterate: its children are read into
// the enclosing node and only its axis is remembered. A branch that applies to one presentation
// point (a position test) routes its shapes and constraints to that point.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/diagram/diagram_data_model.h"

namespace kx {

class DiagramLayoutNode;

// The axis of a "presOf", "forEach" or "if".
struct DiagramAxisSpec {
    DiagramAxis axis = DiagramAxis::None;
    int32_t cnt = 0;
    uint8_t hideLastTrans = 0;
    DiagramPointType ptType = DiagramPointType::Node;
    int32_t st = 0;
    int32_t step = 0;

    // Reads the axis attributes of an element; returns true for an attribute it took.
    bool readAttribute(std::string_view name, const char* value);
};

// The parameters of an algorithm, by the engine's ids.
enum class DiagramParam : uint8_t {
    AlignTx = 1,
    Ar = 2,
    AutoTxRot = 3,
    BegPts = 4,
    BegSty = 5,
    EndPts = 6,
    EndSty = 7,
    ChAlign = 8,
    SecLinDir = 9,
    ConnRout = 10,
    ContDir = 11,
    CtrShpMap = 12,
    Dim = 13,
    DstNode = 14,
    Fallback = 15,
    FlowDir = 16,
    GrDir = 17,
    HierAlign = 18,
    HorzAlign = 19,
    LinDir = 20,
    LnSpAfChP = 21,
    LnSpAfParP = 22,
    LnSpCh = 23,
    LnSpPar = 24,
    NodeHorzAlign = 25,
    NodeVertAlign = 26,
    Off = 27,
    ParTxLTRAlign = 28,
    ParTxRTLAlign = 29,
    PyraAcctBkgdNode = 30,
    PyraAcctPos = 31,
    PyraAcctTxMar = 32,
    PyraAcctTxNode = 33,
    PyraLvlNode = 34,
    RotPath = 35,
    RtShortDist = 36,
    SecChAlign = 37,
    ChDir = 38,
    ShpTxLTRAlignCh = 39,
    ShpTxRTLAlignCh = 40,
    SpanAng = 41,
    SrcNode = 42,
    StAng = 43,
    StBulletLvl = 44,
    StElem = 45,
    TxAnchorHorz = 46,
    TxAnchorHorzCh = 47,
    TxAnchorVert = 48,
    TxAnchorVertCh = 49,
    TxBlDir = 50,
    TxDir = 51,
    VertAlign = 52,
};

// Values of linDir, the flow direction that connectors also take.
enum class DiagramDirection : uint8_t { None = 0, FromBottom = 1, FromLeft = 2, FromRight = 3, FromTop = 4 };

// Anchor points of begPts and endPts, a bit each.
namespace DiagramAnchor {
inline constexpr int32_t Auto = 0, BottomCentre = 1, BottomLeft = 2, BottomRight = 4, Centre = 8,
                         MidLeft = 16, MidRight = 32, Radial = 64, TopCentre = 128, TopLeft = 256,
                         TopRight = 512;
}

enum class DiagramParamKind : uint8_t { Enumeration = 0, Integer = 1, Double = 2, String = 3 };

struct DiagramParamEntry {
    DiagramParam id;
    DiagramParamKind kind;
    int32_t value;  // the code or integer; the index into the double or string list
};

class DiagramAlgorithm : public SaxHandler {
  public:
    explicit DiagramAlgorithm(DiagramAlgorithmType type) : type(type) {}
    int start(SaxElementRecord& record) override;

    const DiagramParamEntry* find(DiagramParam id) const;
    // The integer or code of a parameter, or `fallback` when it is not given.
    int32_t value(DiagramParam id, int32_t fallback) const;
    std::optional<double> doubleValue(DiagramParam id) const;
    std::string_view stringValue(DiagramParam id) const;

    DiagramAlgorithmType type;
    Vector<DiagramParamEntry> params;
    Vector<double> doubles;
    Vector<OpcString> strings;
};

// A "shape" of a layout node; the groups own them.
struct DiagramShapeDef : public SaxHandler {
    int start(SaxElementRecord& record) override;

    OpcString blip;
    uint8_t blipPhldr = 0, hideGeom = 0, lkTxEntry = 0;
    double rot = 0.0;
    int32_t shapeType = -1;
    int32_t zOrderOff = 0;
    Vector<int32_t> adjustValues;
};

namespace DiagramConstraintFlag {
inline constexpr uint16_t Infinite = 1 << 0;     // the value was "INF"
inline constexpr uint16_t Thousandths = 1 << 1;  // the factor was given in thousandths
}  // namespace DiagramConstraintFlag

// Name ids of constraints and rules: a name that the data model does not know, and none given.
inline constexpr int16_t kDiagramUnknownName = -1;
inline constexpr int16_t kDiagramNoName = -2;

struct DiagramConstraint {
    uint16_t flags = 0;
    double fact = 1.0;
    DiagramFor forWhom = DiagramFor::Child;
    int16_t forName = kDiagramNoName;
    DiagramPointType ptType = DiagramPointType::None;
    DiagramFor refFor = DiagramFor::Child;
    int16_t refForName = -1;
    DiagramPointType refPtType = DiagramPointType::Node;
    DiagramConstraintType refType = DiagramConstraintType::None;
    DiagramConstraintType type = DiagramConstraintType::None;
    double val = 0.0;
    DiagramOperator op = DiagramOperator::None;

    bool hasOperator() const { return op != DiagramOperator::None; }
    // Equal in everything but the operator.
    bool sameAs(const DiagramConstraint& other) const;
};

struct DiagramRule {
    double fact = 0.0;
    DiagramFor forWhom = DiagramFor::Child;
    int16_t forName = kDiagramNoName;
    double max = 0.0;
    DiagramPointType ptType = DiagramPointType::None;
    DiagramConstraintType type = DiagramConstraintType::None;
    double val = 0.0;
};

class DiagramChooseReader;
class DiagramForEachReader;

// Reads the content of a node, a forEach, an applying if or an else into one layout node.
class DiagramNodeContentReader : public SaxHandler {
  public:
    explicit DiagramNodeContentReader(DiagramLayoutNode& node);
    ~DiagramNodeContentReader() override;
    int start(SaxElementRecord& record) override;

    DiagramLayoutNode& node;
    std::unique_ptr<DiagramChooseReader> choose;
    std::unique_ptr<DiagramForEachReader> forEach;

  private:
    void readShape(SaxElementRecord& record);
    void readConstraint(const SaxElementRecord& record);
    void readRule(const SaxElementRecord& record);
    void startForEach(SaxElementRecord& record);
    void startChoose(SaxElementRecord& record);
};

class DiagramForEachReader : public DiagramNodeContentReader {
  public:
    using DiagramNodeContentReader::DiagramNodeContentReader;
    DiagramAxisSpec axis;
    OpcString ref;
};

// One "if": its test, and the reader of its content when it applies.
class DiagramCondition : public DiagramNodeContentReader {
  public:
    using DiagramNodeContentReader::DiagramNodeContentReader;

    // Reads the if's attributes, after clearing what an earlier if left.
    void read(const SaxElementRecord& record);
    // True when the branch applies; may set `taken` and the node's current point.
    bool evaluate(uint8_t& taken);
    bool evalOnNode(const DiagramLayoutNode& on, uint8_t& exact) const;
    bool evalOnGroup(const DiagramPresGroup& on, uint8_t& exact) const;
    bool evalOnChildren(uint8_t& taken);
    int32_t collectChildGroups(Vector<int16_t>& ids, DiagramPointType filter) const;
    bool countInGroups(int32_t firstGroup, DiagramPointType filter) const;

    DiagramAxisSpec axis;
    DiagramConditionArg arg = DiagramConditionArg::None;
    DiagramConditionFunc func = DiagramConditionFunc::Var;
    DiagramOperator op = DiagramOperator::Equ;
    int32_t val = 0;

  private:
    // The value of a count, pos or revPos test on a group, with its exactness.
    int32_t positionValue(int32_t count, uint8_t& exact) const;
    DiagramPointType childFilter() const;
};

class DiagramChooseReader : public SaxHandler {
  public:
    explicit DiagramChooseReader(DiagramLayoutNode& node) : node(node) {}
    ~DiagramChooseReader() override;
    int start(SaxElementRecord& record) override;
    // The end of an applying if or an else: the content after it is for every point again.
    int end(SaxElementRecord& record) override;

    DiagramLayoutNode& node;
    std::unique_ptr<DiagramCondition> condition;
    std::unique_ptr<DiagramNodeContentReader> elseReader;
    uint8_t taken = 0;
};

class DiagramLayoutNode : public SaxHandler {
  public:
    DiagramLayoutNode(DiagramDataModel& model, DiagramLayoutNode* parent);
    ~DiagramLayoutNode() override;
    int start(SaxElementRecord& record) override;

    DiagramAlgorithmType algorithmType() const {
        return algorithm ? algorithm->type : DiagramAlgorithmType::None;
    }
    // The constraint list that content read now goes to, made on need; null when the content
    // is routed to a point outside the group.
    Vector<DiagramConstraint>* constraintListForCurrentPoint();

    // Layout support; see diagram_support.h.
    DiagramLayoutNode* findByName(int32_t nameId);
    DiagramConstraintType primaryDimension() const;
    bool recordChildOrder(int32_t nameId);
    void buildChildOrder();
    Vector<int16_t> childPointIndices(const Vector<int16_t>& order, bool backwards) const;
    void offsetChildren(int32_t dx, int32_t dy);
    void alignChildrenX(int32_t mode, const Vector<int16_t>* indices);
    void alignChildrenY(int32_t mode, const Vector<int16_t>* indices);
    void fitWidthToChildren(int32_t mode);
    void fitHeightToChildren(int32_t mode);
    void centerChildrenX();

    DiagramDataModel& model;
    DiagramPresGroup* group = nullptr;
    std::unique_ptr<DiagramAlgorithm> algorithm;
    // List 0 is general; list k holds the constraints of the point whose constraint-list index is k.
    Vector<Vector<DiagramConstraint>> constraintLists;
    Vector<std::unique_ptr<DiagramLayoutNode>> children;
    std::optional<DiagramAxisSpec> presOf;
    Vector<DiagramRule> rules;
    std::unique_ptr<DiagramNodeContentReader> content;
    int16_t nameId = -1;
    uint8_t chOrder = 0;
    OpcString styleLbl;
    DiagramVarList variables;
    DiagramLayoutNode* parent;
    // While reading: -1 when the content applies to every point of the group, else the index of
    // the one point it applies to.
    int16_t currentPoint = -1;

    // Working state of the layout engine.
    std::unique_ptr<DiagramSizeRequest> sizeRequest;
    // One list per point of the group: indices into `children`, in the order in which the
    // children's points follow that point in the data model.
    Vector<Vector<int16_t>> childOrders;
    int16_t cursor = 0;  // the group point being laid out
    std::optional<double> aspectFactor;
    std::optional<DiagramSize> savedSize;
};

// Makes a node from a "layoutNode" element, or null (and the element skipped) when no
// presentation point carries its name.
std::unique_ptr<DiagramLayoutNode> ReadLayoutNode(SaxElementRecord& record, DiagramDataModel& model,
                                                  DiagramLayoutNode* parent);

struct DiagramCategoryEntry {
    int16_t code;
    uint16_t pri;
};

class DiagramLayoutDef : public SaxHandler {
  public:
    explicit DiagramLayoutDef(DiagramDataModel& model) : model(model) {}
    ~DiagramLayoutDef() override;
    int start(SaxElementRecord& record) override;

    // code + pri / 1000 of the first category entry with that code; 0 when there is none.
    uint16_t layoutCode(uint16_t category) const;

    DiagramDataModel& model;
    std::unique_ptr<DiagramLayoutNode> root;
    Vector<DiagramCategoryEntry> categories;
};

}  // namespace kx
