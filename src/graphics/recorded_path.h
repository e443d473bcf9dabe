// RecordedPath: what the drawing operations are asked to draw between BeginPath and EndPath, kept as
// a list of items so that it can later be filled, stroked or made into a clip. Coordinates are those
// the operation received, before any transform; rectangles are stored with left <= right and
// top <= bottom.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

enum class PathItemKind : uint8_t {
    MoveTo = 0,
    LineTo = 1,
    Rectangle = 2,
    RoundRect = 3,
    Ellipse = 4,
    Polyline = 5,
    PolylineTo = 6,
    Polygon = 7,
    Arc = 8,
    Bezier = 9,
    BezierTo = 10,
    PolyPolygon = 11,
    CloseFigure = 12,
};

enum class ArcKind : uint8_t { Arc = 0, Pie = 1, ArcFromCurrent = 2 };

struct PathPoint {
    double x, y;
};
struct PathBox {
    int32_t left, top, right, bottom;
};
struct PathArc {
    PathBox box;
    float startAngle, endAngle;  // degrees
    ArcKind kind;
    uint8_t direction;  // the context's arc direction when recorded
};
struct PathClose {
    uint8_t closes = 1, separate = 1;
};

// One recorded item; the fields that its kind uses are set.
struct PathItem {
    PathItemKind kind = PathItemKind::MoveTo;
    PathPoint point{};                          // move-to, line-to
    PathBox box{};                              // rectangles, ellipses
    int32_t cornerWidth = 0, cornerHeight = 0;  // rounded rectangles
    PathArc arc{};                              // arcs and pies
    Vector<Point> points;                       // point arrays
    Vector<uint16_t> counts;                    // poly-polygons: points per polygon
    PathClose close{};                          // close-figure
};

class RecordedPath {
  public:
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    const PathItem& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
    std::span<const PathItem> items() const { return items_; }
    void Clear() { items_.clear(); }
    // A deep copy, point arrays included; a heap that cannot hold it raises the engine exception.
    RecordedPath Clone() const { return *this; }

    // Each returns whether the item was recorded. Point arrays refuse null or empty input; Bezier
    // chains need 3k + 1 points, Bezier-to chains 3k.
    bool AddMoveTo(double x, double y) {
        Add(PathItemKind::MoveTo).point = {x, y};
        return true;
    }
    // A line-to point.
    bool AddPoint(double x, double y) {
        Add(PathItemKind::LineTo).point = {x, y};
        return true;
    }
    bool AddPolyline(const Point* points, int count) {
        return AddPoints(PathItemKind::Polyline, points, count);
    }
    bool AddPolygon(const Point* points, int count) {
        return AddPoints(PathItemKind::Polygon, points, count);
    }
    bool AddPolylineTo(const Point* points, int count) {
        return AddPoints(PathItemKind::PolylineTo, points, count);
    }
    bool AddBox(PathItemKind kind, int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool AddRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                      int32_t cornerHeight);
    bool AddArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle,
                ArcKind kind, uint8_t direction);
    bool AddPoints(PathItemKind kind, const Point* points, int count);
    bool AddPolyPolygon(const Point* points, const uint16_t* counts, int polygonCount);
    bool AddCloseFigure() {
        Add(PathItemKind::CloseFigure);
        return true;
    }

  private:
    PathItem& Add(PathItemKind kind) {
        items_.emplace_back().kind = kind;
        return items_.back();
    }
    Vector<PathItem> items_;
};

}  // namespace kx
