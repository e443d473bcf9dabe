/*
 * Appends one item per accepted call to the path's list, checking the input before Add runs so
 * that a refused call leaves the list unchanged.
 */
#include "graphics/recorded_path.h"

#include <algorithm>

namespace kx {
namespace {

PathBox Ordered(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

bool RecordedPath::AddBox(PathItemKind kind, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Add(kind).box = Ordered(left, top, right, bottom);
    return true;
}

bool RecordedPath::AddRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                                int32_t cornerHeight) {
    PathItem& item = Add(PathItemKind::RoundRect);
    item.box = Ordered(left, top, right, bottom);
    item.cornerWidth = cornerWidth;
    item.cornerHeight = cornerHeight;
    return true;
}

bool RecordedPath::AddArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle,
                          float endAngle, ArcKind kind, uint8_t direction) {
    // The box keeps its corners in the order given; it does not go through Ordered as the other
    // boxes do.
    Add(PathItemKind::Arc).arc = {{left, top, right, bottom}, startAngle, endAngle, kind, direction};
    return true;
}

bool RecordedPath::AddPoints(PathItemKind kind, const Point* points, int count) {
    if (!points || count <= 0) return false;
    // A chain has a start point plus three per curve, so 4 or 7 points pass and 6 are refused.
    if (kind == PathItemKind::Bezier && count % 3 != 1) return false;
    if (kind == PathItemKind::BezierTo && count % 3 != 0) return false;
    Add(kind).points.assign(points, points + count);
    return true;
}

// The polygons lie end to end in points, which must hold at least the sum of counts: counts of 3
// and 4 read 7 points. Single zero counts are kept.
bool RecordedPath::AddPolyPolygon(const Point* points, const uint16_t* counts, int polygonCount) {
    if (!points || !counts || polygonCount <= 0) return false;
    size_t total = 0;
    for (int i = 0; i < polygonCount; ++i)
        total += counts[i];
    if (total == 0) return false;
    PathItem& item = Add(PathItemKind::PolyPolygon);
    item.points.assign(points, points + total);
    item.counts.assign(counts, counts + polygonCount);
    return true;
}

}  // namespace kx
