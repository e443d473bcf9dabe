// The bullet symbol: its look follows the shape's simple colour mode.

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// The simple colour modes that give the symbol a look of its own; every other mode draws an ellipse.
enum class SymbolMode : uint8_t {
    Diamond = 3,
    FourDiamonds = 4,
    Square = 5,
    OutlinedSquare = 6,
    ArrowHead = 7,
    CheckMark = 8,
    Bar = 9,
    // The modes 11 to 13 draw the square too.
    Square11 = 11,
    Square12 = 12,
    Square13 = 13,
};

// The polygons close by repeating their first point as the last one; the path templates further
// down leave that to Z.
constexpr Point kDiamond[] = {{10800, 0}, {21600, 10800}, {10800, 21600}, {0, 10800}, {10800, 0}};
constexpr Point kSquare[] = {{0, 0}, {21600, 0}, {21600, 21600}, {0, 21600}, {0, 0}};
// A band 2160 units high, a tenth of the box, running from 9720 to 11880 and so centred on 10800.
constexpr Point kBar[] = {{0, 9720}, {21600, 9720}, {21600, 11880}, {0, 11880}, {0, 9720}};

// The left, bottom, right and top diamonds, four vertices each. The left one spans x from 0 to
// 8985 and y from 6307 to 15292, so its centre is near (4492, 10800); the others repeat that size
// around their own centres.
constexpr PathVertex kFourDiamonds[] = {P(0, 10800),     P(4492, 15292),  P(8985, 10800),  P(4492, 6307),
                                        P(6307, 17107),  P(10800, 21600), P(15292, 17107), P(10800, 12614),
                                        P(12614, 10800), P(17107, 15292), P(21600, 10800), P(17107, 6307),
                                        P(6307, 4492),   P(10800, 8985),  P(15292, 4492),  P(10800, 0)};
// Each M, L(3), Z takes four vertices, so the four rounds use up all sixteen. The single N at the
// end keeps the diamonds in one group.
constexpr PathSegment kFourDiamondsPath[] = {M(), L(3), Z, M(), L(3), Z, M(), L(3), Z, M(), L(3), Z, N};

constexpr PathVertex kOutlinedSquare[] = {P(0, 0), P(21600, 0), P(21600, 21600), P(0, 21600)};
constexpr PathSegment kOutlinedSquarePath[] = {M(), L(3), Z, N};

constexpr PathVertex kArrowHead[] = {P(0, 0), P(8100, 10800), P(0, 21600),    P(21600, 10800),
                                     P(0, 0), P(8100, 10800), P(21600, 10800)};
// Four vertices draw the notched head, then three draw its upper half over it. Both figures come
// before the only N and so belong to one group.
constexpr PathSegment kArrowHeadPath[] = {M(), L(3), Z, M(), L(2), Z, N};

// A check mark; one point lies beyond the box on purpose.
constexpr PathVertex kCheck[] = {
    P(2268, 13824), P(3779, 14688), P(4860, 16308), P(6739, 21600), P(10065, 19526), P(13716, 12744),
    P(17712, 7236), P(22960, 2592), P(22572, 1944), P(17280, 5400), P(12528, 10692), P(8316, 16308),
    P(6696, 13500), P(5227, 12419), P(5032, 12311), P(4924, 12441), P(3196, 13068),  P(2268, 13780)};
// M and 17 lines use the 18 vertices. The last point stops 44 units above the first, so Z adds a
// short closing edge.
constexpr PathSegment kCheckPath[] = {M(), L(17), Z, N};

}  // namespace

void BuildSymbol(const OutlineSource& source, Outline& outline) {
    // The enum has a fixed underlying type, so a mode without an enumerator, such as 10, is still
    // a valid value and reaches the default case.
    switch (static_cast<SymbolMode>(source.colorMode)) {
        case SymbolMode::Diamond:
            outline.SetPolygon(kDiamond);
            return;
        case SymbolMode::FourDiamonds:
            outline.LoadOutline({kFourDiamonds, kFourDiamondsPath, {}, {}, 0});
            return;
        case SymbolMode::Square:
        case SymbolMode::Square11:
        case SymbolMode::Square12:
        case SymbolMode::Square13:
            outline.SetPolygon(kSquare);
            return;
        case SymbolMode::OutlinedSquare:
            outline.LoadOutline({kOutlinedSquare, kOutlinedSquarePath, {}, {}, 0});
            return;
        case SymbolMode::ArrowHead:
            outline.LoadOutline({kArrowHead, kArrowHeadPath, {}, {}, 0});
            return;
        case SymbolMode::CheckMark:
            outline.LoadOutline({kCheck, kCheckPath, {}, {}, 0});
            return;
        case SymbolMode::Bar:
            outline.SetPolygon(kBar);
            return;
        default:
            BuildEllipseTemplate(source, outline);
            return;
    }
}

}  // namespace kx::templates
