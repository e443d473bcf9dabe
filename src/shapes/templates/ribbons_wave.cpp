// The ribbons, flat and curved, and the wave: fixed templates whose guides are read beside their
// pictures (f0, f1, ... in record order). Every sub-path of a ribbon starts with a marker that
// leaves the whole ribbon unstroked when its settings say so.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "shapes/templates/builders.h"
#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

using namespace notation;
using notation_more::X;
using notation_more::Y;

// The slot setters use these names while the tables below spell out 21600 and 10800. The setters'
// results feed those tables, so both must describe the same box.
constexpr int32_t kFull = kGeometryBoxSize, kHalf = kGeometryBoxSize / 2;

// Slot 0 is the height of the top edge's ends, mirrored into f1 for the bottom edge. Slot 1 slants
// the wave: f4 is twice its distance from 10800, and the sign decides which end of each edge moves
// in. With 12960, f4 is 4320, so the top runs from 0 to 17280 and the bottom from 4320 to 21600.
// With 8640, f6 is 4320 and the top runs from 4320 to 21600. At exactly 10800 both branches of
// each IfPositive agree.
constexpr GuideFormula kWaveGuides[] = {
    Val(Adj(0)),                     // f0
    Sum(21600, 0, F(0)),             // f1
    Val(Adj(1)),                     // f2
    Sum(F(2), 0, 10800),             // f3
    MulDiv(F(3), 2, 1),              // f4
    Guide(GuideOp::Abs, F(4)),       // f5
    IfPositive(F(3), 0, F(5)),       // f6
    MulDiv(15800, F(0), 4460),       // f7
    Sum(F(0), 0, F(7)),              // f8
    Sum(F(0), F(7)),                 // f9
    Sum(21600, 0, F(4)),             // f10
    IfPositive(F(3), F(10), 21600),  // f11
    MulDiv(F(5), 1, 2),              // f12
    Sum(F(6), 7200, F(12)),          // f13
    Sum(F(11), F(12), 7200),         // f14
    Sum(21600, 0, F(6)),             // f15
    Sum(21600, 0, F(13)),            // f16
    Sum(F(1), F(7)),                 // f17
    Sum(21600, 0, F(14)),            // f18
    Sum(F(1), 0, F(7)),              // f19
    Sum(21600, 0, F(11)),            // f20
};
// The top edge is listed left to right and the bottom edge right to left, so the two join into one
// loop. The control heights lie f7 either side of the edge, which bends it into an S. They may
// leave the box: a slot 0 of 2809 gives f7 of about 9951 and f8 near -7142, yet the curve itself
// swings only about 0.29 of f7, so its crest stays close to y = 0.
constexpr PathVertex kWave[] = {P(G(6), G(0)),  P(G(13), G(8)),  P(G(14), G(9)),  P(G(11), G(0)),
                                P(G(15), G(1)), P(G(16), G(17)), P(G(18), G(19)), P(G(20), G(1))};
constexpr PathSegment kWavePath[] = {M(), C(), L(), C(), Z, N};

// Slot 0 is the left side of the front panel and slot 1 the height by which the tails stand above
// it; f5 to f8 mirror the left-hand x values. f14 puts the tail's notch halfway down its end: with
// slot 1 at 2700 the tail ends at f15 = 18900 and the notch lies at 10800 - 1350 = 9450.
constexpr GuideFormula kRibbonGuides[] = {
    Val(Adj(0)),           // f0
    Sum(F(0), 675),        // f1
    Sum(F(1), 675),        // f2
    Sum(F(2), 675),        // f3
    Sum(F(3), 675),        // f4
    Sum(21600, 0, F(4)),   // f5
    Sum(21600, 0, F(3)),   // f6
    Sum(21600, 0, F(1)),   // f7
    Sum(21600, 0, F(0)),   // f8
    Val(Adj(1)),           // f9
    MulDiv(F(9), 1, 4),    // f10
    MulDiv(F(10), 2, 1),   // f11
    MulDiv(F(10), 3, 1),   // f12
    MulDiv(21600, 1, 2),   // f13
    Sum(F(13), 0, F(11)),  // f14
    Sum(21600, 0, F(9)),   // f15
    Sum(21600, 0, F(10)),  // f16
    Sum(21600, 0, 2700),   // f17
};
// The order must match kRibbonPath, which takes vertices strictly in turn. The first 18 go round
// the whole silhouette, the next two sixes are the left and right folds, and the last four are the
// two vertical lines where the tails pass behind the front.
constexpr PathVertex kRibbon[] = {
    P(0, 0),        P(G(3), 0),     P(G(4), G(10)),  P(G(4), G(9)),   P(G(5), G(9)),  P(G(5), G(10)),
    P(G(6), 0),     P(21600, 0),    P(G(17), G(14)), P(21600, G(15)), P(G(8), G(15)), P(G(8), G(16)),
    P(G(7), 21600), P(G(1), 21600), P(G(0), G(16)),  P(G(0), G(15)),  P(0, G(15)),    P(2700, G(14)),
    P(G(4), G(10)), P(G(3), G(11)), P(G(1), G(11)),  P(G(0), G(12)),  P(G(1), G(9)),  P(G(4), G(9)),
    P(G(5), G(10)), P(G(6), G(11)), P(G(7), G(11)),  P(G(8), G(12)),  P(G(7), G(9)),  P(G(5), G(9)),
    P(G(0), G(12)), P(G(0), G(15)), P(G(8), G(12)),  P(G(8), G(15))};
constexpr PathSegment kRibbonPath[] = {M(), L(), X(), L(3),   Y(),  L(5), Y(), L(), X(), L(3), Z,
                                       N,   M(), Y(), L(),    X(2), L(),  Z,   M(), Y(), L(),  X(2),
                                       L(), Z,   N,   NoFill, M(),  L(),  M(), L(), Z,   N};

// Here f0 is the panel's left side and f1 the lower edge of the panel, with the tails hanging f2
// below it. The rounded corners come from repeated halving of f2: for f1 = 18900, f2 is 2700, f3
// is 1350 and f4 is 675. f7 centres the notch between the tail's top f2 and the box's bottom:
// 21600 - 9450 = 12150.
constexpr GuideFormula kRibbon2Guides[] = {
    Val(Adj(0)),           // f0
    Val(Adj(1)),           // f1
    Sum(21600, 0, F(1)),   // f2
    MulDiv(F(2), 1, 2),    // f3
    MulDiv(F(3), 1, 2),    // f4
    MulDiv(F(4), 1, 2),    // f5
    MulDiv(F(1), 1, 2),    // f6
    Sum(21600, 0, F(6)),   // f7
    Val(420),              // f8
    MulDiv(F(8), 2, 1),    // f9
    Sum(F(0), F(8)),       // f10
    Sum(F(0), F(9)),       // f11
    Sum(F(0), 2700),       // f12
    Sum(21600, 0, F(4)),   // f13
    Sum(21600, 0, F(5)),   // f14
    Sum(F(12), 0, F(8)),   // f15
    Sum(F(12), 0, F(9)),   // f16
    Sum(21600, 0, F(11)),  // f17
    Sum(21600, 0, F(10)),  // f18
    Sum(21600, 0, F(0)),   // f19
    Sum(21600, 0, F(16)),  // f20
    Sum(21600, 0, F(15)),  // f21
    Sum(21600, 0, F(12)),  // f22
    Sum(F(13), 0, F(5)),   // f23
    Sum(F(1), F(3)),       // f24
    Sum(F(1), F(4)),       // f25
    Sum(F(25), F(5)),      // f26
    Sum(F(25), 0, F(5)),   // f27
};
// The first 26 vertices are the silhouette, the next two dozens are the left and right folds, and
// the last four are the vertical lines at f0 and f19. Adding or dropping one shifts every later
// segment onto wrong points.
constexpr PathVertex kRibbon2[] = {
    P(G(12), G(1)),  P(G(12), G(13)), P(G(12), G(14)), P(G(15), 21600), P(G(16), 21600), P(0, 21600),
    P(2750, G(7)),   P(0, G(2)),      P(G(0), G(2)),   P(G(0), G(4)),   P(G(0), G(5)),   P(G(10), 0),
    P(G(11), 0),     P(G(17), 0),     P(G(18), 0),     P(G(19), G(5)),  P(G(19), G(4)),  P(G(19), G(2)),
    P(21600, G(2)),  P(18850, G(7)),  P(21600, 21600), P(G(20), 21600), P(G(21), 21600), P(G(22), G(14)),
    P(G(22), G(13)), P(G(22), G(1)),  P(G(12), G(1)),  P(G(12), G(13)), P(G(12), G(23)), P(G(15), G(24)),
    P(G(16), G(24)), P(G(11), G(24)), P(G(10), G(24)), P(G(0), G(26)),  P(G(0), G(25)),  P(G(0), G(27)),
    P(G(10), G(1)),  P(G(11), G(1)),  P(G(22), G(1)),  P(G(22), G(13)), P(G(22), G(23)), P(G(21), G(24)),
    P(G(20), G(24)), P(G(17), G(24)), P(G(18), G(24)), P(G(19), G(26)), P(G(19), G(25)), P(G(19), G(27)),
    P(G(18), G(1)),  P(G(17), G(1)),  P(G(0), G(25)),  P(G(0), G(2)),   P(G(19), G(25)), P(G(19), G(2))};
constexpr PathSegment kRibbon2Path[] = {M(), L(), C(),    L(5), C(),  L(), C(), L(5), C(), L(), Z,    N,
                                        M(), L(), C(),    L(),  C(2), Z,   M(), L(),  C(), L(), C(2), Z,
                                        N,   M(), NoFill, L(),  Z,    N,   M(), L(),  Z,   N};

// The curved edges are arcs of ellipses reaching from f9 = -10800 to f8 = 32400, centred on the
// box and twice its width. f11 is their vertical radius, scaled so that an arc changes height by
// f10 between the box's middle and its side. With slot 2 at 18900, f10 is 2700 and f11 about
// 20153; the lowest arc touches 21600 in the middle and meets the sides at 18900, slot 2 again.
// f24 and f30 give the arc's height over its centre at the panel's side and at the fold.
constexpr GuideFormula kEllipseRibbonGuides[] = {
    Val(Adj(0)),                                   // f0
    Val(Adj(1)),                                   // f1
    Val(Adj(2)),                                   // f2
    Val(21600),                                    // f3
    Val(21600),                                    // f4
    MulDiv(F(3), 1, 8),                            // f5
    MulDiv(F(3), 1, 2),                            // f6
    MulDiv(F(3), 7, 8),                            // f7
    MulDiv(F(3), 3, 2),                            // f8
    Sum(0, 0, F(6)),                               // f9
    Sum(F(4), 0, F(2)),                            // f10
    MulDiv(F(10), 30573, 4096),                    // f11
    MulDiv(F(11), 2, 1),                           // f12
    Sum(F(4), 0, F(12)),                           // f13
    Sum(F(11), F(2)),                              // f14
    Sum(F(11), F(4), F(1)),                        // f15
    Sum(F(4), 0, F(1)),                            // f16
    MulDiv(F(16), 1, 2),                           // f17
    Sum(F(11), F(17)),                             // f18
    Sum(F(14), F(1), F(4)),                        // f19
    Sum(F(0), F(5)),                               // f20
    Sum(F(3), 0, F(20)),                           // f21
    Sum(F(3), 0, F(0)),                            // f22
    Sum(F(6), 0, F(0)),                            // f23
    Guide(GuideOp::EllipseY, F(23), F(3), F(11)),  // f24
    Sum(F(24), F(4), F(11)),                       // f25
    Sum(F(25), F(11), F(19)),                      // f26
    Sum(F(2), F(11), F(19)),                       // f27
    MulDiv(F(11), 2391, 32767),                    // f28
    Sum(F(6), 0, F(20)),                           // f29
    Guide(GuideOp::EllipseY, F(29), F(3), F(11)),  // f30
    Sum(F(1), F(30), F(11)),                       // f31
    Sum(F(25), F(1), F(4)),                        // f32
    Sum(F(4), F(30), F(14)),                       // f33
    Sum(F(11), F(14)),                             // f34
    Sum(F(4), 0, F(34)),                           // f35
    Sum(F(35), F(19), F(11)),                      // f36
    Sum(F(10), F(15), F(11)),                      // f37
    Sum(F(35), F(15), F(11)),                      // f38
    Sum(F(28), F(14), F(18)),                      // f39
    Sum(F(4), 0, F(39)),                           // f40
};
// An arc takes four vertices: two opposite corners of its ellipse's box, then its start and its
// end. The first four, for instance, name the box from (f9, f38) to (f8, f37) and run from (0,
// f27) to (f0, f26). Corner pairs may lie far outside the shape; f38 is about -21406 for slots
// 5400, 5400 and 18900.
constexpr PathVertex kEllipseRibbon[] = {
    P(G(9), G(38)),  P(G(8), G(37)),  P(0, G(27)),     P(G(0), G(26)),  P(G(9), G(13)),  P(G(8), G(4)),
    P(G(0), G(25)),  P(G(22), G(25)), P(G(9), G(38)),  P(G(8), G(37)),  P(G(22), G(26)), P(G(3), G(27)),
    P(G(7), G(40)),  P(G(3), 0),      P(G(9), G(35)),  P(G(8), G(10)),  P(G(3), 0),      P(G(21), G(33)),
    P(G(9), G(36)),  P(G(8), G(1)),   P(G(21), G(31)), P(G(20), G(31)), P(G(9), G(35)),  P(G(8), G(10)),
    P(G(20), G(33)), P(0, 0),         P(G(5), G(40)),  P(G(9), G(36)),  P(G(8), G(1)),   P(G(20), G(31)),
    P(G(0), G(32)),  P(G(20), G(33)), P(G(9), G(36)),  P(G(8), G(1)),   P(G(21), G(31)), P(G(22), G(32)),
    P(G(21), G(33)), P(G(0), G(26)),  P(G(0), G(32)),  P(G(22), G(26)), P(G(22), G(32))};
// The count in Cmd is a number of arcs, not of vertices, so the opening run of three uses twelve.
// The lower edge goes left to right counter-clockwise and the upper edge comes back clockwise;
// swapping the directions would take the long way round each ellipse.
constexpr PathSegment kEllipseRibbonPath[] = {Cmd(PathCommand::BoxArcCcw, 3),
                                              L(2),
                                              Cmd(PathCommand::BoxArcCw, 3),
                                              L(),
                                              Z,
                                              N,
                                              Cmd(PathCommand::BoxArcCw, 1),
                                              L(),
                                              Z,
                                              Cmd(PathCommand::BoxArcCcw, 1),
                                              L(),
                                              Z,
                                              N,
                                              M(),
                                              NoFill,
                                              L(),
                                              M(),
                                              L(),
                                              Z,
                                              N};

// This is the previous ribbon turned upside down, with slots 1 and 2 measured from the other side:
// 16200 and 2700 here match 5400 and 18900 there. The radius f10 therefore scales slot 2 directly,
// and for these values f22 is about 640 where the other table's f25 is about 20960, its mirror in
// 21600. A change to one table's geometry needs its mirror image in the other.
constexpr GuideFormula kEllipseRibbon2Guides[] = {
    Val(Adj(0)),                                   // f0
    Val(Adj(1)),                                   // f1
    Val(Adj(2)),                                   // f2
    Val(21600),                                    // f3
    Val(21600),                                    // f4
    MulDiv(F(3), 1, 8),                            // f5
    MulDiv(F(3), 1, 2),                            // f6
    MulDiv(F(3), 7, 8),                            // f7
    MulDiv(F(3), 3, 2),                            // f8
    Sum(0, 0, F(6)),                               // f9
    MulDiv(F(2), 30573, 4096),                     // f10
    MulDiv(F(10), 2, 1),                           // f11
    Sum(F(10), F(4), F(2)),                        // f12
    Sum(F(10), F(1)),                              // f13
    MulDiv(F(1), 1, 2),                            // f14
    Sum(F(10), F(14)),                             // f15
    Sum(F(12), 0, F(1)),                           // f16
    Sum(F(0), F(5)),                               // f17
    Sum(F(3), 0, F(17)),                           // f18
    Sum(F(3), 0, F(0)),                            // f19
    Sum(F(6), 0, F(0)),                            // f20
    Guide(GuideOp::EllipseY, F(20), F(3), F(10)),  // f21
    Sum(F(10), 0, F(21)),                          // f22
    Sum(F(22), F(16), F(10)),                      // f23
    Sum(F(2), F(16), F(10)),                       // f24
    MulDiv(F(10), 2391, 32767),                    // f25
    Sum(F(6), 0, F(17)),                           // f26
    Guide(GuideOp::EllipseY, F(26), F(3), F(10)),  // f27
    Sum(F(10), F(1), F(27)),                       // f28
    Sum(F(22), F(1)),                              // f29
    Sum(F(12), 0, F(27)),                          // f30
    Sum(F(4), 0, F(2)),                            // f31
    Sum(F(10), F(12)),                             // f32
    Sum(F(32), F(10), F(16)),                      // f33
    Sum(F(31), F(10), F(13)),                      // f34
    Sum(F(32), F(10), F(13)),                      // f35
    Sum(F(25), F(12), F(15)),                      // f36
};
// Same 41 vertices in the same roles as kEllipseRibbon, each with its height mirrored, so the two
// lists can be checked against each other entry by entry.
constexpr PathVertex kEllipseRibbon2[] = {
    P(G(9), G(34)),  P(G(8), G(35)),  P(0, G(24)),     P(G(0), G(23)),  P(G(9), 0),      P(G(8), G(11)),
    P(G(0), G(22)),  P(G(19), G(22)), P(G(9), G(34)),  P(G(8), G(35)),  P(G(19), G(23)), P(G(3), G(24)),
    P(G(7), G(36)),  P(G(3), G(4)),   P(G(9), G(31)),  P(G(8), G(32)),  P(G(3), G(4)),   P(G(18), G(30)),
    P(G(9), G(1)),   P(G(8), G(33)),  P(G(18), G(28)), P(G(17), G(28)), P(G(9), G(31)),  P(G(8), G(32)),
    P(G(17), G(30)), P(0, G(4)),      P(G(5), G(36)),  P(G(9), G(1)),   P(G(8), G(33)),  P(G(17), G(28)),
    P(G(0), G(29)),  P(G(17), G(30)), P(G(9), G(1)),   P(G(8), G(33)),  P(G(18), G(28)), P(G(19), G(29)),
    P(G(18), G(30)), P(G(0), G(23)),  P(G(0), G(29)),  P(G(19), G(23)), P(G(19), G(29))};
// The arc directions are the reverse of kEllipseRibbonPath because mirroring turns the sense of
// rotation. The first two commands together still cover three arcs, or twelve vertices.
constexpr PathSegment kEllipseRibbon2Path[] = {Cmd(PathCommand::BoxArcCw, 1),
                                               Cmd(PathCommand::BoxArcCw, 2),
                                               L(2),
                                               Cmd(PathCommand::BoxArcCcw, 3),
                                               L(),
                                               Z,
                                               N,
                                               Cmd(PathCommand::BoxArcCcw, 1),
                                               L(),
                                               Z,
                                               Cmd(PathCommand::BoxArcCw, 1),
                                               L(),
                                               Z,
                                               N,
                                               M(),
                                               NoFill,
                                               L(),
                                               M(),
                                               L(),
                                               Z,
                                               N};

// The flat ribbons' tails are darker than their fronts.
constexpr SubpathShade kRibbonShades[] = {SubpathShade::DarkenLess};

enum : int32_t {
    kRibbonType = 53,
    kRibbon2Type = 54,
    kWaveType = 64,
    kEllipseRibbonType = 107,
    kEllipseRibbon2Type = 108
};

// Rounds towards zero on both sides, so -0.2 becomes 0 rather than -1; the slot setters count on
// this for negative fractions.
int32_t Truncated(double v) {
    return SaturateCast<int32_t>(std::trunc(v));
}
// A DrawingML fraction of the 21600 box, truncated.
int32_t BoxFraction(int64_t fraction) {
    // The product is formed in double, so a large fraction cannot overflow an integer. For example
    // 16667 gives 3600.07 and so 3600, and 33333 gives 7199.
    return Truncated(double(fraction) * kFull / 100000);
}

// A slot that was not given reads as 0, the same as a given zero, so a caller that must tell them
// apart has to test adjustGiven as well.
int32_t RawSlot(const OutlineSource& source, int slot) {
    return source.adjustGiven[slot] ? source.adjust[slot] : 0;
}

// Whether the ribbon is to be filled without any outline, judged on the slots as given.
bool Unstroked(const OutlineSource& source) {
    // The raw values matter because the setters clamp: a flat ribbon given -5 is drawn with a
    // height of 0 like one given 0, but only the exact 0 drops the outline.
    const bool fractionGiven = source.drawingML && source.adjustGiven[0];
    const int32_t first = RawSlot(source, 0);
    if (source.shapeType == kRibbonType || source.shapeType == kRibbon2Type)
        return fractionGiven && first == 0;
    // For the curved ribbons, slot 0 is compared with slot 2, and a missing slot 2 counts as 0.
    // Given 25000 and 30000 the ribbon is unstroked; given 25000 alone it is not. The test for
    // 100000 below applies to both kinds of source.
    if (fractionGiven && first <= RawSlot(source, 2)) return true;
    return first == 100000;
}

// The markers: no stroke for every group, when the ribbon is unstroked.
void MarkUnstroked(Outline& outline) {
    // A new list is built because inserting into the one being walked would invalidate the loop's
    // iterators. The reserve only saves reallocations; more than eight groups would still fit.
    Vector<PathSegment> marked;
    marked.reserve(outline.segments.size() + 8);
    bool groupStart = true;
    for (const PathSegment& s : outline.segments) {
        // The marker must come before the group's first segment. The flag is raised again after
        // each End, and as the loop stops after the last one, no marker trails behind the final
        // group.
        if (groupStart) marked.push_back(NoStroke);
        marked.push_back(s);
        groupStart = s.command == PathCommand::End;
    }
    outline.segments = std::move(marked);
}

// Fills the two slots that kRibbonGuides reads. DrawingML supplies height first and panel width
// second, so its values cross over here: slot 0 comes from the second and slot 1 from the first.
void SetRibbonSlots(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = source.AdjustOr(0, 5400);
        outline.adjust[1] = source.AdjustOr(1, 2700);
        return;
    }
    const int32_t d0 = AdjustClamped(source, 0, 16667, 0, 33333);
    const int32_t d1 = AdjustClamped(source, 1, 50000, 25000, 75000);
    outline.adjust[1] = BoxFraction(d0);
    // The width becomes the panel's left side by centring it: 50000 is 10800 wide, leaving (21600
    // - 10800) / 2 = 5400. The limits 25000 and 75000 give 8100 and 2700.
    outline.adjust[0] = (kFull - BoxFraction(d1)) / 2;
}

// Unlike SetRibbonSlots, this keeps DrawingML's order in the slots, height in 0 and side in 1, so
// BuildRibbonOrWave has to redirect guides 0 and 1 for such a source. Change both places together.
void SetRibbon2Slots(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = AdjustClamped(source, 0, 5400, 2700, 8100);
        outline.adjust[1] = AdjustClamped(source, 1, 18900, 14400, kFull);
        return;
    }
    const int32_t d0 = source.AdjustOr(0, 16667), d1 = source.AdjustOr(1, 50000);
    // The height is measured up from the bottom, so a larger fraction gives a smaller slot: 16667
    // gives 18000. Negative input counts as no height, and 33333 or more stops at 21600 - 7199 =
    // 14401.
    outline.adjust[0] = d0 < 0 ? kFull : kFull - BoxFraction(std::min(d0, 33333));
    const int32_t width = d1 < 25000 ? 5400 : BoxFraction(std::min(d1, 75000));
    outline.adjust[1] = (kFull - width) / 2;
}

// The flag picks between the two mirrored tables: true must go with kEllipseRibbon2Guides and
// false with kEllipseRibbonGuides. The DrawingML defaults 25000, 50000 and 12500 lead to the same
// slots as the plain defaults, for instance 5400, 5400 and 18900 when upward is false.
void SetEllipseRibbonSlots(const OutlineSource& source, bool upward, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = source.AdjustOr(0, 5400);
        outline.adjust[1] = source.AdjustOr(1, upward ? 16200 : 5400);
        outline.adjust[2] = source.AdjustOr(2, upward ? 2700 : 18900);
        return;
    }
    const int32_t d0 = AdjustClamped(source, 0, 25000, 0, 100000);
    const int32_t d1 = AdjustClamped(source, 1, 50000, 25000, 75000);
    int32_t d2 = 12500;
    if (source.adjustGiven[2]) {
        // A given third value is held between this bound and d0. For d0 = 25000 the formula goes
        // negative and the bound is 0; for d0 = 80000 it is 80000 - 10000 = 70000. As d0 is at
        // most 100000, the bound never passes d0.
        const int32_t least = std::max(0, d0 - (100000 - d0) / 2);
        d2 = source.adjust[2] < least ? least : std::min(source.adjust[2], d0);
    }
    // Dividing by 200000 gives half the panel's width in one step, so truncation happens once:
    // 50000 gives 5400, and the left side is 10800 - 5400.
    outline.adjust[0] = kHalf - Truncated(double(d1) * kFull / 200000);
    outline.adjust[1] = upward ? kFull - BoxFraction(d0) : BoxFraction(d0);
    outline.adjust[2] = upward ? BoxFraction(d2) : kFull - BoxFraction(d2);
}

// Slot 0 is the wave's height and slot 1 its slant around the middle, both kept within limits
// because the guides multiply them up into control points.
void SetWaveSlots(const OutlineSource& source, Outline& outline) {
    if (!source.drawingML) {
        outline.adjust[0] = AdjustClamped(source, 0, 2809, 0, 4460);
        outline.adjust[1] = AdjustClamped(source, 1, kHalf, 8640, 12960);
        return;
    }
    outline.adjust[0] = BoxFraction(std::clamp(source.AdjustOr(0, 12500), 0, 20000));
    const int32_t d1 = source.AdjustOr(1, 0);
    // DrawingML's slant is signed around 0, while the guides expect it around 10800, so the half
    // box is added after truncation. 10000 gives 2160 + 10800 = 12960, and anything below -10000
    // gives 8640, the same distance on the other side.
    outline.adjust[1] = d1 < -10000 ? 8640 : BoxFraction(std::min(d1, 10000)) + kHalf;
}

}  // namespace

// Each case fills the adjust slots first and then loads the template whose guides refer to them.
// An unlisted shape type leaves the outline untouched.
void BuildRibbonOrWave(const OutlineSource& source, Outline& outline) {
    switch (source.shapeType) {
        case kWaveType:
            SetWaveSlots(source, outline);
            // The wave returns here, so it skips the unstroked test at the end, whose slot rules
            // concern ribbons only.
            return outline.LoadOutline({kWave, kWavePath, kWaveGuides, {}, 0});
        case kRibbonType:
            SetRibbonSlots(source, outline);
            outline.LoadOutline({kRibbon, kRibbonPath, kRibbonGuides, kRibbonShades, 0});
            break;
        case kRibbon2Type:
            SetRibbon2Slots(source, outline);
            outline.LoadOutline({kRibbon2, kRibbon2Path, kRibbon2Guides, kRibbonShades, 0});
            // DrawingML gives the two values in the other order.
            if (source.drawingML) {
                // Only the sources of f0 and f1 are exchanged; every later guide refers to those
                // two by number and follows. This comes after LoadOutline, which brings in the
                // table being altered.
                outline.SetGuide(0, Val(Adj(1)));
                outline.SetGuide(1, Val(Adj(0)));
            }
            break;
        case kEllipseRibbonType:
            SetEllipseRibbonSlots(source, false, outline);
            outline.LoadOutline({kEllipseRibbon, kEllipseRibbonPath, kEllipseRibbonGuides, kRibbonShades, 0});
            break;
        case kEllipseRibbon2Type:
            SetEllipseRibbonSlots(source, true, outline);
            outline.LoadOutline(
                {kEllipseRibbon2, kEllipseRibbon2Path, kEllipseRibbon2Guides, kRibbonShades, 0});
            break;
        default:
            return;
    }
    // Must follow the load, since the markers are woven into the segments the template has just
    // supplied.
    if (Unstroked(source)) MarkUnstroked(outline);
}

}  // namespace kx::templates
