// The left circular arrow (aspect box): a band along an elliptical arc between an inner and an outer
// ellipse, with its head at one end. The guides find where the head's edges meet the two ellipses;
// they are numbered as the shape's guide list numbers them, so g<n> is guide n.
#include <algorithm>
#include <cstdlib>

#include "base/checked.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// The box's integer halves live in two guides that the list leaves free.
constexpr int kHc = 164, kVc = 165;

// clang-format off
constexpr GuideFormula kGuides[] = {
    Val(Adj(0)),  // g0
    Val(Adj(1)),  // g1
    Val(Adj(2)),  // g2
    Val(Adj(3)),  // g3
    Val(Adj(4)),  // g4
    MulDiv(F(0), 1, 2),  // g5
    Sum(F(kHc), F(5), F(4)),  // g6
    Sum(F(kVc), F(5), F(4)),  // g7
    Sum(F(6), 0, F(0)),  // g8
    Sum(F(7), 0, F(0)),  // g9
    Sum(F(8), F(5)),  // g10
    Sum(F(9), F(5)),  // g11
    SinDeg(F(10), F(2)),  // g12
    CosDeg(F(11), F(2)),  // g13
    Guide(GuideOp::CosAtan2, F(10), F(13), F(12)),  // g14
    Guide(GuideOp::SinAtan2, F(11), F(13), F(12)),  // g15
    Sum(F(kHc), F(14)),  // g16
    Sum(F(kVc), F(15)),  // g17
    Guide(GuideOp::Min, F(8), F(9)),  // g18
    MulDiv(F(14), F(14), 1),  // g19
    MulDiv(F(15), F(15), 1),  // g20
    MulDiv(F(18), F(18), 1),  // g21
    Sum(F(19), 0, F(21)),  // g22
    Sum(F(20), 0, F(21)),  // g23
    MulDiv(F(22), F(23), F(19)),  // g24
    MulDiv(F(24), 1, F(20)),  // g25
    Sum(1, 0, F(25)),  // g26
    Guide(GuideOp::Abs, F(26)),  // g27
    Guide(GuideOp::Sqrt, F(27)),  // g28
    MulDiv(F(22), 1, F(14)),  // g29
    MulDiv(F(29), 1, F(15)),  // g30
    Guide(GuideOp::SumDiv, 1, F(28), F(30)),  // g31
    Atan2Deg(1, F(31)),  // g32
    Sum(F(32), 360),  // g33
    IfPositive(F(32), F(32), F(33)),  // g34
    Sum(F(34), 0, F(2)),  // g35
    Sum(F(35), 360),  // g36
    IfPositive(F(35), F(35), F(36)),  // g37
    Sum(F(37), 0, 180),  // g38
    Sum(F(37), 0, 360),  // g39
    IfPositive(F(38), F(39), F(37)),  // g40
    Guide(GuideOp::Abs, F(40)),  // g41
    MulDiv(F(41), -1, 1),  // g42
    Guide(GuideOp::Pin, F(42), F(1), 0),  // g43
    Sum(F(2), F(43)),  // g44
    SinDeg(F(10), F(44)),  // g45
    CosDeg(F(11), F(44)),  // g46
    Guide(GuideOp::CosAtan2, F(10), F(46), F(45)),  // g47
    Guide(GuideOp::SinAtan2, F(11), F(46), F(45)),  // g48
    Sum(F(kHc), F(47)),  // g49
    Sum(F(kVc), F(48)),  // g50
    SinDeg(F(6), F(3)),  // g51
    CosDeg(F(7), F(3)),  // g52
    Guide(GuideOp::CosAtan2, F(6), F(52), F(51)),  // g53
    Guide(GuideOp::SinAtan2, F(7), F(52), F(51)),  // g54
    Sum(F(kHc), F(53)),  // g55
    Sum(F(kVc), F(54)),  // g56
    SinDeg(F(8), F(3)),  // g57
    CosDeg(F(9), F(3)),  // g58
    Guide(GuideOp::CosAtan2, F(8), F(58), F(57)),  // g59
    Guide(GuideOp::SinAtan2, F(9), F(58), F(57)),  // g60
    Sum(F(kHc), F(59)),  // g61
    Sum(F(kVc), F(60)),  // g62
    CosDeg(F(4), F(44)),  // g63
    SinDeg(F(4), F(44)),  // g64
    Sum(F(16), F(63)),  // g65
    Sum(F(17), F(64)),  // g66
    CosDeg(F(4), F(44)),  // g67
    SinDeg(F(4), F(44)),  // g68
    Sum(F(16), 0, F(67)),  // g69
    Sum(F(17), 0, F(68)),  // g70
    Sum(F(69), 0, F(kHc)),  // g71
    Sum(F(70), 0, F(kVc)),  // g72
    Sum(F(65), 0, F(kHc)),  // g73
    Sum(F(66), 0, F(kVc)),  // g74
    Guide(GuideOp::Min, F(6), F(7)),  // g75
    MulDiv(F(71), F(75), F(6)),  // g76
    MulDiv(F(72), F(75), F(7)),  // g77
    MulDiv(F(73), F(75), F(6)),  // g78
    MulDiv(F(74), F(75), F(7)),  // g79
    Sum(F(78), 0, F(76)),  // g80
    Sum(F(79), 0, F(77)),  // g81
    Guide(GuideOp::Magnitude, F(80), F(81)),  // g82
    MulDiv(F(76), F(79), 1),  // g83
    MulDiv(F(78), F(77), 1),  // g84
    Sum(F(83), 0, F(84)),  // g85
    MulDiv(F(75), F(75), 1),  // g86
    MulDiv(F(82), F(82), 1),  // g87
    MulDiv(F(86), F(87), 1),  // g88
    MulDiv(F(85), F(85), 1),  // g89
    Sum(F(88), 0, F(89)),  // g90
    Guide(GuideOp::Max, F(90), 0),  // g91
    Guide(GuideOp::Abs, F(91)),  // g92
    Guide(GuideOp::Sqrt, F(92)),  // g93
    MulDiv(F(81), -1, 1),  // g94
    IfPositive(F(94), -1, 1),  // g95
    MulDiv(F(95), F(80), 1),  // g96
    MulDiv(F(96), F(93), 1),  // g97
    MulDiv(F(85), F(81), 1),  // g98
    Guide(GuideOp::SumDiv, F(98), F(97), F(87)),  // g99
    Sum(F(98), 0, F(97)),  // g100
    MulDiv(F(100), 1, F(87)),  // g101
    Guide(GuideOp::Abs, F(81)),  // g102
    MulDiv(F(102), F(93), 1),  // g103
    MulDiv(F(85), F(80), -1),  // g104
    Guide(GuideOp::SumDiv, F(104), F(103), F(87)),  // g105
    Sum(F(104), 0, F(103)),  // g106
    MulDiv(F(106), 1, F(87)),  // g107
    Sum(F(78), 0, F(99)),  // g108
    Sum(F(78), 0, F(101)),  // g109
    Sum(F(79), 0, F(105)),  // g110
    Sum(F(79), 0, F(107)),  // g111
    Guide(GuideOp::Magnitude, F(108), F(110)),  // g112
    Guide(GuideOp::Magnitude, F(109), F(111)),  // g113
    Sum(F(113), 0, F(112)),  // g114
    IfPositive(F(114), F(99), F(101)),  // g115
    IfPositive(F(114), F(105), F(107)),  // g116
    MulDiv(F(115), F(6), F(75)),  // g117
    MulDiv(F(116), F(7), F(75)),  // g118
    Sum(F(kHc), F(117)),  // g119
    Sum(F(kVc), F(118)),  // g120
    MulDiv(F(71), F(18), F(8)),  // g121
    MulDiv(F(72), F(18), F(9)),  // g122
    MulDiv(F(73), F(18), F(8)),  // g123
    MulDiv(F(74), F(18), F(9)),  // g124
    Sum(F(123), 0, F(121)),  // g125
    Sum(F(124), 0, F(122)),  // g126
    Guide(GuideOp::Magnitude, F(125), F(126)),  // g127
    MulDiv(F(121), F(124), 1),  // g128
    MulDiv(F(123), F(122), 1),  // g129
    Sum(F(128), 0, F(129)),  // g130
    MulDiv(F(18), F(18), 1),  // g131
    MulDiv(F(127), F(127), 1),  // g132
    MulDiv(F(131), F(132), 1),  // g133
    MulDiv(F(130), F(130), 1),  // g134
    Sum(F(133), 0, F(134)),  // g135
    Guide(GuideOp::Max, F(135), 0),  // g136
    Guide(GuideOp::Abs, F(136)),  // g137
    Guide(GuideOp::Sqrt, F(137)),  // g138
    MulDiv(F(95), F(125), 1),  // g139
    MulDiv(F(139), F(138), 1),  // g140
    MulDiv(F(130), F(126), 1),  // g141
    Guide(GuideOp::SumDiv, F(141), F(140), F(132)),  // g142
    Sum(F(141), 0, F(140)),  // g143
    MulDiv(F(143), 1, F(132)),  // g144
    Guide(GuideOp::Abs, F(126)),  // g145
    MulDiv(F(145), F(138), 1),  // g146
    MulDiv(F(130), F(125), -1),  // g147
    Guide(GuideOp::SumDiv, F(147), F(146), F(132)),  // g148
    Sum(F(147), 0, F(146)),  // g149
    MulDiv(F(149), 1, F(132)),  // g150
    Sum(F(121), 0, F(142)),  // g151
    Sum(F(121), 0, F(144)),  // g152
    Sum(F(122), 0, F(148)),  // g153
    Sum(F(122), 0, F(150)),  // g154
    Guide(GuideOp::Magnitude, F(151), F(153)),  // g155
    Guide(GuideOp::Magnitude, F(152), F(154)),  // g156
    Sum(F(156), 0, F(155)),  // g157
    IfPositive(F(157), F(142), F(144)),  // g158
    IfPositive(F(157), F(148), F(150)),  // g159
    MulDiv(F(158), F(8), F(18)),  // g160
    MulDiv(F(159), F(9), F(18)),  // g161
    Sum(F(kHc), F(160)),  // g162
    Sum(F(kVc), F(161)),  // g163
    Val(0),  // g164: patched
    Val(0),  // g165: patched
    Val(0),  // g166: unused
    Val(0),  // g167: unused
    Val(0),  // g168: unused
    Val(0),  // g169: unused
    Val(0),  // g170: unused
    Val(0),  // g171: unused
    Sum(F(119), 0, F(162)),  // g172
    Sum(F(120), 0, F(163)),  // g173
    Guide(GuideOp::Magnitude, F(172), F(173)),  // g174
    MulDiv(F(174), 1, 2),  // g175
    Sum(F(175), 0, F(4)),  // g176
    IfPositive(F(176), F(119), F(65)),  // g177
    IfPositive(F(176), F(120), F(66)),  // g178
    IfPositive(F(176), F(162), F(69)),  // g179
    IfPositive(F(176), F(163), F(70)),  // g180
    Val(0),  // g181: unused
    Val(0),  // g182: unused
    Val(0),  // g183: unused
    Val(0),  // g184: unused
    Val(0),  // g185: unused
    Val(0),  // g186: unused
    Val(0),  // g187: unused
    Val(0),  // g188: unused
    Val(0),  // g189: unused
    Val(0),  // g190: unused
    Val(0),  // g191: unused
    Val(0),  // g192: unused
    Val(0),  // g193: unused
    Val(0),  // g194: unused
    Val(0),  // g195: unused
    Val(0),  // g196: unused
    Val(0),  // g197: unused
    Val(0),  // g198: unused
    Val(0),  // g199: unused
    Val(0),  // g200: unused
    Val(0),  // g201: unused
    Val(0),  // g202: unused
    Val(0),  // g203: unused
    Sum(F(kHc), 0, F(8)),  // g204
    Sum(F(kVc), 0, F(9)),  // g205
    Sum(F(kHc), F(8)),  // g206
    Sum(F(kVc), F(9)),  // g207
    Sum(F(kHc), 0, F(6)),  // g208
    Sum(F(kVc), 0, F(7)),  // g209
    Sum(F(kHc), F(6)),  // g210
    Sum(F(kVc), F(7)),  // g211
};
// clang-format on

// The tail end on the outer and inner ellipses, the inner arc back to the middle ellipse at the head,
// the head's three points, and the outer arc back to the tail.
constexpr PathVertex kArrow[] = {P(G(55), G(56)),   P(G(61), G(62)),   P(G(204), G(205)), P(G(206), G(207)),
                                 P(G(61), G(62)),   P(G(16), G(17)),   P(G(179), G(180)), P(G(49), G(50)),
                                 P(G(177), G(178)), P(G(119), G(120)), P(G(208), G(209)), P(G(210), G(211)),
                                 P(G(119), G(120)), P(G(55), G(56))};
constexpr PathSegment kArrowPath[] = {M(), L(), Cmd(PathCommand::BoxArcCcw, 1), L(4), BoxArcCw(), Z, N};

// A given DrawingML angle in whole degrees; a negative one is 0.
int32_t WholeDegrees(const OutlineSource& source, int slot, int32_t fallback) {
    if (!source.adjustGiven[slot]) return fallback;
    return std::clamp(source.adjust[slot], 0, kLastAngle) / kAngleUnitsPerDegree;
}

}  // namespace

void BuildLeftCircularArrow(const OutlineSource& source, Outline& outline) {
    outline.SetAspectBox(source.width, source.height);
    const int32_t ss = outline.ShorterSide();
    const int32_t head = AdjustClamped(source, 4, 12500, 0, 25000);
    int32_t band = 12500;
    if (source.adjustGiven[0]) band = source.adjust[0] < 0 ? 0 : std::min(source.adjust[0], 2 * head);
    outline.adjust[2] = WholeDegrees(source, 2, 19);
    outline.adjust[3] = WholeDegrees(source, 3, 180);
    outline.adjust[0] = FractionOf(ss, band);
    outline.adjust[4] = FractionOf(ss, head);
    // The head always turns the same way: a given sweep limit counts by its size alone.
    outline.adjust[1] =
        source.adjustGiven[1] ? int32_t(-std::llabs(int64_t(source.adjust[1])) / kAngleUnitsPerDegree) : -19;
    outline.LoadOutline({kArrow, kArrowPath, kGuides, {}, 0});
    outline.SetGuide(kHc, Val(outline.boxWidth / 2));
    outline.SetGuide(kVc, Val(outline.boxHeight / 2));
}

}  // namespace kx::templates
