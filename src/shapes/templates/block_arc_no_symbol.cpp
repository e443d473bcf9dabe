// The block arc, a band along the top of an ellipse, and the "no" symbol, a ring crossed by a bar.
// In DrawingML units both measure themselves in a box that keeps the frame's proportions, its centre
// (cx, cy) in slots 8 and 9.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int kCentreXSlot = 8, kCentreYSlot = 9;

constexpr GuideFormula kBoxBlockArcGuides[] = {
    CosDeg(10800, Adj(0)),  // f0
    SinDeg(10800, Adj(0)),  // f1
    Sum(F(0), 10800),       // f2
    Sum(F(1), 10800),       // f3
    Sum(21600, 0, F(2)),    // f4
    Sum(10800, 0, Adj(2)),  // f5
    Sum(10800, Adj(2)),     // f6
    Sum(10800, 0, Adj(3)),  // f7
    Sum(10800, Adj(3)),     // f8
};
constexpr PathVertex kBoxBlockArc[] = {P(0, 0),       P(21600, 21600), P(G(4), G(3)), P(G(2), G(3)),
                                       P(G(5), G(7)), P(G(6), G(8)),   P(G(2), G(3)), P(G(4), G(3))};
constexpr PathSegment kBoxBlockArcPath[] = {Cmd(PathCommand::BoxArcCcw, 1), Cmd(PathCommand::BoxArcCw, 1), Z,
                                            N};

constexpr GuideFormula kFractionBlockArcGuides[] = {
    CosDeg(F(12), Adj(0)),   // f0
    SinDeg(F(12), Adj(0)),   // f1
    Sum(F(0), F(12)),        // f2
    Sum(F(1), F(13)),        // f3
    Sum(F(12), 0, Adj(2)),   // f4
    Sum(F(12), Adj(2)),      // f5
    Sum(F(13), 0, Adj(3)),   // f6
    Sum(F(13), Adj(3)),      // f7
    CosDeg(F(12), Adj(1)),   // f8
    SinDeg(F(12), Adj(1)),   // f9
    Sum(F(8), F(12)),        // f10
    Sum(F(9), F(13)),        // f11
    Val(Adj(kCentreXSlot)),  // cx
    Val(Adj(kCentreYSlot)),  // cy
    Val(W),
    Val(H),
};
constexpr PathVertex kFractionBlockArc[] = {P(0, 0),       P(G(14), G(15)), P(G(10), G(11)), P(G(2), G(3)),
                                            P(G(4), G(6)), P(G(5), G(7)),   P(G(2), G(3)),   P(G(10), G(11))};
constexpr PathSegment kFractionBlockArcPath[] = {Cmd(PathCommand::BoxArcCcw, 1),
                                                 Cmd(PathCommand::BoxArcCw, 1), Z, N};

constexpr GuideFormula kBarGuides[] = {
    Val(Adj(0)),                 // f0
    MulDiv(F(0), 2, 1),          // f1
    Sum(21600, 0, F(1)),         // f2
    MulDiv(F(2), F(2), 1),       // f3
    MulDiv(F(0), F(0), 1),       // f4
    Sum(F(3), 0, F(4)),          // f5
    MulDiv(F(5), 1, 8),          // f6
    Guide(GuideOp::Sqrt, F(6)),  // f7
    MulDiv(F(4), 1, 8),          // f8
    Guide(GuideOp::Sqrt, F(8)),  // f9
    Sum(F(7), F(9)),             // f10
    Sum(F(7), 0, F(9)),          // f11
    Sum(F(10), 10800),           // f12
    Sum(10800, 0, F(10)),        // f13
    Sum(F(11), 10800),           // f14
    Sum(10800, 0, F(11)),        // f15
    Sum(21600, 0, F(0)),         // f16, read by the barred circle only
};
constexpr PathVertex kSlashedCircle[] = {P(10800, 10800), P(Len(10800), Len(10800)), P(Deg(0), Deg(360)),
                                         P(G(12), G(14)), P(G(15), G(13))};
constexpr PathSegment kSlashedCirclePath[] = {NoFill, Cmd(PathCommand::ArcCcw, 1), Z, M(), L(), N};

constexpr PathVertex kRing[] = {P(10800, 10800), P(Len(10800), Len(10800)), P(Deg(0), Deg(360)),
                                P(10800, 10800), P(Len(3600), Len(3600)),   P(Deg(0), Deg(360))};
constexpr PathSegment kRingPath[] = {Cmd(PathCommand::ArcCcw, 1), Z, Z, N, NoFill,
                                     Cmd(PathCommand::ArcCcw, 1), N};

constexpr PathVertex kBarredCircle[] = {
    P(10800, 10800), P(Len(10800), Len(10800)), P(Deg(0), Deg(360)), P(G(0), G(0)),
    P(G(16), G(16)), P(G(12), G(14)),           P(G(15), G(13)),     P(G(0), G(0)),
    P(G(16), G(16)), P(G(13), G(15)),           P(G(14), G(12))};
constexpr PathSegment kBarredCirclePath[] = {
    Cmd(PathCommand::ArcCcw, 1), Z, Cmd(PathCommand::BoxArcCcw, 1), Z, Cmd(PathCommand::BoxArcCcw, 1), Z, N};

constexpr GuideFormula kFractionBarGuides[] = {
    Val(Adj(0)),                                 // f0
    Sum(F(35), 0, F(0)),                         // f1
    Sum(F(36), 0, F(0)),                         // f2
    Guide(GuideOp::Atan2Radians, W, H),          // f3
    Guide(GuideOp::CosRadians, F(2), F(3)),      // f4
    Guide(GuideOp::SinRadians, F(1), F(3)),      // f5
    Guide(GuideOp::Magnitude, F(4), 0, F(5)),    // f6
    MulDiv(F(1), F(2), F(6)),                    // f7
    MulDiv(F(0), 1, 2),                          // f8
    Guide(GuideOp::Atan2Radians, F(7), F(8)),    // f9
    Sum(F(3), 0, F(9)),                          // f10
    MulDiv(F(9), 2, 1),                          // f11
    Sum(F(10), F(11), Pi),                       // f12
    Guide(GuideOp::CosRadians, F(2), F(10)),     // f13
    Guide(GuideOp::SinRadians, F(1), F(10)),     // f14
    Guide(GuideOp::Magnitude, F(13), F(14), 0),  // f15
    MulDiv(F(1), F(2), F(15)),                   // f16
    Guide(GuideOp::CosRadians, F(16), F(10)),    // f17
    Guide(GuideOp::SinRadians, F(16), F(10)),    // f18
    Guide(GuideOp::CosRadians, F(2), F(12)),     // f19
    Guide(GuideOp::SinRadians, F(1), F(12)),     // f20
    Guide(GuideOp::Magnitude, F(19), F(20), 0),  // f21
    MulDiv(F(1), F(2), F(21)),                   // f22
    Guide(GuideOp::CosRadians, F(22), F(12)),    // f23
    Guide(GuideOp::SinRadians, F(22), F(12)),    // f24
    Sum(F(35), F(17)),                           // f25
    Sum(F(36), F(18)),                           // f26
    Sum(F(35), F(23)),                           // f27
    Sum(F(36), F(24)),                           // f28
    Sum(F(35), 0, F(17)),                        // f29
    Sum(F(36), 0, F(18)),                        // f30
    Sum(F(35), 0, F(23)),                        // f31
    Sum(F(36), 0, F(24)),                        // f32
    Sum(W, 0, F(0)),                             // f33
    Sum(H, 0, F(0)),                             // f34
    Val(Adj(kCentreXSlot)),                      // cx
    Val(Adj(kCentreYSlot)),                      // cy
};
constexpr PathVertex kFractionBarredCircle[] = {P(G(35), G(36)), P(LenG(35), LenG(36)), P(Deg(0), Deg(360)),
                                                P(G(0), G(0)),   P(G(33), G(34)),       P(G(25), G(26)),
                                                P(G(27), G(28)), P(G(0), G(0)),         P(G(33), G(34)),
                                                P(G(29), G(30)), P(G(31), G(32))};
constexpr PathSegment kFractionBarredCirclePath[] = {
    Cmd(PathCommand::ArcCcw, 1), Z, Cmd(PathCommand::BoxArcCcw, 1), Z, Cmd(PathCommand::BoxArcCcw, 1), Z, N};

// A disc, without an outline: the bar would be thicker than the ring leaves room for.
constexpr PathVertex kDisc[] = {P(10800, 10800), P(Len(10800), Len(10800)), P(Deg(0), Deg(360))};
constexpr PathSegment kDiscPath[] = {NoStroke, Cmd(PathCommand::ArcCcw, 1), N};

constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;
constexpr int32_t kBlockArcType = 95;

// The box of the DrawingML forms: the shorter side S in 21600 units, the longer 21600; a flat frame
// is measured as square.
struct FrameBox {
    int32_t shorter = kFull, cx = kHalf, cy = kHalf;
};
FrameBox FrameBoxOf(const OutlineSource& source) {
    if (source.width <= 0 || source.height <= 0) return {};
    FrameBox box;
    if (source.width >= source.height) {
        box.shorter = SaturateCast<int32_t>(std::trunc(double(kFull) * source.height / source.width));
        box.cy = box.shorter / 2;
    } else {
        box.shorter = SaturateCast<int32_t>(std::trunc(double(kFull) * source.width / source.height));
        box.cx = box.shorter / 2;
    }
    return box;
}

void PlaceInFrameBox(const FrameBox& box, Outline& outline) {
    outline.boxWidth = 2 * box.cx;
    outline.boxHeight = 2 * box.cy;
    outline.adjust[kCentreXSlot] = box.cx;
    outline.adjust[kCentreYSlot] = box.cy;
}

void BuildBlockArc(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = source.adjustGiven[0] ? source.adjust[0] / kFixedPerDegree : 180;
        outline.adjust[2] = outline.adjust[3] = source.AdjustOr(1, 5400);
        return outline.LoadOutline({kBoxBlockArc, kBoxBlockArcPath, kBoxBlockArcGuides, {}, 0});
    }
    const FrameBox box = FrameBoxOf(source);
    // The band's thickness is a fraction of the box's shorter side as drawn, 2 x trunc(S / 2), which
    // an odd S leaves a unit shorter than S.
    const int32_t drawnSide = 2 * std::min(box.cx, box.cy);
    const int32_t thickness = SaturateCast<int32_t>(
        std::trunc(double(drawnSide) * AdjustClamped(source, 2, 25000, 0, 50000) / 100000));
    outline.adjust[0] = source.adjustGiven[0] ? source.adjust[0] / kAngleUnitsPerDegree : 180;
    outline.adjust[1] = source.adjustGiven[1] ? source.adjust[1] / kAngleUnitsPerDegree : 0;
    outline.adjust[2] = box.cx - thickness;
    outline.adjust[3] = box.cy - thickness;
    PlaceInFrameBox(box, outline);
    outline.LoadOutline({kFractionBlockArc, kFractionBlockArcPath, kFractionBlockArcGuides, {}, 0});
}

// The box-unit forms: a0 = 0 is a crossed-out circle, the widest bar a ring.
void LoadBoxNoSymbol(int32_t bar, Outline& outline) {
    constexpr int32_t kWidestBar = 7200;
    outline.adjust[0] = bar;
    if (bar == 0) return outline.LoadOutline({kSlashedCircle, kSlashedCirclePath, kBarGuides, {}, 0});
    if (bar == kWidestBar) return outline.LoadOutline({kRing, kRingPath, {}, {}, 0});
    outline.LoadOutline({kBarredCircle, kBarredCirclePath, kBarGuides, {}, 0});
}

void BuildNoSymbol(const OutlineSource& source, Outline& outline) {
    const int32_t d = source.adjustGiven[0] ? source.adjust[0] : 0;
    if (!source.drawingML || d == 0) return LoadBoxNoSymbol(AdjustClamped(source, 0, 2700, 0, 7200), outline);
    const FrameBox box = FrameBoxOf(source);
    const int32_t bar = SaturateCast<int32_t>(std::trunc(box.shorter * (std::clamp(d, 0, 50000) / 100000.0)));
    const double half = std::min(box.cx, box.cy);
    if (bar != 0 && half / bar - 1.1 < 0) {
        outline.adjust[0] = kHalf;
        return outline.LoadOutline({kDisc, kDiscPath, {}, {}, 0});
    }
    outline.adjust[0] = bar;
    PlaceInFrameBox(box, outline);
    outline.LoadOutline({kFractionBarredCircle, kFractionBarredCirclePath, kFractionBarGuides, {}, 0});
}

}  // namespace

void BuildBlockArcOrNoSymbol(const OutlineSource& source, Outline& outline) {
    if (source.shapeType == kBlockArcType) return BuildBlockArc(source, outline);
    BuildNoSymbol(source, outline);
}

}  // namespace kx::templates
