// ShapeGraphic: the drawing object that the word-processing shapes derive from. It answers true to
// isShapeGraphic and keeps two rectangles that the shapes leave empty; it builds no geometry itself.
#pragma once

#include "base/geometry.h"
#include "wordproc/model/drawing_object.h"

namespace kx {

class ShapeGraphic : public DrawingObject {
  public:
    bool isShapeGraphic() const override { return true; }
    // An empty three-word record.
    WordTriple zeroRecord() const {
        WordTriple record;
        InitWordTriple(record, 0);
        return record;
    }

    Rect firstRect = kEmptyRect;
    Rect secondRect = kEmptyRect;
};

}  // namespace kx
