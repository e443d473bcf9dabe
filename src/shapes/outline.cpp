/*
 * Fills an Outline from a template or a list of points, patches single guides and sizes its
 * coordinate box.
 */
#include "shapes/outline.h"

#include "base/checked.h"

namespace kx {

namespace {

template <class T>
void ReplaceIfGiven(Vector<T>& list, std::span<const T> items) {
    if (!items.empty()) list.assign(items.begin(), items.end());
}

}  // namespace

void Outline::LoadOutline(const OutlineTemplate& outline) {
    ReplaceIfGiven(vertices, outline.vertices);
    ReplaceIfGiven(segments, outline.segments);
    ReplaceIfGiven(guides, outline.guides);
    ReplaceIfGiven(shades, outline.shades);
    // Unlike the lists, the flags are replaced even when the template's are 0.
    flags = outline.flags;
}

void Outline::SetPolygon(std::span<const Point> points) {
    vertices.clear();
    vertices.reserve(points.size());
    for (const Point& p : points)
        vertices.push_back({{ValueKind::Coordinate, p.x}, {ValueKind::Coordinate, p.y}});
}

void Outline::SetGuide(size_t index, const GuideFormula& guide) {
    // Patch after LoadOutline: a template with guides overwrites earlier patches, and the index is
    // checked against the list held now.
    if (index < guides.size()) guides[index] = guide;
}

void Outline::SetAspectBox(int32_t frameWidth, int32_t frameHeight) {
    boxWidth = boxHeight = kGeometryBoxSize;
    // A flat frame (a side of 0) keeps the square box: there are no proportions to keep.
    if (frameWidth <= 0 || frameHeight <= 0) return;
    // A 3000 by 1000 frame gives a box of 21600 by 7200. The product is taken in double because
    // 21600 times a side above 99420 overflows 32 bits.
    if (frameWidth < frameHeight)
        boxWidth = SaturateCast<int32_t>(double(kGeometryBoxSize) * frameWidth / frameHeight);
    else
        boxHeight = SaturateCast<int32_t>(double(kGeometryBoxSize) * frameHeight / frameWidth);
}

}  // namespace kx
