// Shape properties (spPr, grpSpPr): transform, geometry, fill, line and effects of one shape.
//
// Positions and sizes stay in EMU as read until the shape tree resolves group coordinates and
// converts every node to twips exactly once; -1 means "not given" throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/drawingml/effect.h"
#include "ooxml/drawingml/fill.h"
#include "ooxml/drawingml/line.h"
#include "ooxml/drawingml/shape_geometry.h"

namespace kx {

// The engine's shape type of a preset geometry name; 1 (rectangle) for an unknown name, -1 for a
// preset the engine does not draw.
int32_t LookupPresetShapeType(std::string_view name);

struct AdjustValue {
    uint32_t key;  // PackGuideName of its name
    int32_t value;
};

class ShapeProperties : public SaxHandler {
  public:
    explicit ShapeProperties(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;

    // Appends the adjust value of a gd element (name and fmla, taken by position).
    void addAdjustValue(const SaxElementRecord& record);
    // The preset of a prstGeom's name (a rectangle for an unknown one), without the adjust values of
    // any preset before it.
    void setPresetGeometry(std::string_view name);

    // Maps this shape's box from `group`'s child space into the group's space (EMU).
    void mapInto(const ShapeProperties& group);
    // Converts every given position and size from EMU to twips.
    void convertToTwips();
    // Turns the box a quarter about its centre: what a rotation near 90 or 270 degrees does to
    // the box that holds the shape.
    void swapExtents();
    bool isQuarterTurned() const;

    DrawingContext context() const { return context_; }

    int32_t cx = -1, cy = -1, x = -1, y = -1;
    int32_t childCx = -1, childCy = -1, childX = -1, childY = -1;
    int32_t rotation = 0;  // whole degrees, 0..359
    // A further turn of the geometry alone, about the box's centre, that a laid-out diagram gives
    // (its connectors and ring nodes along a path, shapes whose text stays upright); whole degrees.
    int32_t secondRotation = 0;
    int8_t flipH = -1, flipV = -1;
    bool noFill = false;  // the fill element read was noFill
    std::optional<int32_t> presetType;
    Vector<AdjustValue> adjustValues;
    std::unique_ptr<ShapeGeometry> customGeometry;
    std::unique_ptr<Fill> fill;
    std::unique_ptr<Line> line;
    std::unique_ptr<EffectContainer> effects;

  private:
    void readTransform(const SaxElementRecord& record);
    void readTransformChild(SaxElementRecord& record);

    DrawingContext context_;
};

}  // namespace kx
