/*
 * Works out, for a preset shape type and its adjust values, the rectangle its text goes in and,
 * for four of the presets, the outline itself as a run of points. All results are in a square box
 * of side kShapeBoxSide, which the fixed numbers take to be 1000, whatever the real frame
 * measures. Build picks the outline first and then asks textRect, which tries the fixed table, the
 * ellipse list and last the formula for the type. The frame's proportions enter through aspect
 * alone, and PresetUsesAspect tells callers which types depend on them.
 */
#include "wordproc/model/preset_outline.h"

#include <algorithm>
#include <cstdlib>

#include "base/checked.h"

namespace kx {

namespace {

constexpr double kSide = kShapeBoxSide;

struct FixedTextRect {
    int32_t type;
    TextRectF rect;
};

// Searched before anything else in textRect, so a type listed here never reaches the ellipse list
// or the switch. Each rectangle is left, top, right, bottom.
constexpr FixedTextRect kFixedTextRects[] = {
    {4, {250, 250, 750, 750}},    {6, {0, 500, 500, 1000}},      {12, {320, 400, 680, 780}},
    {19, {0, 0, 1000, 1000}},     {34, {0, 0, 1000, 1000}},      {38, {0, 0, 1000, 1000}},
    {56, {162, 181, 837, 1000}},  {62, {82, 82, 917, 917}},      {71, {215, 349, 780, 599}},
    {72, {250, 366, 680, 741}},   {73, {354, 393, 629, 590}},    {74, {247, 107, 752, 670}},
    {101, {0, 390, 280, 1000}},   {110, {250, 250, 750, 750}},   {111, {196, 0, 803, 1000}},
    {112, {118, 0, 881, 1000}},   {113, {196, 196, 1000, 1000}}, {114, {0, 0, 1000, 800}},
    {115, {0, 170, 860, 800}},    {116, {70, 166, 930, 833}},    {117, {236, 0, 763, 1000}},
    {118, {0, 196, 1000, 1000}},  {119, {196, 0, 803, 1000}},    {121, {0, 196, 1000, 1000}},
    {122, {0, 200, 1000, 800}},   {125, {250, 250, 750, 750}},   {126, {250, 250, 750, 750}},
    {127, {250, 500, 750, 1000}}, {128, {250, 0, 750, 500}},     {130, {160, 0, 840, 1000}},
    {132, {0, 250, 1000, 875}},   {133, {125, 0, 750, 1000}},    {134, {280, 0, 860, 1000}},
    {176, {50, 50, 950, 950}},    {177, {0, 0, 1000, 500}},
};

// The presets whose text fills the ellipse inscribed in the box.
constexpr int32_t kEllipseTextTypes[] = {3, 23, 57, 63, 96, 99, 120, 123, 124, 131};
// These are the types whose cases in textRect or roundRectRun go through aspect. A case that
// starts or stops using aspect needs the same change here.
constexpr int32_t kAspectTypes[] = {2, 10, 11, 16, 21, 185, 186};

template <size_t N>
constexpr bool Contains(const int32_t (&types)[N], int32_t type) {
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Integer division drops the remainder toward zero, so Half(5) is 2 and Half(-5) is -2. The wave
// formulas nest these steps, and merging them into one division can shift a result by a unit.
int32_t Half(int32_t v) {
    return v / 2;
}
int32_t Quarter(int32_t v) {
    return v / 4;
}
int32_t Trunc(double v) {
    return SaturateCast<int32_t>(v);
}

// The ellipse point at `angle` degrees in a box given as (x, y, width, height).
Point EllipsePointIn(double x, double y, double w, double h, float angle) {
    return ShapeArcPoint(x, y, w, h, angle);
}
Point EllipsePoint(float angle) {
    return EllipsePointIn(0, 0, kSide, kSide, angle);
}

// The text rectangle of the ellipse inscribed in (x, y, width, height).
TextRectF InscribedEllipseRect(double x, double y, double w, double h) {
    Point a, b;
    // Angles run counterclockwise from the right with y pointing down, so 135 is the upper left
    // point and 315 the lower right one. For the whole box they lie at about 146 and 854 on both
    // axes.
    ShapeArcEndPoints(x, y, w, h, 135, a, 315, &b);
    return {double(a.x), double(a.y), double(b.x), double(b.y)};
}

// Holds the input by reference, so the input must outlive the builder. An adjust slot counts as
// given by its flag and not by its value, which lets a given 0 differ from one left at its
// default.
class OutlineBuilder {
  public:
    explicit OutlineBuilder(const PresetOutlineInput& in) : in_(in) {}

    PresetOutline Build();

  private:
    bool given(int slot) const { return in_.adjustSet[slot] != 0; }
    // Adjust slot `slot` in box units, or the default (already in box units).
    double length(int slot, double byDefault) const {
        // Only the given value is converted. A default in adjust units, such as kWaveDefault,
        // belongs with raw instead.
        return given(slot) ? From21600(in_.adjust[slot]) : byDefault;
    }
    // Adjust slot `slot` as the reader gave it, or the default in the same units.
    double raw(int slot, double byDefault) const { return given(slot) ? in_.adjust[slot] : byDefault; }

    struct Lengths {
        double dx, dy;
    };
    // A length scaled along the frame's shorter side. A flat frame counts as one twip thick.
    Lengths aspect(double d) const {
        // The subtraction is done in 64 bits because the difference of two extreme 32-bit edges
        // would overflow. The lower bound of 1 also covers a frame whose edges are swapped and
        // keeps the divisions below from dividing by zero.
        const double w = std::max<int64_t>(int64_t(in_.frame.right) - in_.frame.left, 1);
        const double h = std::max<int64_t>(int64_t(in_.frame.bottom) - in_.frame.top, 1);
        // In a frame 2000 wide and 1000 high, a length of 100 becomes dx 50 and dy 100. Both then
        // measure 100 in the frame, so a corner stays round when the box is stretched.
        if (h <= w) return {d * h / w, d};
        return {d, d * w / h};
    }

    std::optional<TextRectF> textRect();
    std::optional<TextRectF> starRect() const;
    std::optional<TextRectF> blockArcRect() const;
    std::optional<TextRectF> scrollRect(bool vertical) const;
    Vector<ShapePathPoint> polygonRun(std::initializer_list<ShapePathPoint> points) const;
    Vector<ShapePathPoint> roundRectRun() const;
    Vector<ShapePathPoint> doubleWaveRun() const;

    const PresetOutlineInput& in_;
};

constexpr double kRoundRectRadius = 166.666667;
constexpr double kDoubleWaveDefault = 1382;  // adjust units
constexpr double kWaveDefault = 2743;        // adjust units
constexpr double kStarDefault = 2588;        // adjust units
constexpr double kHomePlatePoint = 750;

std::optional<TextRectF> OutlineBuilder::starRect() const {
    // g is the inner radius as a percentage of the outer one. The default 2588 gives about 76, so
    // the ellipse starts near 120 and is about 760 wide; 0 gives the whole box and 10800 shrinks
    // it to the centre.
    const double g = (1 - raw(0, kStarDefault) / 10800) * 100;
    return InscribedEllipseRect((100 - g) * 5, (100 - g) * 5, 10 * g, 10 * g);
}

std::optional<TextRectF> OutlineBuilder::blockArcRect() const {
    // The whole degrees of a 16.16 angle.
    const uint32_t alpha = given(0) ? uint32_t(in_.adjust[0]) >> 16 : 180;
    // Picks the ellipse point whose height ends the text. An angle of 180 gives 0, the middle of
    // the box at 500, while 45 gives 315, the lower right point near 854.
    const float sigma = alpha + 90 > 179 ? float(alpha) - 180 : 360 - float(alpha);
    const Point a = EllipsePoint(135), b = EllipsePoint(315), bottom = EllipsePoint(sigma);
    return TextRectF{double(a.x), double(a.y), double(b.x), double(bottom.y)};
}

std::optional<TextRectF> OutlineBuilder::scrollRect(bool vertical) const {
    const double d0 = length(0, 120);
    if (given(0) && d0 == 0) return std::nullopt;  // the previous text rectangle stays
    // The far end in the scroll's own direction is inset by half as much as the other sides: with
    // 120 the vertical scroll gives 120, 120, 880, 940 and the horizontal one 120, 120, 940, 880.
    if (vertical) return TextRectF{d0, d0, kSide - d0, kSide - d0 / 2};
    return TextRectF{d0, d0, kSide - d0 / 2, kSide - d0};
}

std::optional<TextRectF> OutlineBuilder::textRect() {
    const int32_t type = in_.type;
    for (const FixedTextRect& fixed : kFixedTextRects)
        if (fixed.type == type) return fixed.rect;
    if (Contains(kEllipseTextTypes, type)) return InscribedEllipseRect(0, 0, kSide, kSide);

    switch (type) {
        case 2:      // roundRect
        case 10:     // octagon
        case 185: {  // bracketPair
            // Half the corner length is taken off each side. For the octagon this puts the
            // rectangle's corners on the middle of the slanted edges.
            const auto [dx, dy] = aspect(length(0, type == 10 ? 292.870370 : kRoundRectRadius));
            return TextRectF{dx / 2, dy / 2, kSide - dx / 2, kSide - dy / 2};
        }
        case 5: {  // triangle
            const double d0 = length(0, 500);
            return TextRectF{d0 / 2, 500, kSide - d0 / 2, kSide};
        }
        case 7:  // parallelogram
        case 8:  // trapezoid
        {
            const double d0 = length(0, 250);
            return TextRectF{d0, d0, kSide - d0, kSide - d0};
        }
        case 9: {  // hexagon
            const double d0 = length(0, 250);
            return TextRectF{d0 / 2, 250, kSide - d0 / 2, 750};
        }
        case 11:    // plus
        case 21: {  // plaque
            const auto [dx, dy] = aspect(length(0, type == 11 ? 250 : kRoundRectRadius));
            return TextRectF{dx, dy, kSide - dx, kSide - dy};
        }
        case 13: {  // rightArrow
            const double d0 = length(0, 750), d1 = length(1, 250);
            // The text runs half way into the head: with the head starting at 750 the right edge
            // is 875.
            return TextRectF{0, d1, kSide - (kSide - d0) / 2, kSide - d1};
        }
        case 16: {  // cube
            // Leaves the front face, with the depth taken off at the top and the right.
            const auto [dx, dy] = aspect(length(0, 250));
            return TextRectF{0, dy, kSide - dx, kSide};
        }
        case 22: {  // can
            // The given value has a scale of its own and so does not go through length. The
            // default 125 leaves the text between 250 and 875, twice as much room at the top as at
            // the bottom.
            const double e = given(0) ? in_.adjust[0] / 12700.0 / 3.37 * kSide : 125;
            return TextRectF{0, 2 * e, kSide, kSide - e};
        }
        case 53: {  // ribbon
            const double d0 = length(0, 240), d1 = length(1, 120);
            return TextRectF{d0, d1, kSide - d0, kSide - d1 / 4};
        }
        case 54: {  // ribbon2
            const double d0 = length(0, 240), d1 = length(1, 880);
            // With the defaults a third of the remaining 120 is 40, so the text lies between 40
            // and 840.
            return TextRectF{d0, (kSide - d1) / 3, kSide - d0, d1 - (kSide - d1) / 3};
        }
        case 58:  // star8
            // Without an adjust value this star has its own inner ellipse, so the test must come
            // before starRect, which would use kStarDefault.
            if (!given(0)) return InscribedEllipseRect(140, 140, 720, 720);
            return starRect();
        case 59:  // star16
        case 60:  // star32
        case 92:  // star24
            return starRect();
        case 64: {  // wave
            const int32_t a = Trunc(raw(0, kWaveDefault) / 21600 * 2000);
            // An adjust of 1080 makes a 100. The top is then Half(150) + 50 = 125 and the bottom
            // 800 - 300 = 500.
            return TextRectF{0, double(Half(2 * a - Half(a)) + Half(a)), kSide,
                             double(Half(a + 1500) - Half(750 - a - Half(a)))};
        }
        case 65: {  // foldedCorner
            const double d0 = length(0, 875);
            return TextRectF{0, 0, kSide, d0 + (kSide - d0) / 6};
        }
        case 66: {  // leftArrow
            const double d0 = length(0, 250), d1 = length(1, 250);
            return TextRectF{d0 / 2, d1, kSide, kSide - d1};
        }
        case 67: {  // downArrow
            const double d0 = length(0, 750), d1 = length(1, 250);
            // The text stops where the head begins, at d0, while the left, right and up arrows let
            // it run half way into the head.
            return TextRectF{d1, 0, kSide - d1, d0};
        }
        case 68: {  // upArrow
            const double d0 = length(0, 250), d1 = length(1, 250);
            return TextRectF{d1, d0 / 2, kSide - d1, kSide};
        }
        case 69: {  // leftRightArrow
            // Only the head length is adjustable here; the band from 250 to 750 is fixed.
            const double d0 = length(0, 200);
            return TextRectF{d0 / 2, 250, kSide - d0 / 2, 750};
        }
        case 70: {  // upDownArrow
            const double d0 = length(0, 250), d1 = length(1, 200);
            return TextRectF{d0, d1 / 2, kSide - d0, kSide - d1 / 2};
        }
        case 76: {  // quadArrow
            // Slot 0 has no part in the text rectangle. The defaults give the horizontal bar from
            // 100 to 900, between 400 and 600 in height.
            const double d1 = length(1, 400), d2 = length(2, 200);
            return TextRectF{d2 / 2, d1, kSide - d2 / 2, kSide - d1};
        }
        case 77:  // leftArrowCallout
            return TextRectF{length(0, 314.960630), 0, kSide, kSide};
        case 78:  // rightArrowCallout
            return TextRectF{0, 0, length(0, 669.291339), kSide};
        case 79:  // upArrowCallout
            return TextRectF{0, length(0, 314.960630), kSide, kSide};
        case 80:  // downArrowCallout
            return TextRectF{0, 0, kSide, length(0, 669.291339)};
        case 81: {  // leftRightArrowCallout
            const double d0 = length(0, 334.645669);
            return TextRectF{d0, 0, kSide - d0, kSide};
        }
        case 82: {  // upDownArrowCallout
            const double d0 = length(0, 251.968504);
            return TextRectF{0, d0, kSide, kSide - d0};
        }
        case 83:    // quadArrowCallout
        case 84: {  // bevel
            const double d0 = length(0, type == 83 ? 251.968504 : 125);
            return TextRectF{d0, d0, kSide - d0, kSide - d0};
        }
        case 85:    // leftBracket
        case 86:    // rightBracket
        case 87:    // leftBrace
        case 88: {  // rightBrace
            const double d0 = length(0, 83.333333);
            // The text lies on the open side: a left bracket leaves 300 to 1000, a left brace 650
            // to 1000, and the right-hand ones 0 to 700 and 0 to 350.
            const double left = type == 85 ? 300 : type == 87 ? 650 : 0;
            const double right = type == 86 ? 700 : type == 88 ? 350 : kSide;
            return TextRectF{left, d0 / 2, right, kSide - d0 / 2};
        }
        case 89: {  // leftUpArrow
            const double d0 = length(0, 428.571429), d1 = length(1, 857.142857), d2 = length(2, 285.714286);
            // With the defaults the top is 428.6 + 1000 - 857.1 = 571.4 and the bottom 857.1,
            // which is the horizontal bar.
            return TextRectF{d2 / 2, d0 + kSide - d1, d1, d1};
        }
        case 90: {  // bentUpArrow
            const double d0 = length(0, 428.571429), d1 = length(1, 857.142857);
            return TextRectF{0, kSide - (2 * d1 - kSide - d0) * 1.161764705882353, d1, kSide};
        }
        case 91: {  // bentArrow
            const double d0 = length(0, 700.277778);
            return TextRectF{575.324074, 140.717593, d0 + (kSide - d0) / 2, 422.152778};
        }
        case 93: {  // stripedRightArrow
            const double d0 = length(0, 760), d1 = length(1, 240);
            return TextRectF{155, d1, d0 + (kSide - d0) / 2, kSide - d1};
        }
        case 94: {  // notchedRightArrow
            const double d0 = length(0, 748.031496), d1 = length(1, 236.220472);
            // Both ends are inset by half the head's length, about 126 with the default.
            return TextRectF{(kSide - d0) / 2, d1, d0 + (kSide - d0) / 2, kSide - d1};
        }
        case 95:  // blockArc
            return blockArcRect();
        case 97:  // verticalScroll
        case 98:  // horizontalScroll
            return scrollRect(type == 97);
        case 135: {  // flowChartDelay
            // Only the right side is curved, so the left edge stays at 0 and the points at 45 and
            // 315 degrees give the other three edges.
            const Point top = EllipsePoint(45), corner = EllipsePoint(315);
            return TextRectF{0, double(top.y), double(corner.x), double(corner.y)};
        }
        case 182: {  // leftRightUpArrow
            constexpr double r = 1.4285714285714286;
            const double d0 = length(0, 300), d1 = length(1, 400), d2 = length(2, 200);
            // The slots are scaled by r first. The defaults give 70, 571.4, 930 and 857.1.
            return TextRectF{d2 / r / 2, d1 * r, kSide - d2 / r / 2, d0 * r + kSide - d1 * r};
        }
        case 183: {  // sun
            const double d0 = length(0, 250);
            return InscribedEllipseRect(d0, d0, kSide - 2 * d0, kSide - 2 * d0);
        }
        case 184: {  // moon
            const double d0 = length(0, 500);
            Point a, b;
            // The ellipse is twice as wide as the box, so the box holds its left half. The points
            // 15 degrees above and below its left tip give a left edge near 34 and heights near
            // 371 and 629.
            ShapeArcEndPoints(0, 0, 2 * kSide, kSide, 165, a, 195, &b);
            return TextRectF{double(a.x), double(a.y), d0, double(b.y)};
        }
        case 186: {  // bracePair
            const auto [dx, dy] = aspect(length(0, 83.333333));
            const double e = dx * 0.9584905660377359;
            return TextRectF{1.5 * e, dy / 2, kSide - e / 2, kSide - dy / 2};
        }
        case 187: {  // star4
            // f is half the side of a square centred in the box; the default 80 gives 420 to 580.
            const double f =
                given(0) ? in_.adjust[0] / 10800.0 * 358.26771653543307 + 141.73228346456693 : 80;
            return TextRectF{500 - f, 500 - f, 500 + f, 500 + f};
        }
        case 188: {  // doubleWave
            const double a0 = raw(0, kDoubleWaveDefault);
            // a and q are converted separately, and the lower edge is built from q. With an adjust
            // of 1080 they are 100 and 900, which gives a top of 125 and a bottom of 950 - 75 =
            // 875.
            const int32_t a = Trunc(a0 / 21600 * 2000), q = Trunc(kSide - a0 / 21600 * 2000);
            return TextRectF{0, double(Half(2 * a - Half(a)) + Half(a)), kSide,
                             double(Half(2 * q + a) - Half(a - q + Half(2 * q + a)))};
        }
        default:  // the callouts, curved arrows, chevron and the other presets without text room
            return std::nullopt;
    }
}

// Fills a run's points in order; the builders give each run its exact length.
class RunWriter {
  public:
    explicit RunWriter(size_t count) : points_(count) {}
    void put(double x, double y, PathPointKind kind = PathPointKind::Next) {
        if (next_ < points_.size()) points_[next_++] = {x, y, kind};
    }
    Vector<ShapePathPoint> take() { return std::move(points_); }

  private:
    Vector<ShapePathPoint> points_;
    size_t next_ = 0;
};

Vector<ShapePathPoint> OutlineBuilder::polygonRun(std::initializer_list<ShapePathPoint> points) const {
    RunWriter run(points.size());
    for (const ShapePathPoint& p : points)
        run.put(p.x, p.y, p.kind);
    return run.take();
}

Vector<ShapePathPoint> OutlineBuilder::roundRectRun() const {
    using K = PathPointKind;
    const auto [dx, dy] = aspect(length(0, kRoundRectRadius));
    // Each corner arc is a quarter of an ellipse, so the ellipse's box is twice the corner length
    // on each axis.
    const double w = 2 * dx, h = 2 * dy;
    const Point start = EllipsePointIn(0, 0, w, h, 90);
    // Three opening points, four corners of three points each and two closing points make 17.
    RunWriter run(17);
    // One arc takes three points in this order: the ellipse box's corner, its size, then the start
    // and end angles. Just the first carries the arc kind; the other two are read as its
    // continuation.
    auto corner = [&](double x, double y, double from, double to) {
        run.put(x, y, K::EllipseArc);
        run.put(w, h);
        run.put(from, to);
    };
    run.put(0, 0, K::FigureStart);
    run.put(1, 0, K::FigureSecond);
    run.put(start.x, start.y, K::FigurePoint);
    // The corners go counterclockwise from the top left, and each arc starts on the side where the
    // one before it ended. Changing the order would cross the sides.
    corner(0, 0, 90, 180);
    corner(0, kSide - h, 180, 270);
    corner(kSide - w, kSide - h, 270, 0);
    corner(kSide - w, 0, 0, 90);
    run.put(0, 0, K::CloseFigure);
    run.put(0, 0, K::FigureEnd);
    return run.take();
}

Vector<ShapePathPoint> OutlineBuilder::doubleWaveRun() const {
    using K = PathPointKind;
    const double a0 = raw(0, kDoubleWaveDefault);
    const int32_t A = Trunc(a0 / 21600 * 2000), Q = Trunc(kSide - a0 / 21600 * 2000);
    // c and b are the heights about which the upper and lower edges swing. With A 100 and Q 900
    // they are 50 and 950.
    const int32_t c = Half(A), b = Half(2 * Q + A);
    // p is the sideways shift as a percentage, with 50 for none: the two edges then both span the
    // full width. U and V are the widths of one wave to either side of that balance.
    const double p = given(1) ? in_.adjust[1] / 21600.0 * 100 : 50;
    const int32_t U = Trunc(10 * p), V = Trunc((100 - p) * 10);
    // Two opening points, four curves of four points, two lines, one figure point and two closing
    // points make 23 in either branch below.
    RunWriter run(23);
    auto curve = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3) {
        run.put(x0, y0, K::CurveFrom);
        run.put(x1, y1);
        run.put(x2, y2);
        run.put(x3, y3);
    };
    run.put(0, 0, K::FigureStart);
    run.put(1, 0, K::FigureSecond);
    if (p > 50) {
        // At p 60, V is 400, T 600 and Z 200, so the upper edge spans 0 to 800 and the lower one
        // 200 to 1000.
        const int32_t T = Trunc(10 * p), Z = Trunc((2 * p - 100) * 10), qv = Quarter(V);
        // The control heights -A and 2 * A lie equally far above and below c, which makes one full
        // wave. The lower edge is drawn from right to left, so its controls come in the opposite
        // order and it stays parallel to the upper one.
        curve(0, c, qv, -A, V - qv, 2 * A, V, c);
        curve(V, c, V + qv, -A, 2 * V - qv, 2 * A, 2 * V, c);
        run.put(V + T, b, K::LineTo);
        curve(V + T, b, V + T - qv, Q + 2 * A, T + qv, Q - A, T, b);
        curve(T, b, V + Z - qv, Q + 2 * A, Z + qv, Q - A, Z, b);
        run.put(0, c, K::LineTo);
        run.put(V, c, K::FigurePoint);
    } else {
        // At p 40 the shift is the other way: X is 200, the upper edge spans 200 to 1000 and the
        // lower one 0 to 800. At 50, X is 0.
        const int32_t X = Trunc((100 - 2 * p) * 10), qu = Quarter(U);
        curve(X, c, X + qu, -A, X + U - qu, 2 * A, X + U, c);
        curve(X + U, c, V + qu, -A, V + U - qu, 2 * A, V + U, c);
        run.put(2 * U, b, K::LineTo);
        curve(2 * U, b, 2 * U - qu, Q + 2 * A, U + qu, Q - A, U, b);
        curve(U, b, U - qu, Q + 2 * A, qu, Q - A, 0, b);
        run.put(X, c, K::LineTo);
        run.put(X + U, c, K::FigurePoint);
    }
    run.put(0, 0, K::CloseFigure);
    run.put(0, 0, K::FigureEnd);
    return run.take();
}

// Rect and homePlate return with their polygon and never ask for a text rectangle. The rounded
// rectangle and double wave get both results, and the remaining types get at most a text
// rectangle.
PresetOutline OutlineBuilder::Build() {
    using K = PathPointKind;
    PresetOutline out;
    switch (in_.type) {
        case 1:  // rect
            out.figure = polygonRun({{0, 0, K::PolygonStart}, {kSide, 0}, {kSide, kSide}, {0, kSide}});
            return out;
        case 15: {  // homePlate
            const double d0 = length(0, kHomePlatePoint);
            out.figure =
                polygonRun({{0, 0, K::PolygonStart}, {d0, 0}, {kSide, 500}, {d0, kSide}, {0, kSide}});
            return out;
        }
        case 2:
            out.figure = roundRectRun();
            break;
        case 188:
            out.figure = doubleWaveRun();
            break;
        default:
            break;
    }
    out.textRect = textRect();
    return out;
}

}  // namespace

// The builder lives only for this call, so its reference to the input stays valid throughout.
PresetOutline BuildPresetOutline(const PresetOutlineInput& input) {
    return OutlineBuilder(input).Build();
}

bool PresetUsesAspect(int32_t type) {
    return Contains(kAspectTypes, type);
}

}  // namespace kx
