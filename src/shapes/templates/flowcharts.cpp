// The flowchart symbols with curves or inner lines; the plain polygons of the family are drawn by
// plain_polygons.cpp. Their inner lines are open figures of their own after the outline. None has
// adjust values, and DrawingML draws them alike.
#include <algorithm>

#include "shapes/templates/builders.h"
#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

using namespace notation;
using namespace notation_more;

// Looks a shape type up in a constant table and loads the matching outline. Each row pairs a
// vertex list with a path of segment commands, and the path consumes the vertices strictly in
// order: one for a move, line point or quarter ellipse, three for a cubic piece or an arc. Vertex
// and segment counts must therefore agree, and an added point shifts everything after it. Some
// paths serve two figures, so changing one means checking every row that names it.
constexpr int32_t kSide = kGeometryBoxSize;
constexpr int32_t kHalf = kSide / 2;

constexpr PathVertex kPredefinedProcess[] = {P(0, 0),    P(kSide, 0),    P(kSide, kSide), P(0, kSide),
                                             P(2540, 0), P(2540, kSide), P(19060, 0),     P(19060, kSide)};
// Takes eight vertices: four for the closed frame, then two for each bar. The bars may run in any
// direction, so internal storage reuses this path with one vertical and one horizontal line.
constexpr PathSegment kFrameAndTwoBars[] = {M(), L(3), Z, N, M(), L(), N, M(), L(), N};

constexpr PathVertex kInternalStorage[] = {P(0, 0),    P(kSide, 0),    P(kSide, kSide), P(0, kSide),
                                           P(2700, 0), P(2700, kSide), P(0, 2700),      P(kSide, 2700)};

// The control point at 23922 lies below the box, but the curve is only pulled towards it: its
// lowest point is near 21325, still inside 21600.
constexpr PathVertex kDocument[] = {P(0, 0),         P(kSide, 0),     P(kSide, 17322),
                                    P(kHalf, 17322), P(kHalf, 23922), P(0, 20172)};
constexpr PathSegment kDocumentPath[] = {M(), L(2), C(), Z, N};

// The first 14 points are the silhouette of the whole stack, and the last six are the visible top
// and right edges of the two nearer sheets, three points each.
constexpr PathVertex kMultidocument[] = {P(0, 3600),      P(1500, 3600),   P(1500, 1800),   P(3000, 1800),
                                         P(3000, 0),      P(kSide, 0),     P(kSide, 14409), P(20100, 14409),
                                         P(20100, 16209), P(18600, 16209), P(18600, 18009), P(kHalf, 18009),
                                         P(kHalf, 23922), P(0, 20172),     P(1500, 3600),   P(18600, 3600),
                                         P(18600, 16209), P(3000, 1800),   P(20100, 1800),  P(20100, 14409)};
// NoFill takes no vertex. It keeps each open three-point edge from being filled as a triangle over
// the sheets.
constexpr PathSegment kMultidocumentPath[] = {M(),  L(10), C(), Z,      N,    M(), NoFill,
                                              L(2), N,     M(), NoFill, L(2), N};

constexpr PathVertex kTerminator[] = {P(3470, kSide), P(0, kHalf),     P(3470, 0),
                                      P(18130, 0),    P(kSide, kHalf), P(18130, kSide)};
// Each X(2) draws two quarter ellipses, the first leaving its start horizontally. Whether an end
// bulges or caves in depends on the middle vertex alone: 21600 against 18130 bulges in the
// terminator, 18000 against 21600 curves inward in online storage.
constexpr PathSegment kRoundedEndsPath[] = {M(), X(2), L(), X(2), Z, N};

// One arc command reads all three entries: centre, radii, then start and end angle. It needs no
// move before it.
constexpr PathVertex kCircle[] = {P(kHalf, kHalf), P(Len(kHalf), Len(kHalf)), P(Deg(0), Deg(360))};
constexpr PathSegment kCirclePath[] = {ArcCcw(), Z, N};

constexpr PathVertex kPunchedTape[] = {
    P(0, 2230),      P(820, 3990),    P(3410, 3980),   P(5370, 4360),   P(7430, 4030),   P(10110, 3890),
    P(10690, 2270),  P(11440, 300),   P(14200, 160),   P(16150, 0),     P(18670, 170),   P(20690, 390),
    P(kSide, 2230),  P(kSide, 19420), P(20640, 17510), P(18320, 17490), P(16140, 17240), P(14710, 17370),
    P(11310, 17510), P(10770, 19430), P(10150, 21150), P(7380, 21290),  P(5290, kSide),  P(3220, 21250),
    P(610, 21130),   P(0, 19420)};
// The wavy top takes 13 points including the start, the line drops to the right end of the lower
// wave, and 12 more points run back to the left, where Z draws the left side.
constexpr PathSegment kPunchedTapePath[] = {M(), C(4), L(), C(4), Z, N};

// The diagonals end on the circle to within rounding of the figures: at 45 degrees it passes 10800
// - 7637 = 3163, close to 3100.
constexpr PathVertex kSummingJunction[] = {P(kHalf, kHalf), P(Len(kHalf), Len(kHalf)), P(Deg(0), Deg(360)),
                                           P(3100, 3100),   P(18500, 18500),           P(3100, 18500),
                                           P(18500, 3100)};
constexpr PathVertex kOr[] = {P(kHalf, kHalf), P(Len(kHalf), Len(kHalf)), P(Deg(0), Deg(360)),
                              P(0, kHalf),     P(kSide, kHalf),           P(kHalf, 0),
                              P(kHalf, kSide)};
constexpr PathSegment kCircleAndCrossPath[] = {ArcCcw(), Z, N, M(), L(), N, M(), L(), N};

constexpr PathVertex kSort[] = {P(0, kHalf),     P(kHalf, 0), P(kSide, kHalf),
                                P(kHalf, kSide), P(0, kHalf), P(kSide, kHalf)};
// The bar lists the diamond's left and right corners again, because a new figure cannot reuse
// vertices already consumed.
constexpr PathSegment kSortPath[] = {M(), L(3), Z, N, M(), L(), N};

constexpr PathVertex kOnlineStorage[] = {P(3600, kSide), P(0, kHalf),     P(3600, 0),
                                         P(kSide, 0),    P(18000, kHalf), P(kSide, kSide)};

// The control points sit about 0.552 of the radius from each quarter's ends, the usual cubic fit
// to a circle: 10800 - 4840 = 5960. The last piece stops early at (18670, 18170), and Z joins it
// to the tab.
constexpr PathVertex kMagneticTape[] = {P(20980, 18150), P(20980, kSide), P(10670, kSide), P(4770, 21540),
                                        P(0, 16720),     P(0, kHalf),     P(0, 4840),      P(4840, 0),
                                        P(kHalf, 0),     P(16740, 0),     P(kSide, 4840),  P(kSide, kHalf),
                                        P(kSide, 13520), P(20550, 16160), P(18670, 18170)};
constexpr PathSegment kMagneticTapePath[] = {M(), L(2), C(4), Z, N};

constexpr PathVertex kMagneticDisk[] = {P(0, 3400),      P(kHalf, 0),     P(kSide, 3400),
                                        P(kSide, 18200), P(kHalf, kSide), P(0, 18200),
                                        P(0, 3400),      P(kHalf, 6800),  P(kSide, 3400)};
// Y(2) starts vertically, as the side walls do. The second figure repeats the lid's end points but
// passes through 6800 instead of 0, giving the front half of the rim.
constexpr PathSegment kMagneticDiskPath[] = {M(), Y(2), L(), Y(2), Z, N, M(), Y(2), N};

constexpr PathVertex kMagneticDrum[] = {P(18200, 0),    P(kSide, kHalf), P(18200, kSide),
                                        P(3400, kSide), P(0, kHalf),     P(3400, 0),
                                        P(18200, 0),    P(14800, kHalf), P(18200, kSide)};
// The disk's path turned on its side, so the quarters start horizontally; the inner rim passes
// through 18200 - 3400 = 14800.
constexpr PathSegment kMagneticDrumPath[] = {M(), X(2), L(), X(2), Z, N, M(), X(2), N};

constexpr PathVertex kDisplay[] = {P(3600, 0),      P(17800, 0),    P(kSide, kHalf),
                                   P(17800, kSide), P(3600, kSide), P(0, kHalf)};
constexpr PathSegment kDisplayPath[] = {M(), L(), X(2), L(2), Z, N};

constexpr PathVertex kDelay[] = {P(kHalf, 0), P(kSide, kHalf), P(kHalf, kSide), P(0, kSide), P(0, 0)};
constexpr PathSegment kDelayPath[] = {M(), X(2), L(2), Z, N};

// The corners keep their size when the box is stretched: the far insets count from the far edges.
constexpr int32_t kCornerInset = 2540;
// Sum adds its first two terms and subtracts the third: with Wx at 21600, guide 1 is 21600 + 0 -
// 2540 = 19060.
constexpr GuideFormula kAlternateGuides[] = {Val(kCornerInset), Sum(Wx, 0, kCornerInset), Val(kCornerInset),
                                             Sum(Hy, 0, kCornerInset)};
constexpr PathVertex kAlternateProcess[] = {P(0, G(2)),     P(G(0), 0),     P(G(1), 0),     P(kSide, G(2)),
                                            P(kSide, G(3)), P(G(1), kSide), P(G(0), kSide), P(0, G(3))};
// Y and X alternate because the walk reaches the corners by turns along a vertical and a
// horizontal side; swapping them would turn the rounded corners into notches.
constexpr PathSegment kAlternateProcessPath[] = {M(), Y(), L(), X(), L(), Y(), L(), X(), Z, N};

struct FlowchartKind {
    int32_t type;
    OutlineTemplate outline;
};

// Types must stay unique, since the lookup stops at the first match. Only the last row passes
// guides, because only its vertices refer to them.
constexpr FlowchartKind kKinds[] = {
    {112, {kPredefinedProcess, kFrameAndTwoBars, {}, {}, 0}},
    {113, {kInternalStorage, kFrameAndTwoBars, {}, {}, 0}},
    {114, {kDocument, kDocumentPath, {}, {}, 0}},
    {115, {kMultidocument, kMultidocumentPath, {}, {}, 0}},
    {116, {kTerminator, kRoundedEndsPath, {}, {}, 0}},
    {120, {kCircle, kCirclePath, {}, {}, 0}},
    {122, {kPunchedTape, kPunchedTapePath, {}, {}, 0}},
    {123, {kSummingJunction, kCircleAndCrossPath, {}, {}, 0}},
    {124, {kOr, kCircleAndCrossPath, {}, {}, 0}},
    {126, {kSort, kSortPath, {}, {}, 0}},
    {130, {kOnlineStorage, kRoundedEndsPath, {}, {}, 0}},
    {131, {kMagneticTape, kMagneticTapePath, {}, {}, 0}},
    {132, {kMagneticDisk, kMagneticDiskPath, {}, {}, 0}},
    {133, {kMagneticDrum, kMagneticDrumPath, {}, {}, 0}},
    {134, {kDisplay, kDisplayPath, {}, {}, 0}},
    {135, {kDelay, kDelayPath, {}, {}, 0}},
    {176, {kAlternateProcess, kAlternateProcessPath, kAlternateGuides, {}, 0}},
};

}  // namespace

void BuildFlowchart(const OutlineSource& source, Outline& outline) {
    const auto* kind = std::ranges::find(kKinds, source.shapeType, &FlowchartKind::type);
    // A type without a row leaves the outline untouched; the check also keeps the end pointer from
    // being dereferenced.
    if (kind != std::end(kKinds)) outline.LoadOutline(kind->outline);
}

}  // namespace kx::templates
