// Shapes (a shape type with its property records, drawn through the preset-shape geometry) and
// shape groups (shapes drawn together, each at its own page coordinates).
#pragma once

#include <cstdint>
#include <memory>

#include "pageobj/model/page_object.h"
#include "pageobj/model/shape_property_record.h"

namespace kx {

class PresetShapeGeometry;

inline constexpr uint16_t kNoShapeType = 65535;
inline constexpr uint16_t kPageBackgroundShape = 401;

class PageShape : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::Shape; }
    PageShape();
    ~PageShape() override;

    // Appends a record of the kind with its defaults; null for a kind above 23.
    ShapePropertyRecord* AddProperty(uint16_t kind);
    void SetReflowRect(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The shape's geometry, made on the first call from the type and the records (null for a type
    // that has none); with `build`, its outline is built too.
    PresetShapeGeometry* BuildGeometry(bool reflow, bool build);
    PresetShapeGeometry* Geometry() const { return geometry_.get(); }
    // Follows a new reflow placement.
    void RefreshGeometry();

    uint16_t type = kNoShapeType;
    Vector<std::unique_ptr<ShapePropertyRecord>> properties;
    uint8_t drawingMLSource = 0;    // copied into the geometry
    uint8_t keepBoxOnRotation = 0;  // copied into the geometry
    int16_t hyperlink = kNoIndex;

  private:
    struct GeometryDeleter {
        void operator()(PresetShapeGeometry* geometry) const;
    };
    std::unique_ptr<PresetShapeGeometry, GeometryDeleter> geometry_;
};

class PageShapeGroup : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::ShapeGroup; }
    PageShapeGroup() : PageObject(ObjectKind::ShapeGroup) {}

    uint16_t groupWord1 = 0, groupWord2 = 0;
    Vector<std::unique_ptr<PageShape>> children;  // drawing order
};

}  // namespace kx
