// Poppler paths into cairo paths, and the outline of a stroke as a path of its own (cairo can
// stroke a path but cannot clip to the area a stroke would cover).
#pragma once

#include <cairo.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class GfxPath;

namespace kx {

// Adds every subpath with at least one point to the context's current path, up to the first
// `maxSubpaths`.
void AppendPath(cairo_t* cr, const GfxPath* path, int maxSubpaths = INT_MAX);

// A path of points in user space, each with flags that say where subpaths start, end and close
// and which points belong to curves.
class OutlinePath {
  public:
    enum Flag : uint8_t { First = 1, Last = 2, Closed = 4, Curve = 8 };
    enum class Status { Ok, NoCurrentPoint, TooLarge, LonePoint };
    struct Point {
        double x, y;
        uint8_t flags;
    };

    Status moveTo(double x, double y);
    Status lineTo(double x, double y);
    Status curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    Status close();

    std::span<const Point> points() const { return points_; }
    bool failed() const { return failed_; }
    bool hasCurrentPoint() const { return subpathStart_ < points_.size(); }

  private:
    bool grow(size_t n);

    std::vector<Point> points_;
    size_t subpathStart_ = 0;  // first point of the open subpath; size() when there is none
    bool failed_ = false;
};

struct StrokeStyle {
    double width = 1;
    int cap = 0;   // PDF codes: butt, round, projecting
    int join = 0;  // PDF codes: miter, round, bevel
    double miterLimit = 10;
    double flatness = 1;  // in device pixels
    std::span<const double> dash;
    double dashPhase = 0;
};

std::optional<OutlinePath> CopyPopplerPath(const GfxPath* path);
// Closed subpaths whose non-zero union is the area the stroke covers; none when a path grew
// past its limit. `toDevice` measures flatness.
std::optional<OutlinePath> StrokeOutline(const OutlinePath& path, const StrokeStyle& style,
                                         const cairo_matrix_t& toDevice);
void AppendOutline(cairo_t* cr, const OutlinePath& outline);

}  // namespace kx
