// The data model of a diagram: the points its authoring application saved, and the presentation
// points grouped by presentation name.
//
// The engine never rebuilds a diagram from its abstract tree. It keeps the presentation points
// ("pres") as saved, groups them by their presentation name, and later binds one layout node to
// each group; a presentation point is drawn with the text of the data point it is associated
// with. Every object here is the element handler of the element it was made from. The layout
// engine writes positions, sizes, rotations and flags into the presentation points and groups.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "base/allocator.h"
#include "ooxml/diagram/diagram_codes.h"
#include "ooxml/diagram/diagram_values.h"
#include "ooxml/drawingml/shape_tree.h"

namespace kx {

class DiagramDataModel;
class DiagramLayoutNode;
struct DiagramConnectorDef;
struct DiagramConstraint;
struct DiagramShapeDef;

// The text settings a text node chose for its group: what the output writes into every point's text.
struct DiagramTextSettings {
    uint16_t fontSize = 0;                                                     // whole points
    int32_t leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;  // twips
};

// What the text flags of a group say is set.
namespace DiagramTextFlag {
inline constexpr uint32_t Anchors = 0x2, Settings = 0x4, ParagraphAlign = 0x80, CounterRotation = 0x400,
                          Bullet = 0x800;
}

using DiagramNameList = Vector<OpcString>;

// Name and label ids are 16-bit: a part that names more is refused its further names.
inline constexpr size_t kMaxDiagramNames = INT16_MAX;

// The index of `name` in the list, -1 when it is absent.
int16_t FindNameIndex(const DiagramNameList& names, std::string_view name);
// The index of `name`, appending a copy when it is absent; -1 when the list is full.
int16_t InternName(DiagramNameList& names, std::string_view name);

// The layout variables of a presentation set ("presLayoutVars") or a layout node ("varLst").
struct DiagramVarList {
    int32_t bulletEnabled = 0;
    int32_t chMax = 0;
    int32_t chPref = 0;
    uint8_t dir = 0;  // 1: "rev"
    DiagramHierBranch hierBranch = DiagramHierBranch::None;
    uint8_t resizeHandles = 0;  // 1: "rel"

    // One variable element: named by its local name, valued by its first attribute.
    void read(const SaxElementRecord& record);
};

class DiagramPoint;

// The "prSet" of a point.
class DiagramPresSet : public SaxHandler {
  public:
    explicit DiagramPresSet(DiagramDataModel& model);
    int start(SaxElementRecord& record) override;
    // Reads the element's attributes; `point` is the point that holds the set.
    void readAttributes(const SaxElementRecord& record, DiagramPoint& point);

    DiagramDataModel& model;
    std::unique_ptr<StyleMatrixRefs> style;
    int32_t custAng = 0;
    uint8_t custFlipHor = 0, custFlipVert = 0;
    int32_t custScaleX = 0, custScaleY = 0, custSzX = 0, custSzY = 0;
    uint8_t phldr = 0;
    OpcString phldrT;
    DiagramPoint* associatedPoint = nullptr;  // borrowed: a data point of the model
    int32_t nameId = -1;
    int32_t presStyleCnt = -1;
    int32_t presStyleIdx = 0;
    int32_t styleLabelId = -1;
    DiagramVarList layoutVars;
};

class DiagramPoint : public SaxHandler {
  public:
    DiagramPoint(DiagramDataModel& model, DiagramPointType type, std::string_view modelId);
    ~DiagramPoint() override;
    int start(SaxElementRecord& record) override;
    bool isPresentation() const { return type == DiagramPointType::Pres; }

    DiagramDataModel& model;
    std::unique_ptr<DiagramPresSet> presSet;
    std::unique_ptr<TextBody> text;
    std::unique_ptr<ShapeProperties> properties;
    OpcString modelId;
    DiagramPointType type;
};

namespace DiagramPointFlag {
inline constexpr uint16_t RotationGiven = 0x1;
inline constexpr uint16_t FlipH = 0x8;
inline constexpr uint16_t FlipV = 0x10;
inline constexpr uint16_t AfterFirstShape = 0x20;  // drawn right after the diagram's first shape
inline constexpr uint16_t NoFill = 0x40;
inline constexpr uint16_t PresOf = 0x100;     // associated with a data point through presOf
inline constexpr uint16_t PresParOf = 0x200;  // only ever the end of a presParOf connection
}  // namespace DiagramPointFlag

// A point of type "pres"; the layout engine places it.
class DiagramPresPoint : public DiagramPoint {
  public:
    DiagramPresPoint(DiagramDataModel& model, std::string_view modelId)
        : DiagramPoint(model, DiagramPointType::Pres, modelId) {}

    // Gives the point a size of its own, made once and rewritten afterwards.
    void setOwnSize(DiagramSize size) { ownSize = size; }
    const DiagramPresSet* set() const { return presSet.get(); }
    DiagramPoint* associatedPoint() const { return presSet ? presSet->associatedPoint : nullptr; }

    int32_t x = 0, y = 0;
    std::optional<DiagramSize> ownSize;  // only when it differs from the group's size
    int32_t rotation = 0;
    uint16_t flags = 0;
    uint16_t shapeIndex = 0;           // into the group's shape definitions; 0 is the default
    uint16_t constraintListIndex = 0;  // into its layout node's constraint lists; 0 is the general list
};

// The presentation points of one presentation name, bound to the layout node of that name.
class DiagramPresGroup : public HeapObject {
  public:
    DiagramPresGroup();
    ~DiagramPresGroup();
    DiagramPresGroup(const DiagramPresGroup&) = delete;
    DiagramPresGroup& operator=(const DiagramPresGroup&) = delete;

    int32_t pointCount() const { return static_cast<int32_t>(points.size()); }
    DiagramPresPoint* point(int32_t i) const { return i >= 0 && i < pointCount() ? points[i] : nullptr; }
    DiagramPresPoint* currentPoint() const { return point(current); }
    bool hasPlacedPoint() const { return current >= 0; }
    // The presStyleCnt of the first point's presentation set (0 without one).
    int32_t count() const;

    // Layout support; see diagram_support.h for what each one promises.
    void placeNext(const DiagramRect& rect);
    std::optional<DiagramSize> pointSize(int32_t i) const;
    std::optional<DiagramPosition> pointPosition(int32_t i) const;
    void setCurrentFlags(uint16_t bits);
    void setCurrentRotation(int32_t degrees);
    void setCurrentFlip(bool on);
    DiagramPointType assocPointType() const;
    int32_t assocParagraphCount() const;
    DiagramShapeDef* shapeDefOf(const DiagramPresPoint& p) const;
    DiagramShapeDef* shapeDefAt(int32_t i) const;
    int32_t currentShapeRotation() const;
    void addShapeDef(int32_t pointIndex, std::unique_ptr<DiagramShapeDef> shape);
    void addConstraintValue(int32_t k, DiagramConstraintType type, DiagramValueKind kind, uint16_t reference,
                            double value);
    void appendConstraintValue(int32_t k, const DiagramConstraintValue& value);

    DiagramLayoutNode* layoutNode = nullptr;
    Vector<DiagramPresPoint*> points;  // borrowed from the model, in document order
    // Element 0 is the default shape of every point (it may be null).
    Vector<std::unique_ptr<DiagramShapeDef>> shapeDefs;
    // List 0 applies to every point; list k to points whose constraint-list index is k.
    Vector<Vector<DiagramConstraintValue>> constraintValues;
    Vector<const DiagramConstraint*> inequalities;  // borrowed from the layout nodes
    DiagramRect rect;                               // its size is the points' default size
    int32_t current = -1;                           // the last placed point, -1 before the first
    int32_t dx = 0, dy = 0;                         // added to every placed position

    // Working state of the layout engine.
    std::unique_ptr<DiagramConnectorDef> connector;
    uint32_t textFlags = 0;
    uint8_t verticalAnchor = 0;
    int8_t horizontalCentring = -1;
    uint8_t paragraphAlign = 0;
    int32_t textCounterRotation = 0;
    std::unique_ptr<DiagramTextSettings> textSettings;
    int32_t bulletLevel = 0;
    std::unique_ptr<BulletProps> bullet;  // the bullet every paragraph of the group's text takes
};

class DiagramDataModel : public SaxHandler {
  public:
    explicit DiagramDataModel(DrawingContext context);
    ~DiagramDataModel() override;
    int start(SaxElementRecord& record) override;

    DiagramPoint* findPoint(std::string_view modelId) const;
    DiagramPresPoint* findPresPoint(std::string_view modelId) const;
    int16_t internPresName(std::string_view name) { return InternName(presNames, name); }
    int16_t internStyleLabel(std::string_view name) { return InternName(styleLabels, name); }
    void addToGroup(int32_t nameId, DiagramPresPoint& point);
    DiagramPresGroup* group(int32_t nameId) const;
    int32_t groupIndex(const DiagramPresGroup* group) const;
    int32_t groupCount() const { return static_cast<int32_t>(groups.size()); }
    // Sets the frame rectangle from the graphic frame's offset and extent in EMU.
    void setFrameFromEmu(int64_t x, int64_t y, int64_t cx, int64_t cy);

    DrawingContext context() const { return context_; }

    uint16_t category = 0;  // the hundreds of a layout code; 0 when no loCatId was given
    OpcString csCatId, qsCatId;
    DiagramRect frame;      // twips
    uint8_t zOrderOff = 0;  // some shape definition of the layout moves its shape in z order
    std::unique_ptr<ShapeProperties> background;  // both "bg" and "whole"
    Vector<std::unique_ptr<DiagramPoint>> points;
    DiagramNameList styleLabels;  // the index is the label id
    DiagramNameList presNames;    // the index is the name id
    Vector<std::unique_ptr<DiagramPresPoint>> presPoints;
    Vector<std::unique_ptr<DiagramPresGroup>> groups;  // the group of name id k is element k

  private:
    void startPoint(SaxElementRecord& record);
    void readConnection(const SaxElementRecord& record);

    // The points by modelId, first of each id, so that connections are found in constant time.
    template <class Point>
    using PointIndex = std::unordered_map<std::string_view, Point*, std::hash<std::string_view>,
                                          std::equal_to<std::string_view>,
                                          HeapAllocator<std::pair<const std::string_view, Point*>>>;
    DrawingContext context_;
    PointIndex<DiagramPoint> pointIndex_;
    PointIndex<DiagramPresPoint> presPointIndex_;
};

// Appends every element of `from` to `to` and empties `from`.
template <class T>
void MoveAllPointers(Vector<T>& from, Vector<T>& to) {
    if (&from == &to) return;
    for (T& element : from)
        to.push_back(std::move(element));
    from.clear();
}

}  // namespace kx
