// The drawing objects of each drawing-frame kind: a line between two points, a box (kind 6), a
// polyline, a corner shape and an elliptic arc. Coordinates are twips relative to the frame.
#pragma once

#include <cstdint>
#include <memory>

#include "wordproc/model/drawing_object.h"

namespace kx {

class LineObject : public DrawingObject {
  public:
    void flipVertical(int32_t axis) override;
    void flipHorizontal(int32_t axis) override;
    std::unique_ptr<DrawingObject> clone() const override;
    // Takes the properties and both end points of another line.
    void setFrom(const LineObject& other);

    Point start, end;
};

// Frame kind 6, a shape without text.
class BoxObject : public DrawingObject {
  public:
    std::unique_ptr<DrawingObject> clone() const override;

    int32_t value = 0;
};

class PolylineObject : public DrawingObject {
  public:
    void flipVertical(int32_t axis) override;
    void flipHorizontal(int32_t axis) override;
    // Moves vertex `which` (nothing for an index outside the points), then moves the points so that
    // their bounding box starts at (0, 0) and gives the frame that box.
    void setPoint(FrameNode& frame, int32_t x, int32_t y, int32_t which) override;
    Vector<Point> points(const Rect& frame) const override;
    std::unique_ptr<DrawingObject> clone() const override;

    // The points scaled from their bounding box into (l, t, r, b); a closed polyline repeats its
    // first point at the end, an open one of three points its last. A polyline without extent along
    // an axis keeps its points at the rectangle's left or top edge on that axis.
    Vector<Point> pointsInRect(const Rect& rect) const;
    size_t pointCount() const { return pointData.size(); }

    Vector<Point> pointData;
    uint8_t closed = 0;
    uint8_t extraByte = 0;
    Vector<uint16_t> segments;  // the .doc reader's segment words, handed to the page as they are
    Rect extent = kEmptyRect;
};

enum class Corner : int32_t { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

class CornerObject : public DrawingObject {
  public:
    void flipVertical(int32_t axis) override;
    void flipHorizontal(int32_t axis) override;
    std::unique_ptr<DrawingObject> clone() const override;

    int32_t corner = int32_t(Corner::TopLeft);
};

class ArcObject : public DrawingObject {
  public:
    void flipVertical(int32_t axis) override;
    void flipHorizontal(int32_t axis) override;
    // Sets the start angle (which 0) or the end angle (which 2) towards (x, y).
    void setPoint(FrameNode& frame, int32_t x, int32_t y, int32_t which) override;
    // The start point, the centre and the end point, relative to the rectangle's top-left.
    Vector<Point> points(const Rect& frame) const override;
    std::unique_ptr<DrawingObject> clone() const override;

    double startAngle = 0, endAngle = 0;  // degrees counter-clockwise from 3 o'clock
};

// The point at `angle` degrees of the ellipse inscribed in rect, in the arc's own rounding.
Point EllipsePoint(const Rect& rect, double angle);

}  // namespace kx
