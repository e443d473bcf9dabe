// The moon, the sun, the smiling face and the two scrolls: fixed templates whose guides are read
// beside their pictures (f0, f1, ... in record order).
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"
#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

using namespace notation;
using notation_more::Hy;
using notation_more::Wx;
using notation_more::X;
using notation_more::Y;

// f0 is the x of the inner edge's deepest point, and f3 is halfway between it and the right side.
// With a0 = 10800, f1 is 10800, f2 is 5400 and f3 is 16200, while f4 is about 1937 and f5 mirrors
// it from the bottom.
constexpr GuideFormula kMoonGuides[] = {
    Val(Adj(0)),                  // f0
    Sum(21600, 0, Adj(0)),        // f1
    MulDiv(F(1), 1, 2),           // f2
    Sum(F(2), Adj(0)),            // f3
    MulDiv(Adj(0), 1794, 10000),  // f4
    Sum(21600, 0, F(4)),          // f5
};
// The first two curves run down the inner edge from the top right tip through (f0, 10800) to the
// bottom right tip. The last two return up the outer edge through (0, 10800), which does not
// depend on the adjust value.
constexpr PathVertex kMoon[] = {P(21600, 0),    P(G(3), G(4)), P(G(0), 5080),   P(G(0), 10800),
                                P(G(0), 16520), P(G(3), G(5)), P(21600, 21600), P(9740, 21600),
                                P(0, 16730),    P(0, 10800),   P(0, 4870),      P(9740, 0),
                                P(21600, 0)};
constexpr PathSegment kMoonPath[] = {M(), C(4), Z, N};

// f2 is the x of a ray's base and f5 half the base's width. The divisor 7425 is the slot's range,
// 10125 - 2700, so over that range f2 grows from 2540 to 7620 while f5 shrinks from 2330 to 210.
// At a0 = 5400 they are about 4387 and 1559. f8 to f49 are the left ray's tip and two base corners
// turned in steps of 45 degrees, six guides a step. f50 is the disc's radius, which leaves the
// disc's left side at x = a0.
constexpr GuideFormula kSunGuides[] = {
    Sum(Adj(0), 0, 2700),                      // f0
    MulDiv(F(0), 5080, 7425),                  // f1
    Sum(F(1), 2540),                           // f2
    Sum(10125, 0, Adj(0)),                     // f3
    MulDiv(F(3), 2120, 7425),                  // f4
    Sum(F(4), 210),                            // f5
    Sum(10800, F(5)),                          // f6
    Sum(10800, 0, F(5)),                       // f7
    Guide(GuideOp::RotateX, 0, 10800, 45),     // f8
    Guide(GuideOp::RotateY, 0, 10800, 45),     // f9
    Guide(GuideOp::RotateX, F(2), F(6), 45),   // f10
    Guide(GuideOp::RotateY, F(2), F(6), 45),   // f11
    Guide(GuideOp::RotateX, F(2), F(7), 45),   // f12
    Guide(GuideOp::RotateY, F(2), F(7), 45),   // f13
    Guide(GuideOp::RotateX, 0, 10800, 90),     // f14
    Guide(GuideOp::RotateY, 0, 10800, 90),     // f15
    Guide(GuideOp::RotateX, F(2), F(6), 90),   // f16
    Guide(GuideOp::RotateY, F(2), F(6), 90),   // f17
    Guide(GuideOp::RotateX, F(2), F(7), 90),   // f18
    Guide(GuideOp::RotateY, F(2), F(7), 90),   // f19
    Guide(GuideOp::RotateX, 0, 10800, 135),    // f20
    Guide(GuideOp::RotateY, 0, 10800, 135),    // f21
    Guide(GuideOp::RotateX, F(2), F(6), 135),  // f22
    Guide(GuideOp::RotateY, F(2), F(6), 135),  // f23
    Guide(GuideOp::RotateX, F(2), F(7), 135),  // f24
    Guide(GuideOp::RotateY, F(2), F(7), 135),  // f25
    Guide(GuideOp::RotateX, 0, 10800, 180),    // f26
    Guide(GuideOp::RotateY, 0, 10800, 180),    // f27
    Guide(GuideOp::RotateX, F(2), F(6), 180),  // f28
    Guide(GuideOp::RotateY, F(2), F(6), 180),  // f29
    Guide(GuideOp::RotateX, F(2), F(7), 180),  // f30
    Guide(GuideOp::RotateY, F(2), F(7), 180),  // f31
    Guide(GuideOp::RotateX, 0, 10800, 225),    // f32
    Guide(GuideOp::RotateY, 0, 10800, 225),    // f33
    Guide(GuideOp::RotateX, F(2), F(6), 225),  // f34
    Guide(GuideOp::RotateY, F(2), F(6), 225),  // f35
    Guide(GuideOp::RotateX, F(2), F(7), 225),  // f36
    Guide(GuideOp::RotateY, F(2), F(7), 225),  // f37
    Guide(GuideOp::RotateX, 0, 10800, 270),    // f38
    Guide(GuideOp::RotateY, 0, 10800, 270),    // f39
    Guide(GuideOp::RotateX, F(2), F(6), 270),  // f40
    Guide(GuideOp::RotateY, F(2), F(6), 270),  // f41
    Guide(GuideOp::RotateX, F(2), F(7), 270),  // f42
    Guide(GuideOp::RotateY, F(2), F(7), 270),  // f43
    Guide(GuideOp::RotateX, 0, 10800, 315),    // f44
    Guide(GuideOp::RotateY, 0, 10800, 315),    // f45
    Guide(GuideOp::RotateX, F(2), F(6), 315),  // f46
    Guide(GuideOp::RotateY, F(2), F(6), 315),  // f47
    Guide(GuideOp::RotateX, F(2), F(7), 315),  // f48
    Guide(GuideOp::RotateY, F(2), F(7), 315),  // f49
    Sum(10800, 0, Adj(0)),                     // f50
};
// Eight rays of three vertices each, tip first, then the disc's centre, radii and angles. The
// order must follow the guides' numbering, six to a turned ray.
constexpr PathVertex kSun[] = {P(0, 10800),     P(G(2), G(6)),         P(G(2), G(7)),      P(G(8), G(9)),
                               P(G(10), G(11)), P(G(12), G(13)),       P(G(14), G(15)),    P(G(16), G(17)),
                               P(G(18), G(19)), P(G(20), G(21)),       P(G(22), G(23)),    P(G(24), G(25)),
                               P(G(26), G(27)), P(G(28), G(29)),       P(G(30), G(31)),    P(G(32), G(33)),
                               P(G(34), G(35)), P(G(36), G(37)),       P(G(38), G(39)),    P(G(40), G(41)),
                               P(G(42), G(43)), P(G(44), G(45)),       P(G(46), G(47)),    P(G(48), G(49)),
                               P(10800, 10800), P(LenG(50), LenG(50)), P(Deg(0), Deg(360))};
// Each ray ends with its own N and is a separate group. The eight rays take 24 vertices and the
// arc takes the remaining three.
constexpr PathSegment kSunPath[] = {
    M(), L(2), Z,    N,    M(), L(2), Z,    N,    M(), L(2), Z,
    N,   M(),  L(2), Z,    N,   M(),  L(2), Z,    N,   M(),  L(2),
    Z,   N,    M(),  L(2), Z,   N,    M(),  L(2), Z,   N,    Cmd(PathCommand::ArcCcw, 1),
    Z,   N};

// f1 is the height of the mouth's ends and f2 that of its control points; they move in opposite
// directions. At a0 = 17520 the ends lie at 15510 and the controls at 17520, a smile. At 15510 the
// two values swap, a frown, and at 16515 both are 16515, a straight line.
constexpr GuideFormula kSmileyGuides[] = {
    Sum(Adj(0), 0, 15510),  // f0
    Sum(17520, 0, F(0)),    // f1
    Sum(15510, F(0)),       // f2
};
// Three arcs of three vertices each (centre, radii, angles) make the head and the two eyes. The
// last four vertices are the mouth's curve.
constexpr PathVertex kSmiley[] = {P(10800, 10800),         P(Len(10800), Len(10800)),
                                  P(Deg(0), Deg(360)),     P(7305, 7515),
                                  P(Len(1165), Len(1165)), P(Deg(0), Deg(360)),
                                  P(14295, 7515),          P(Len(1165), Len(1165)),
                                  P(Deg(0), Deg(360)),     P(4870, G(1)),
                                  P(8680, G(2)),           P(12920, G(2)),
                                  P(16730, G(1))};
// The mouth is open and marked NoFill, so that the area between the curve and its chord is not
// painted. The eyes are the second and third groups.
constexpr PathSegment kSmileyPath[] = {Cmd(PathCommand::ArcCcw, 1),
                                       Z,
                                       N,
                                       Cmd(PathCommand::ArcCcw, 1),
                                       Z,
                                       N,
                                       Cmd(PathCommand::ArcCcw, 1),
                                       Z,
                                       N,
                                       M(),
                                       C(),
                                       NoFill,
                                       N};

// Every guide is a multiple of the roll size f0, measured from the left or top, or back from Wx or
// Hy. At f0 = 2700, f1 is 1350, f4 is 4050, f6 is 5400, f8 is 3375 and f9 is 2025. Later guides
// read earlier ones by number, so inserting one shifts both these references and the vertices' G
// indices.
constexpr GuideFormula kVerticalScrollGuides[] = {
    Val(Adj(0)),         // f0
    MulDiv(F(0), 1, 2),  // f1
    Sum(Wx, 0, F(1)),    // f2
    Sum(Wx, 0, F(0)),    // f3
    Sum(F(0), F(1)),     // f4
    Sum(Wx, 0, F(4)),    // f5
    MulDiv(F(0), 2, 1),  // f6
    MulDiv(F(1), 1, 2),  // f7
    Sum(F(0), F(7)),     // f8
    Sum(F(1), F(7)),     // f9
    Sum(Hy, 0, F(9)),    // f10
    Sum(Hy, 0, F(1)),    // f11
    Sum(Hy, 0, F(0)),    // f12
};
// Taken in path order: 12 vertices for the body, 4 and 6 for the two rolls, then three lines of 2,
// which makes 28.
constexpr PathVertex kVerticalScroll[] = {
    P(G(1), 21600), P(0, G(11)),    P(G(1), G(12)), P(G(0), G(12)), P(G(0), G(1)),  P(G(4), 0),
    P(G(2), 0),     P(21600, G(1)), P(G(2), G(0)),  P(G(3), G(0)),  P(G(3), G(11)), P(G(5), 21600),
    P(G(6), G(1)),  P(G(4), G(0)),  P(G(8), G(9)),  P(G(4), G(1)),  P(G(0), G(11)), P(G(1), 21600),
    P(0, G(11)),    P(G(1), G(12)), P(G(9), G(10)), P(G(1), G(11)), P(G(4), 0),     P(G(6), G(1)),
    P(G(0), G(12)), P(G(0), G(11)), P(G(4), G(0)),  P(G(2), G(0))};
// X and Y take one vertex for each repeat, as L does. A changed repeat count therefore shifts the
// vertices of every later group.
constexpr PathSegment kVerticalScrollPath[] = {M(), X(2), L(2), Y(), L(), X(2), L(2), Y(),  Z, N,
                                               M(), Y(),  X(2), Z,   N,   M(),  Y(3), X(2), Z, N,
                                               M(), X(),  N,    M(), L(), N,    M(),  L(),  N};

// The counterpart of the vertical scroll's guides, but numbered differently: twice the roll size
// is f5 here and f6 there, so vertices cannot be copied between the two tables.
constexpr GuideFormula kHorizontalScrollGuides[] = {
    Val(Adj(0)),         // f0
    MulDiv(F(0), 1, 2),  // f1
    Sum(Wx, 0, F(1)),    // f2
    Sum(Wx, 0, F(0)),    // f3
    Sum(F(0), F(1)),     // f4
    MulDiv(F(0), 2, 1),  // f5
    MulDiv(F(1), 1, 2),  // f6
    Sum(F(0), F(6)),     // f7
    Sum(F(1), F(6)),     // f8
    Sum(Hy, 0, F(1)),    // f9
    Sum(Hy, 0, F(0)),    // f10
    Sum(Hy, 0, F(4)),    // f11
};
// The groups hold 12, 4, 6, 2, 2 and 2 vertices, as in the vertical scroll, but here the roll of
// four is at the left and the roll of six at the top right.
constexpr PathVertex kHorizontalScroll[] = {
    P(0, G(4)),      P(G(1), G(0)),  P(G(3), G(0)),  P(G(3), G(1)), P(G(2), 0),     P(21600, G(1)),
    P(21600, G(11)), P(G(2), G(10)), P(G(0), G(10)), P(G(0), G(9)), P(G(1), 21600), P(0, G(9)),
    P(G(1), G(4)),   P(G(8), G(7)),  P(G(0), G(4)),  P(G(1), G(5)), P(G(2), G(1)),  P(G(3), G(8)),
    P(G(3), G(1)),   P(G(2), 0),     P(21600, G(1)), P(G(2), G(0)), P(G(1), G(5)),  P(0, G(4)),
    P(G(2), G(0)),   P(G(3), G(0)),  P(G(0), G(4)),  P(G(0), G(9))};
constexpr PathSegment kHorizontalScrollPath[] = {M(), Y(),  L(2), Y(2), L(), Y(),  L(2), Y(2), Z, N,
                                                 M(), Y(3), Z,    N,    M(), Y(3), X(2), Z,    N, M(),
                                                 X(), N,    M(),  L(),  N,   M(),  L(),  N};
// The eyes of the face and the rolls of the scrolls are drawn darker.
constexpr SubpathShade kTwoDarker[] = {SubpathShade::DarkenLess, SubpathShade::DarkenLess};

enum : int32_t {
    kSmileyType = 96,
    kVerticalScrollType = 97,
    kHorizontalScrollType = 98,
    kSunType = 183,
    kMoonType = 184
};
constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;
constexpr int32_t kScrollStretch = 11000;

// Turns a fraction of 100000 into box units, cutting towards zero: 12500 gives 2700 and -4653
// gives -1005.
int32_t BoxFraction(int64_t fraction) {
    return SaturateCast<int32_t>(std::trunc(double(fraction) * kFull / 100000));
}

// Both units share one range once converted: 50000 becomes the default 10800 and 87500 becomes the
// upper limit 18900.
int32_t MoonSlot(const OutlineSource& source) {
    if (!source.drawingML) return AdjustClamped(source, 0, kHalf, 0, 18900);
    return BoxFraction(AdjustClamped(source, 0, 50000, 0, 87500));
}

int32_t SunSlot(const OutlineSource& source) {
    if (!source.drawingML) return AdjustClamped(source, 0, 5400, 2700, 10125);
    const int32_t d = source.AdjustOr(0, 25000);
    // 12500 and 46875 convert to 2700 and 10125, the limits used for box units. Staying inside
    // them keeps f0 and f3 of the sun from going negative.
    return d < 12500 ? 2700 : BoxFraction(std::min(d, 46875));
}

int32_t SmileSlot(const OutlineSource& source) {
    if (!source.drawingML) return AdjustClamped(source, 0, 17520, 15510, 17520);
    // Despite its name, kFlattest gives the deepest frown, since the mouth is straight near
    // kMiddle.
    constexpr int32_t kFlattest = 15509, kMostCurved = 4653, kMiddle = 16514;
    const int32_t d = source.AdjustOr(0, kMostCurved);
    // The ends fit together: 4653 converts to 1005 and gives 17519, 0 gives 16514, and -4653 gives
    // 15509, the same value that anything lower receives.
    return d < -kMostCurved ? kFlattest : BoxFraction(std::min(d, kMostCurved)) + kMiddle;
}

// The default 12500 converts to 2700 and the limit 25000 to 5400, matching the box unit values.
int32_t ScrollSlot(const OutlineSource& source) {
    if (!source.drawingML) return AdjustClamped(source, 0, 2700, 0, 5400);
    return BoxFraction(AdjustClamped(source, 0, 12500, 0, 25000));
}

// A DrawingML scroll whose roll is 0 leaves its body and its last line unstroked.
void MarkUnstrokedScroll(Outline& outline) {
    Vector<PathSegment> marked;
    marked.reserve(outline.segments.size() + 2);
    size_t lastGroup = 0;
    // Finds where the last group starts. The loop stops before the final segment, because the End
    // there closes the last group and would otherwise point past the list.
    for (size_t i = 0; i + 1 < outline.segments.size(); ++i)
        if (outline.segments[i].command == PathCommand::End) lastGroup = i + 1;
    marked.push_back(NoStroke);
    for (size_t i = 0; i < outline.segments.size(); ++i) {
        // The second mark is skipped when there is only one group, which already has the mark at
        // the front. The groups in between stay stroked.
        if (i == lastGroup && i > 0) marked.push_back(NoStroke);
        marked.push_back(outline.segments[i]);
    }
    outline.segments = std::move(marked);
}

// Slot 0 and the stretch point are set before the template is loaded. The stretch values swap axes
// with the scroll's direction: 11000 across and 10800 down for the vertical one.
void BuildScroll(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = ScrollSlot(source);
    const bool vertical = source.shapeType == kVerticalScrollType;
    outline.stretchX = vertical ? kScrollStretch : kHalf;
    outline.stretchY = vertical ? kHalf : kScrollStretch;
    if (vertical)
        outline.LoadOutline({kVerticalScroll, kVerticalScrollPath, kVerticalScrollGuides, kTwoDarker, 0});
    else
        outline.LoadOutline(
            {kHorizontalScroll, kHorizontalScrollPath, kHorizontalScrollGuides, kTwoDarker, 0});
    // Tests the raw value, not the clamped slot: a negative fraction also gives a roll of 0 but
    // keeps its strokes. It must follow LoadOutline, since it rewrites the outline's segments.
    if (source.drawingML && source.adjustGiven[0] && source.adjust[0] == 0) MarkUnstrokedScroll(outline);
}

}  // namespace

// Each branch fills slot 0 with a value already limited for its shape, then loads the template
// whose guides read it. A type not listed leaves the outline untouched.
void BuildSymbolShape(const OutlineSource& source, Outline& outline) {
    switch (source.shapeType) {
        case kMoonType:
            outline.adjust[0] = MoonSlot(source);
            return outline.LoadOutline({kMoon, kMoonPath, kMoonGuides, {}, 0});
        case kSunType:
            outline.adjust[0] = SunSlot(source);
            return outline.LoadOutline({kSun, kSunPath, kSunGuides, {}, 0});
        case kSmileyType:
            outline.adjust[0] = SmileSlot(source);
            return outline.LoadOutline({kSmiley, kSmileyPath, kSmileyGuides, kTwoDarker, 0});
        case kVerticalScrollType:
        case kHorizontalScrollType:
            return BuildScroll(source, outline);
        default:
            return;
    }
}

}  // namespace kx::templates
