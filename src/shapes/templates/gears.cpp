// The gears of six and nine teeth: a toothed wheel around an inner ellipse. The builder computes
// every corner itself, in doubles, and hands over a template of constants: each tooth is four
// corners, and an arc of the inner ellipse joins it to the next.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/checked.h"
#include "base/math.h"
#include "shapes/ellipse_angles.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

constexpr int32_t kFull = kGeometryBoxSize;
constexpr int kMostTeeth = 9;

struct PointD {
    double x = 0, y = 0;
};

// A tooth, corners in drawing order from where it leaves the inner ellipse, and the ray angles
// (degrees, -180..180) of its two feet as computed directly.
struct Tooth {
    PointD a, b, c, d;
    double footStart = 0, footEnd = 0;
};

// How a tooth is had: computed at its angle, or mirrored from an earlier one.
enum class Source : uint8_t { Computed, MirrorX, MirrorY };
struct ToothPlan {
    int degrees;
    Source source;
    int from;  // the index of the mirrored tooth
};

struct GearKind {
    int32_t type;
    int32_t heightDefault, heightMost, widthDefault, widthMost;
    PathCommand arc;
    std::span<const ToothPlan> teeth;
};
constexpr ToothPlan kSixTeeth[] = {{330, Source::Computed, 0}, {30, Source::MirrorY, 0},
                                   {90, Source::MirrorY, 5},   {150, Source::MirrorX, 1},
                                   {210, Source::MirrorX, 0},  {270, Source::Computed, 0}};
constexpr ToothPlan kNineTeeth[] = {
    {310, Source::Computed, 0}, {350, Source::Computed, 0}, {30, Source::Computed, 0},
    {70, Source::Computed, 0},  {110, Source::MirrorX, 3},  {150, Source::MirrorX, 2},
    {190, Source::MirrorX, 1},  {230, Source::MirrorX, 0},  {270, Source::Computed, 0}};
constexpr GearKind kGears[] = {
    {333, 15000, 20000, 3526, 5358, PathCommand::ArcCw, kSixTeeth},
    {332, 10000, 20000, 1763, 2679, PathCommand::ArcCwAlt, kNineTeeth},
};

struct Wheel {
    double hc, vc, rw, rh;
    double th, lfd;
    double halfTooth;  // degrees
};

double Atan2Degrees(double y, double x) {
    return RadiansToDegrees(MathAtan2(y, x));
}

// The point of the inner ellipse on the ray through `degrees` of its circle, and that ray's angle.
PointD OnWheel(const Wheel& w, double degrees, double& ray) {
    const double alpha = DegreesToRadians(degrees);
    ray = Atan2Degrees(w.rh * MathSin(alpha), w.rw * MathCos(alpha));
    const double beta = DegreesToRadians(ray), cb = MathCos(beta), sb = MathSin(beta);
    const double denominator = MathSqrt((w.rh * cb) * (w.rh * cb) + (w.rw * sb) * (w.rw * sb));
    const double r = denominator > 0 ? w.rw * w.rh / denominator : 0.0;
    return {w.hc + r * cb, w.vc + r * sb};
}

Tooth ComputeTooth(const Wheel& w, int degrees) {
    Tooth t;
    t.a = OnWheel(w, degrees - w.halfTooth, t.footStart);
    t.d = OnWheel(w, degrees + w.halfTooth, t.footEnd);
    const double gamma = DegreesToRadians(Atan2Degrees(t.a.x - t.d.x, t.a.y - t.d.y));
    const double sg = MathSin(gamma), cg = MathCos(gamma);
    const PointD f{t.d.x + w.lfd * sg, t.d.y + w.lfd * cg};
    const PointD e{t.a.x - w.lfd * sg, t.a.y - w.lfd * cg};
    t.c = {f.x - w.th * cg, f.y + w.th * sg};
    t.b = {e.x - w.th * cg, e.y + w.th * sg};
    return t;
}

// A mirror image runs the other way round: its corners are the images of the source's D, C, B, A.
Tooth Mirrored(const Tooth& s, Source axis, double width, double height) {
    const auto image = [&](PointD p) {
        return axis == Source::MirrorX ? PointD{width - p.x, p.y} : PointD{p.x, height - p.y};
    };
    return {image(s.d), image(s.c), image(s.b), image(s.a)};
}

int32_t Coordinate(double v) {
    return SaturateCast<int32_t>(std::trunc(v));
}

PathVertex At(PointD p) {
    return P(Coordinate(p.x), Coordinate(p.y));
}

int32_t WholeAngle(float degrees) {
    const int32_t whole = SaturateCast<int32_t>(std::trunc(double(degrees)));
    return whole < 0 ? whole + 360 : whole;
}

int32_t ToothValue(const OutlineSource& source, int slot, int32_t fallback, int32_t most) {
    return source.adjustGiven[slot] ? std::clamp(source.adjust[slot], 0, most) : fallback;
}

}  // namespace

void BuildGear(const OutlineSource& source, Outline& outline) {
    const auto* kind = std::ranges::find(kGears, source.shapeType, &GearKind::type);
    if (kind == std::end(kGears)) return;
    outline.SetAspectBox(source.width, source.height);
    const int32_t W = outline.boxWidth, H = outline.boxHeight, ss = outline.ShorterSide();
    const int32_t th = FractionOf(ss, ToothValue(source, 0, kind->heightDefault, kind->heightMost));
    const int32_t lfd = FractionOf(ss, ToothValue(source, 1, kind->widthDefault, kind->widthMost));
    outline.adjust[0] = th;
    outline.adjust[1] = lfd;
    const int32_t hc = W / 2, vc = H / 2;
    Wheel wheel{.hc = double(hc),
                .vc = double(vc),
                .rw = double(hc - th),
                .rh = double(vc - th),
                .th = double(th),
                .lfd = double(lfd),
                .halfTooth = 0};
    const double reach = wheel.rw - wheel.rh > 0 ? wheel.rh : wheel.rw;
    wheel.halfTooth = Atan2Degrees(double(lfd / 2 + th / 2), reach);

    std::array<Tooth, kMostTeeth> teeth{};
    const size_t n = kind->teeth.size();
    for (size_t k = 0; k < n; ++k)
        teeth[k] = ComputeTooth(wheel, kind->teeth[k].degrees);
    // The mirrored teeth keep the feet's rays of the direct computation, which the arcs take.
    for (size_t k = 0; k < n; ++k) {
        const ToothPlan& plan = kind->teeth[k];
        if (plan.source == Source::Computed) continue;
        const Tooth direct = teeth[k];
        teeth[k] = Mirrored(teeth[size_t(plan.from)], plan.source, W, H);
        teeth[k].footStart = direct.footStart;
        teeth[k].footEnd = direct.footEnd;
    }

    // The arcs' box, which turns their angles for a frame that is not square.
    const bool six = n == 6;
    const double boxLeft = six ? std::trunc(2 * (W - teeth[0].a.x)) : std::trunc(2 * (W - teeth[0].d.x));
    const double boxTop = six ? std::trunc(2 * teeth[0].a.y) : std::trunc(H + teeth[0].d.y - teeth[2].d.y);
    const double boxBottom = six ? kFull : 20000;

    std::array<PathVertex, 1 + 6 * kMostTeeth> vertices{};
    std::array<PathSegment, 3 + 2 * kMostTeeth> segments{};  // M, a line and an arc a tooth, Z, N
    size_t v = 0, s = 0;
    vertices[v++] = At(teeth[0].a);
    segments[s++] = M();
    for (size_t k = 0; k < n; ++k) {
        const Tooth& tooth = teeth[k];
        const Tooth& next = teeth[(k + 1) % n];
        vertices[v++] = At(tooth.b);
        vertices[v++] = At(tooth.c);
        vertices[v++] = At(tooth.d);
        segments[s++] = L(3);
        const double sweep = std::fmod(next.footStart - tooth.footEnd + 720.0, 360.0);
        float start = float(tooth.footEnd), end = float(tooth.footEnd + sweep);
        AdjustArcAngles(boxLeft, boxTop, kFull, boxBottom, source.width, source.height, start, end);
        vertices[v++] = P(hc, vc);
        vertices[v++] = P(Len(hc - th), Len(vc - th));
        vertices[v++] = P(Deg(WholeAngle(start)), Deg(WholeAngle(end)));
        segments[s++] = Cmd(kind->arc, 1);
    }
    segments[s++] = Z;
    segments[s++] = N;
    outline.LoadOutline({std::span(vertices).first(v), std::span(segments).first(s), {}, {}, 0});
}

}  // namespace kx::templates
