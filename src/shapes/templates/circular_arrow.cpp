// The circular arrow: a band along an ellipse that ends in a head. Box units draw a short outline of
// their own; DrawingML fractions follow a long one that intersects the head's sides with the two
// rims, in a box that keeps the frame's proportions with its centre (cx, cy) in slots 8 and 9.
// Guides are read beside their pictures (f0, f1, ... in record order).
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int kCentreXSlot = 8, kCentreYSlot = 9;

constexpr GuideFormula kBoxGuides[] = {
    Sum(10800, Adj(2)),           // f0
    SinDeg(10800, Adj(0)),        // f1
    CosDeg(10800, Adj(0)),        // f2
    SinDeg(10800, Adj(1)),        // f3
    CosDeg(10800, Adj(1)),        // f4
    Sum(F(1), 10800),             // f5
    Sum(F(2), 10800),             // f6
    Sum(F(3), 10800),             // f7
    Sum(F(4), 10800),             // f8
    SinDeg(F(0), Adj(0)),         // f9
    CosDeg(F(0), Adj(0)),         // f10
    SinDeg(F(0), Adj(1)),         // f11
    CosDeg(F(0), Adj(1)),         // f12
    Sum(F(9), 10800),             // f13
    Sum(F(10), 10800),            // f14
    Sum(F(11), 10800),            // f15
    Sum(F(12), 10800),            // f16
    Sum(21600, 0, F(0)),          // f17
    SinDeg(13500, Adj(1)),        // f18
    CosDeg(13500, Adj(1)),        // f19
    Sum(F(18), 10800),            // f20
    Sum(F(19), 10800),            // f21
    Sum(Adj(2), 0, 2700),         // f22
    SinDeg(F(22), Adj(1)),        // f23
    CosDeg(F(22), Adj(1)),        // f24
    Sum(F(23), 10800),            // f25
    Sum(F(24), 10800),            // f26
    Sum(F(26), 0, F(21)),         // f27
    Sum(F(26), 0, F(21)),         // f28
    MulDiv(F(27), F(28), 1),      // f29
    Sum(F(25), 0, F(20)),         // f30
    Sum(F(25), 0, F(20)),         // f31
    MulDiv(F(30), F(31), 1),      // f32
    Sum(F(29), F(32)),            // f33
    Guide(GuideOp::Sqrt, F(33)),  // f34
    Sum(Adj(1), 45),              // f35
    SinDeg(F(34), F(35)),         // f36
    Sum(Adj(1), 45),              // f37
    CosDeg(F(34), F(37)),         // f38
    Val(45),                      // f39
    SinDeg(F(36), F(39)),         // f40
    Val(45),                      // f41
    SinDeg(F(38), F(41)),         // f42
    Sum(F(25), F(40)),            // f43
    Sum(F(26), F(42)),            // f44
};
constexpr PathVertex kBoxArrow[] = {P(G(17), G(17)), P(G(0), G(0)),   P(G(16), G(15)), P(G(14), G(13)),
                                    P(0, 0),         P(21600, 21600), P(G(6), G(5)),   P(G(8), G(7)),
                                    P(G(21), G(20)), P(G(44), G(43)), P(G(26), G(25))};
constexpr PathSegment kBoxArrowPath[] = {Cmd(PathCommand::BoxArcCcw, 1), Cmd(PathCommand::BoxArcCw, 1), L(3),
                                         Z, N};

constexpr GuideFormula kFractionGuides[] = {
    Val(Adj(0)),                                     // f0
    Val(Adj(1)),                                     // f1
    Val(Adj(2)),                                     // f2
    Val(Adj(3)),                                     // f3
    Val(Adj(4)),                                     // f4
    MulDiv(F(0), 1, 2),                              // f5
    Sum(F(197), F(5), F(4)),                         // f6
    Sum(F(198), F(5), F(4)),                         // f7
    Sum(F(6), 0, F(0)),                              // f8
    Sum(F(7), 0, F(0)),                              // f9
    Sum(F(8), F(5)),                                 // f10
    Sum(F(9), F(5)),                                 // f11
    SinDeg(F(10), F(2)),                             // f12
    CosDeg(F(11), F(2)),                             // f13
    Guide(GuideOp::CosAtan2, F(10), F(13), F(12)),   // f14
    Guide(GuideOp::SinAtan2, F(11), F(13), F(12)),   // f15
    Sum(F(197), F(14)),                              // f16
    Sum(F(198), F(15)),                              // f17
    Guide(GuideOp::Min, F(8), F(9)),                 // f18
    MulDiv(F(14), F(14), 1),                         // f19
    MulDiv(F(15), F(15), 1),                         // f20
    MulDiv(F(18), F(18), 1),                         // f21
    Sum(F(19), 0, F(21)),                            // f22
    Sum(F(20), 0, F(21)),                            // f23
    MulDiv(F(22), F(23), F(19)),                     // f24
    MulDiv(F(24), 1, F(20)),                         // f25
    Sum(1, 0, F(25)),                                // f26
    Guide(GuideOp::Sqrt, F(26)),                     // f27
    MulDiv(F(22), 1, F(14)),                         // f28
    MulDiv(F(28), 1, F(15)),                         // f29
    Guide(GuideOp::SumDiv, 1, F(27), F(29)),         // f30
    Atan2Deg(1, F(30)),                              // f31
    Sum(F(31), 360),                                 // f32
    IfPositive(F(31), F(31), F(32)),                 // f33
    Sum(F(33), 0, F(2)),                             // f34
    Sum(F(34), 360),                                 // f35
    IfPositive(F(34), F(34), F(35)),                 // f36
    Sum(F(36), 0, 180),                              // f37
    Sum(F(36), 0, 360),                              // f38
    IfPositive(F(37), F(38), F(36)),                 // f39
    Guide(GuideOp::Abs, F(39)),                      // f40
    Guide(GuideOp::Pin, 0, F(1), F(40)),             // f41
    Sum(F(2), F(41)),                                // f42
    SinDeg(F(10), F(42)),                            // f43
    CosDeg(F(11), F(42)),                            // f44
    Guide(GuideOp::CosAtan2, F(10), F(44), F(43)),   // f45
    Guide(GuideOp::SinAtan2, F(11), F(44), F(43)),   // f46
    Sum(F(197), F(45)),                              // f47
    Sum(F(198), F(46)),                              // f48
    SinDeg(F(6), F(3)),                              // f49
    CosDeg(F(7), F(3)),                              // f50
    Guide(GuideOp::CosAtan2, F(6), F(50), F(49)),    // f51
    Guide(GuideOp::SinAtan2, F(7), F(50), F(49)),    // f52
    Sum(F(197), F(51)),                              // f53
    Sum(F(198), F(52)),                              // f54
    CosDeg(F(4), F(42)),                             // f55
    SinDeg(F(4), F(42)),                             // f56
    Sum(F(16), F(55)),                               // f57
    Sum(F(17), F(56)),                               // f58
    CosDeg(F(4), F(42)),                             // f59
    SinDeg(F(4), F(42)),                             // f60
    Sum(F(16), 0, F(59)),                            // f61
    Sum(F(17), 0, F(60)),                            // f62
    Sum(F(61), 0, F(197)),                           // f63
    Sum(F(62), 0, F(198)),                           // f64
    Sum(F(57), 0, F(197)),                           // f65
    Sum(F(58), 0, F(198)),                           // f66
    Guide(GuideOp::Min, F(6), F(7)),                 // f67
    MulDiv(F(63), F(67), F(6)),                      // f68
    MulDiv(F(64), F(67), F(7)),                      // f69
    MulDiv(F(65), F(67), F(6)),                      // f70
    MulDiv(F(66), F(67), F(7)),                      // f71
    Sum(F(70), 0, F(68)),                            // f72
    Sum(F(71), 0, F(69)),                            // f73
    Guide(GuideOp::Magnitude, F(72), F(73), 0),      // f74
    MulDiv(F(68), F(71), 1),                         // f75
    MulDiv(F(70), F(69), 1),                         // f76
    Sum(F(75), 0, F(76)),                            // f77
    MulDiv(F(67), F(67), 1),                         // f78
    MulDiv(F(74), F(74), 1),                         // f79
    MulDiv(F(78), F(79), 1),                         // f80
    MulDiv(F(77), F(77), 1),                         // f81
    Sum(F(80), 0, F(81)),                            // f82
    Guide(GuideOp::Max, F(82), 0),                   // f83
    Guide(GuideOp::Sqrt, F(83)),                     // f84
    MulDiv(F(73), -1, 1),                            // f85
    IfPositive(F(85), -1, 1),                        // f86
    MulDiv(F(86), F(72), 1),                         // f87
    MulDiv(F(87), F(84), 1),                         // f88
    MulDiv(F(77), F(73), 1),                         // f89
    Guide(GuideOp::SumDiv, F(89), F(88), F(79)),     // f90
    Sum(F(89), 0, F(88)),                            // f91
    MulDiv(F(91), 1, F(79)),                         // f92
    Guide(GuideOp::Abs, F(73)),                      // f93
    MulDiv(F(93), F(84), 1),                         // f94
    MulDiv(F(77), F(72), -1),                        // f95
    Guide(GuideOp::SumDiv, F(95), F(94), F(79)),     // f96
    Sum(F(95), 0, F(94)),                            // f97
    MulDiv(F(97), 1, F(79)),                         // f98
    Sum(F(70), 0, F(90)),                            // f99
    Sum(F(70), 0, F(92)),                            // f100
    Sum(F(71), 0, F(96)),                            // f101
    Sum(F(71), 0, F(98)),                            // f102
    Guide(GuideOp::Magnitude, F(99), F(101), 0),     // f103
    Guide(GuideOp::Magnitude, F(100), F(102), 0),    // f104
    Sum(F(104), 0, F(103)),                          // f105
    IfPositive(F(105), F(90), F(92)),                // f106
    IfPositive(F(105), F(96), F(98)),                // f107
    MulDiv(F(106), F(6), F(67)),                     // f108
    MulDiv(F(107), F(7), F(67)),                     // f109
    Sum(F(197), F(108)),                             // f110
    Sum(F(198), F(109)),                             // f111
    MulDiv(F(63), F(18), F(8)),                      // f112
    MulDiv(F(64), F(18), F(9)),                      // f113
    MulDiv(F(65), F(18), F(8)),                      // f114
    MulDiv(F(66), F(18), F(9)),                      // f115
    Sum(F(114), 0, F(112)),                          // f116
    Sum(F(115), 0, F(113)),                          // f117
    Guide(GuideOp::Magnitude, F(116), F(117), 0),    // f118
    MulDiv(F(112), F(115), 1),                       // f119
    MulDiv(F(114), F(113), 1),                       // f120
    Sum(F(119), 0, F(120)),                          // f121
    MulDiv(F(18), F(18), 1),                         // f122
    MulDiv(F(118), F(118), 1),                       // f123
    MulDiv(F(122), F(123), 1),                       // f124
    MulDiv(F(121), F(121), 1),                       // f125
    Sum(F(124), 0, F(125)),                          // f126
    Guide(GuideOp::Max, F(126), 0),                  // f127
    Guide(GuideOp::Sqrt, F(127)),                    // f128
    MulDiv(F(86), F(116), 1),                        // f129
    MulDiv(F(129), F(128), 1),                       // f130
    MulDiv(F(121), F(117), 1),                       // f131
    Guide(GuideOp::SumDiv, F(131), F(130), F(123)),  // f132
    Sum(F(131), 0, F(130)),                          // f133
    MulDiv(F(133), 1, F(123)),                       // f134
    Guide(GuideOp::Abs, F(117)),                     // f135
    MulDiv(F(135), F(128), 1),                       // f136
    MulDiv(F(121), F(116), -1),                      // f137
    Guide(GuideOp::SumDiv, F(137), F(136), F(123)),  // f138
    Sum(F(137), 0, F(136)),                          // f139
    MulDiv(F(139), 1, F(123)),                       // f140
    Sum(F(112), 0, F(132)),                          // f141
    Sum(F(112), 0, F(134)),                          // f142
    Sum(F(113), 0, F(138)),                          // f143
    Sum(F(113), 0, F(140)),                          // f144
    Guide(GuideOp::Magnitude, F(141), F(143), 0),    // f145
    Guide(GuideOp::Magnitude, F(142), F(144), 0),    // f146
    Sum(F(146), 0, F(145)),                          // f147
    IfPositive(F(147), F(132), F(134)),              // f148
    IfPositive(F(147), F(138), F(140)),              // f149
    MulDiv(F(148), F(8), F(18)),                     // f150
    MulDiv(F(149), F(9), F(18)),                     // f151
    Sum(F(197), F(150)),                             // f152
    Sum(F(198), F(151)),                             // f153
    Atan2Deg(F(150), F(151)),                        // f154
    Sum(F(154), 360),                                // f155
    IfPositive(F(154), F(154), F(155)),              // f156
    Sum(F(3), 0, F(156)),                            // f157
    Sum(F(157), 0, 360),                             // f158
    IfPositive(F(157), F(158), F(157)),              // f159
    Sum(F(110), 0, F(152)),                          // f160
    Sum(F(111), 0, F(153)),                          // f161
    Guide(GuideOp::Magnitude, F(160), F(161), 0),    // f162
    MulDiv(F(162), 1, 2),                            // f163
    Sum(F(163), 0, F(4)),                            // f164
    IfPositive(F(164), F(110), F(57)),               // f165
    IfPositive(F(164), F(111), F(58)),               // f166
    IfPositive(F(164), F(152), F(61)),               // f167
    IfPositive(F(164), F(153), F(62)),               // f168
    Atan2Deg(F(108), F(109)),                        // f169
    Sum(F(169), 360),                                // f170
    IfPositive(F(169), F(169), F(170)),              // f171
    Sum(F(171), 0, F(3)),                            // f172
    Sum(F(172), 360),                                // f173
    IfPositive(F(172), F(172), F(173)),              // f174
    Sum(F(3), F(174)),                               // f175
    SinDeg(F(6), F(175)),                            // f176
    CosDeg(F(7), F(175)),                            // f177
    Guide(GuideOp::CosAtan2, F(6), F(177), F(176)),  // f178
    Guide(GuideOp::SinAtan2, F(7), F(177), F(176)),  // f179
    Sum(F(197), F(178)),                             // f180
    Sum(F(198), F(179)),                             // f181
    Sum(F(156), F(159)),                             // f182
    SinDeg(F(8), F(182)),                            // f183
    CosDeg(F(9), F(182)),                            // f184
    Guide(GuideOp::CosAtan2, F(8), F(184), F(183)),  // f185
    Guide(GuideOp::SinAtan2, F(9), F(184), F(183)),  // f186
    Sum(F(197), F(185)),                             // f187
    Sum(F(198), F(186)),                             // f188
    Sum(F(197), 0, F(6)),                            // f189
    Sum(F(198), 0, F(7)),                            // f190
    Sum(F(197), F(6)),                               // f191
    Sum(F(198), F(7)),                               // f192
    Sum(F(197), 0, F(8)),                            // f193
    Sum(F(198), 0, F(9)),                            // f194
    Sum(F(197), F(8)),                               // f195
    Sum(F(198), F(9)),                               // f196
    Val(Adj(kCentreXSlot)),                          // cx
    Val(Adj(kCentreYSlot)),                          // cy
};
constexpr PathVertex kFractionArrow[] = {P(G(189), G(190)), P(G(191), G(192)), P(G(53), G(54)),
                                         P(G(180), G(181)), P(G(165), G(166)), P(G(47), G(48)),
                                         P(G(167), G(168)), P(G(152), G(153)), P(G(193), G(194)),
                                         P(G(195), G(196)), P(G(152), G(153)), P(G(187), G(188))};
constexpr PathSegment kFractionArrowPath[] = {Cmd(PathCommand::BoxArcCw, 1), L(4),
                                              Cmd(PathCommand::BoxArcCcw, 1), Z, N};

constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;
constexpr int32_t kBoxStartAngle = -180 * kFixedPerDegree, kBoxInnerRadius = 5400;

void SetBoxSlots(const OutlineSource& source, Outline& outline) {
    outline.adjust[0] = source.AdjustOr(0, kBoxStartAngle) / kFixedPerDegree;
    outline.adjust[1] = source.AdjustOr(1, 0) / kFixedPerDegree;
    const int32_t inner = source.AdjustOr(2, 0);
    outline.adjust[2] = inner == 0 ? kBoxInnerRadius : inner;
}

// DrawingML: 0 the band's thickness, 1 the head's angle, 2 and 3 the start and end angles (whole
// degrees), 4 the head's size.
void SetFractionSlots(const OutlineSource& source, Outline& outline) {
    const int32_t head = AdjustClamped(source, 4, 12500, 0, 25000);
    const int32_t band = source.adjustGiven[0] ? std::clamp(source.adjust[0], 0, 2 * head) : 12500;
    const int32_t start = AdjustClamped(source, 2, 20457681, 1, kLastAngle);
    const int32_t end = AdjustClamped(source, 3, 10800000, 0, kLastAngle);
    int32_t shorter = kFull, cx = kHalf, cy = kHalf;  // a flat frame is measured as square
    if (source.width > 0 && source.height > 0) {
        const bool wide = source.width >= source.height;
        shorter = SaturateCast<int32_t>(std::trunc(double(kFull) * (wide ? source.height : source.width) /
                                                   (wide ? source.width : source.height)));
        (wide ? cy : cx) = shorter / 2;
    }
    outline.boxWidth = 2 * cx;
    outline.boxHeight = 2 * cy;
    outline.adjust[kCentreXSlot] = cx;
    outline.adjust[kCentreYSlot] = cy;
    outline.adjust[0] = SaturateCast<int32_t>(std::trunc(shorter * (band / 100000.0)));
    outline.adjust[1] = source.AdjustOr(1, 1142319) / kAngleUnitsPerDegree;
    outline.adjust[2] = start / kAngleUnitsPerDegree;
    outline.adjust[3] = end / kAngleUnitsPerDegree;
    outline.adjust[4] = SaturateCast<int32_t>(std::trunc(shorter * (head / 100000.0)));
}

}  // namespace

void BuildCircularArrow(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        SetBoxSlots(source, outline);
        return outline.LoadOutline({kBoxArrow, kBoxArrowPath, kBoxGuides, {}, 0});
    }
    SetFractionSlots(source, outline);
    outline.LoadOutline({kFractionArrow, kFractionArrowPath, kFractionGuides, {}, 0});
}

}  // namespace kx::templates
