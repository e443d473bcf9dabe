// The OfficeArt shape records of a slide's drawing: each shape container's FSP, properties (with
// what it inherits from its master shape), anchors, group box, text box and client data, and the
// custom geometry that its properties describe.
//
// The walk hands each shape to a ShapeVisitor while the shape's property table is lent to it, so
// that the slide model can convert the shape without the reader knowing the model. Groups nest at
// most kMaxShapeGroupDepth deep; deeper groups are left out.
#pragma once

#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "present/ppt/record.h"
#include "present/ppt/shape_property_table.h"
#include "shapes/geometry_records.h"
#include "shapes/shape_properties.h"

namespace kx {

class PptPresentation;
struct SlideEntry;

inline constexpr uint16_t kNoShapeType = 4095;
inline constexpr int kMaxShapeGroupDepth = 32;

// A shape's box in twips.
struct AnchorBox {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

struct ShapeRecord {
    PptRecordHeader container = {};
    int depth = 0;  // 0 for the drawing's top level
    uint32_t shapeId = 0;
    uint32_t flags = 0;  // FspFlag
    uint16_t type = kNoShapeType;
    bool hasFsp = false;
    bool hasFopt = false;
    std::optional<AnchorBox> clientAnchor = {};
    std::optional<AnchorBox> childAnchor = {};
    std::optional<BoxRect> groupBox = {};  // a group's own shape: the FSPGR coordinate space
    std::optional<PptRecordHeader> clientTextbox = {};
    std::optional<PptRecordHeader> clientData = {};
    // The 16.16 rotation property; 0 when unset.
    int32_t rotation = 0;

    bool has(FspFlag flag) const { return (flags & static_cast<uint32_t>(flag)) != 0; }
    // A shape the slide model draws: an FSP with a type, not a group's own shape.
    bool isDrawable() const { return hasFsp && type != kNoShapeType && !has(FspFlag::Group); }
};

// What a walk over shape containers reports. The properties are valid during the call only.
class ShapeVisitor {
  public:
    virtual ~ShapeVisitor() = default;
    // A group container begins; `groupShape` is its own (first) shape container. False skips it.
    virtual bool enterGroup(const ShapeRecord& groupShape, const ShapePropertyTable& properties) = 0;
    virtual void leaveGroup() = 0;
    virtual void visitShape(const ShapeRecord& shape, const ShapePropertyTable& properties) = 0;
};

// Reads the shape or group container at `container`, at nesting `depth`, into `visitor`. False when
// the container is neither, or when groups nest past the limit (what lies deeper is left out).
bool ParseShapeContainer(PptPresentation& deck, const PptRecordHeader& container, int depth,
                         ShapeVisitor& visitor);

// Reads one shape container's records without visiting: the FSP, anchors, text box, client data,
// and its properties into `properties` (with what it inherits from its master shape).
ShapeRecord ReadShapeRecord(const PptPresentation& deck, const PptRecordHeader& container,
                            ShapePropertyTable& properties);

// The shape container of `shapeId` in the drawing that the deck's id clusters assign it to.
std::optional<PptRecordHeader> FindMasterShape(const PptPresentation& deck, uint32_t shapeId);

// The custom geometry that a shape's properties describe, in the shapes layer's records.
struct PptCustomGeometry {
    std::optional<BoxRect> box = {};
    Vector<GuideFormula> guides = {};
    Vector<PathVertex> vertices = {};
    Vector<PathSegment> segments = {};
    std::optional<int32_t> stretchX = {};
    std::optional<int32_t> stretchY = {};
    // Adjust values 1-10 whose handles say they are 16.16 fixed point.
    uint16_t fixedPointAdjusts = 0;
};
PptCustomGeometry ReadCustomGeometry(std::span<const uint8_t> stream, const ShapePropertyTable& properties,
                                     uint16_t shapeType);

}  // namespace kx
