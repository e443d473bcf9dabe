// Appending property records to a page shape by kind, typed.
#pragma once

#include <cstdint>

#include "pageobj/model/shape_objects.h"

namespace kx {

// The new record of the kind, or null when the shape takes no more.
template <ShapePropertyKind Kind>
auto* AddShapeRecord(PageShape& shape) {
    ShapePropertyRecord* r = shape.AddProperty(uint16_t(Kind));
    return r ? &r->As<Kind>() : nullptr;
}

// A record of one value.
template <ShapePropertyKind Kind, class V>
void AddShapeValue(PageShape& shape, V value) {
    if (auto* p = AddShapeRecord<Kind>(shape)) p->value = static_cast<decltype(p->value)>(value);
}

}  // namespace kx
