/*
 * Makes a shape's geometry on demand and keeps it in geometry_ for later calls. The type code
 * selects the geometry class; the frame, the property records and the two flags are then handed
 * over, and the outline is built if asked for. Once the geometry exists, a new reflow placement
 * reaches it through SetReflowRect and RefreshGeometry, which update it in place.
 */
#include "pageobj/model/shape_objects.h"

#include "shapes/preset_shape_geometry.h"

namespace kx {

namespace {

enum class GeometryChoice { None, Preset, TextEffect };

struct TypeRange {
    int32_t first, last;
};
constexpr TypeRange kTextEffectTypes{136, 175};
constexpr TypeRange kPresetTypes[] = {{0, 135},   {176, 202}, {206, 206}, {210, 212},
                                      {300, 327}, {331, 337}, {401, 402}};

// Both ends of a range belong to it. A type in no range, such as 203 or -1, gets None.
GeometryChoice ChooseGeometry(int32_t type) {
    if (type >= kTextEffectTypes.first && type <= kTextEffectTypes.last) return GeometryChoice::TextEffect;
    for (const TypeRange& range : kPresetTypes)
        if (type >= range.first && type <= range.last) return GeometryChoice::Preset;
    return GeometryChoice::None;
}

}  // namespace

void PageShape::GeometryDeleter::operator()(PresetShapeGeometry* geometry) const {
    delete geometry;
}

PageShape::PageShape() : PageObject(ObjectKind::Shape) {}
PageShape::~PageShape() = default;

// The pointer stays good while the list grows, because the list holds owning pointers and not the
// records themselves.
ShapePropertyRecord* PageShape::AddProperty(uint16_t kind) {
    auto record = MakeShapeProperty(kind);
    if (!record) return nullptr;
    properties.push_back(std::move(record));
    return properties.back().get();
}

void PageShape::SetReflowRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    // This goes first because RefreshGeometry reads reflowRect_.
    PageObject::SetReflowRect(x, y, width, height);
    RefreshGeometry();
}

PresetShapeGeometry* PageShape::BuildGeometry(bool reflow, bool build) {
    // A geometry already made is returned as it is: both arguments, and any change to the type or
    // the records since, have no effect.
    if (geometry_) return geometry_.get();
    // The type is read as a signed 16-bit code: 65535 (no type) is -1.
    const int32_t signedType = static_cast<int16_t>(type);
    switch (ChooseGeometry(signedType)) {
        case GeometryChoice::None:
            return nullptr;
        case GeometryChoice::Preset:
            geometry_.reset(new PresetShapeGeometry(signedType));
            break;
        case GeometryChoice::TextEffect:
            geometry_.reset(new TextEffectGeometry(signedType));
            break;
    }
    const ObjectBounds place = Placement(reflow);
    geometry_->SetFrame(place.left, place.top, place.width, place.height);
    const bool shifted = reflow && reflowRect_;
    // The shift leads from the reflow placement back to the page: bounds.left 1000 and a reflow
    // left of 200 give 800.
    const int32_t dx = shifted ? bounds.left - reflowRect_->left : 0;
    const int32_t dy = shifted ? bounds.top - reflowRect_->top : 0;
    for (const auto& record : properties)
        geometry_->SetProperty(ToGeometryProperty(*record), dx, dy);
    geometry_->drawingMLSource = drawingMLSource != 0;
    geometry_->keepBoxOnRotation = keepBoxOnRotation != 0;
    if (build) geometry_->Build();
    return geometry_.get();
}

void PageShape::RefreshGeometry() {
    if (!geometry_ || !reflowRect_) return;
    const ObjectBounds& place = *reflowRect_;
    geometry_->SetFrame(place.left, place.top, place.width, place.height);
    for (const auto& record : properties) {
        // Path points are in page coordinates, so their shift changes with the placement. The
        // first such record is applied again and the others are left alone.
        if (record->kind != ShapePropertyKind::PathPoints) continue;
        geometry_->SetProperty(ToGeometryProperty(*record), bounds.left - place.left, bounds.top - place.top);
        break;
    }
    geometry_->Build();
}

}  // namespace kx
