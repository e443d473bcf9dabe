// The stars and seals of 8, 16, 24 and 32 points: outer points on the rim and inner points inset by
// a0, turned about the centre by whole degrees. The guides are generated at compile time.
#include <algorithm>
#include <array>

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int32_t kHalf = kGeometryBoxSize / 2;

template <int Points>
struct Star {
    std::array<GuideFormula, 1 + 4 * Points> guides{};
    std::array<PathVertex, 2 * Points + 1> vertices{};  // from the left middle, through the bottom
    std::array<PathVertex, 2 * Points + 1>
        drawingMLVertices{};  // the same with x and y exchanged: from the top
};

// Point m lies at trunc(m x 180 / n) degrees: the rim point (0, 10800) turned about the centre, or
// for odd m the inner point (a0, 10800).
template <int Points>
constexpr Star<Points> MakeStar() {
    Star<Points> s;
    s.guides[0] = Val(Adj(0));
    for (int m = 0; m < 2 * Points; ++m) {
        const int degrees = m * 180 / Points;
        const Arg radius = m % 2 == 0 ? Arg(0) : F(0);
        const int x = 2 * m + 1, y = 2 * m + 2;
        s.guides[size_t(x)] = Guide(GuideOp::RotateX, radius, kHalf, degrees);
        s.guides[size_t(y)] = Guide(GuideOp::RotateY, radius, kHalf, degrees);
        s.vertices[size_t(m)] = P(G(x), G(y));
        s.drawingMLVertices[size_t(m)] = P(G(y), G(x));
    }
    s.vertices.back() = s.vertices.front();
    s.drawingMLVertices.back() = s.drawingMLVertices.front();
    return s;
}

constexpr auto kStar8 = MakeStar<8>();
constexpr auto kStar16 = MakeStar<16>();
constexpr auto kStar24 = MakeStar<24>();
constexpr auto kStar32 = MakeStar<32>();

struct StarKind {
    int32_t type;
    std::span<const GuideFormula> guides;
    std::span<const PathVertex> vertices, drawingMLVertices;
};

template <int Points>
constexpr StarKind Kind(int32_t type, const Star<Points>& star) {
    return {type, star.guides, star.vertices, star.drawingMLVertices};
}

constexpr StarKind kKinds[] = {Kind(18, kStar16), Kind(58, kStar8), Kind(59, kStar16), Kind(60, kStar32),
                               Kind(92, kStar24)};

constexpr int32_t kBoxInset = 2500;
constexpr int32_t kDrawingMLInnerRadius = 37500, kDrawingMLMostInnerRadius = 50000;

}  // namespace

void BuildManyPointedStar(const OutlineSource& source, Outline& outline) {
    const auto* kind = std::ranges::find(kKinds, source.shapeType, &StarKind::type);
    if (kind == std::end(kKinds)) return;
    // DrawingML gives the inner radius as a fraction of the box; the guides want the inset.
    outline.adjust[0] = source.drawingML ? kHalf - FractionOf(kGeometryBoxSize,
                                                              AdjustClamped(source, 0, kDrawingMLInnerRadius,
                                                                            0, kDrawingMLMostInnerRadius))
                                         : source.AdjustOr(0, kBoxInset);
    outline.segments.clear();  // no path commands: the vertices are one closed polygon
    outline.LoadOutline(
        {source.drawingML ? kind->drawingMLVertices : kind->vertices, {}, kind->guides, {}, 0});
}

}  // namespace kx::templates
