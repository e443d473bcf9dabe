// Makes the word-processing shape for a shape type (or an alternative code), with its outline and
// text rectangle built for the frame it belongs to.
#pragma once

#include <cstdint>
#include <memory>

#include "base/geometry.h"
#include "wordproc/model/shape_base.h"

namespace kx {

// A shape of the type's class for the frame rectangle (twips; only its proportions matter), flipped
// as asked. Alternative codes 10216..10339 stand for their types; a larger code gives null, and
// every other value a shape (types without an outline of their own are the plain shape, type -1).
std::unique_ptr<ShapeBase> ShapeFactory(int32_t code, const Rect& frame, uint8_t flipV, uint8_t flipH);

}  // namespace kx
