// The drawing objects of the word-processing model: the content of a drawing frame (line, box,
// ellipse, polyline, corner shape, arc), each a ShapeProps record (line, fill, shadow, flips,
// rotation) with its own geometry in twips relative to its frame's top-left corner. The shapes of
// text boxes and preset drawings (ShapeGraphic, ShapeBase) derive from DrawingObject as well.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/model/fill_props.h"
#include "wordproc/model/line_props.h"
#include "wordproc/model/shadow_props.h"
#include "wordproc/model/shape_props.h"

namespace kx {

class FrameNode;

class DrawingObject : public ShapeProps {
  public:
    DrawingObject() = default;
    DrawingObject(const DrawingObject&) = delete;
    DrawingObject& operator=(const DrawingObject&) = delete;
    ~DrawingObject() override = default;

    // Mirror top to bottom and left to right. A polyline mirrors about an axis given as twice the
    // mirror line's coordinate; the other kinds mirror within their own box and ignore it.
    virtual void flipVertical(int32_t axis);
    virtual void flipHorizontal(int32_t axis);
    // Moves one point (a polyline's vertex by index, an arc's start (0) or end (2)) to (x, y) in
    // page twips; a polyline then fits its frame to its points.
    virtual void setPoint(FrameNode& frame, int32_t x, int32_t y, int32_t which);
    // A new array of the object's points for the frame rectangle (l, t, r, b): a polyline's vertices,
    // an arc's start, centre and end; empty for the other kinds.
    virtual Vector<Point> points(const Rect& frame) const;
    // True for the word-processing shapes (ShapeGraphic and below), false for drawing objects.
    virtual bool isShapeGraphic() const { return false; }
    // A copy of the object's kind with its own records; null for a kind that cannot be copied.
    virtual std::unique_ptr<DrawingObject> clone() const;

    // Grows a rectangle by what the outline adds around the object: the line width on every side
    // and the reach of its arrow heads, when the line is drawn.
    void growBounds(Rect& rect) const;
};

// The drawing object of frame kind 7: properties only.
class BasicDrawingObject : public DrawingObject {
  public:
    std::unique_ptr<DrawingObject> clone() const override;
};

// A record of three words that the shapes hand out empty; InitWordTriple sets it to 0, 0, value.
struct WordTriple {
    int32_t words[3] = {};
};
inline void InitWordTriple(WordTriple& record, int32_t value) {
    record.words[0] = 0;
    record.words[1] = 0;
    record.words[2] = value;
}

}  // namespace kx
