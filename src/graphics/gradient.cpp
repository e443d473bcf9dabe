#include "graphics/gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "graphics/brush.h"

namespace kx {
namespace {

struct Channels {
    int r, g, b;
};

Channels Split(uint32_t c) {
    return {int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)};
}

// Each channel moved one unit toward the other colour's, so that the ends of a gradient are never
// quite the pure colours.
Channels StepToward(Channels from, Channels to) {
    auto step = [](int a, int b) { return a < b ? a + 1 : a > b ? a - 1 : a; };
    return {step(from.r, to.r), step(from.g, to.g), step(from.b, to.b)};
}

int LargestDifference(Channels a, Channels b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Entries along an extent: no more than the extent in pixels nor the largest channel difference,
// but at least one, so that colours two units apart (which step onto the same value) still fill.
int GradientSteps(int extent, Channels a, Channels b) {
    return std::max(std::min(std::abs(extent), LargestDifference(a, b)), 1);
}

SpanColor At(Channels c, uint8_t alpha) {
    return {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), alpha};
}

// n entries from `from` toward `to`, accumulated in single precision as the table always was.
void FillGradientLut(GradientLut& lut, int n, Channels from, Channels to, uint8_t alpha) {
    const float dr = float(to.r - from.r) / float(n), dg = float(to.g - from.g) / float(n),
                db = float(to.b - from.b) / float(n);
    float r = float(from.r), g = float(from.g), b = float(from.b);
    for (int i = 0; i < n; ++i, r += dr, g += dg, b += db)  // NOLINT(cert-flp30-c): i bounds the loop
        lut.push_back({uint8_t(std::clamp(int(r), 0, 255)), uint8_t(std::clamp(int(g), 0, 255)),
                       uint8_t(std::clamp(int(b), 0, 255)), alpha});
}

void AppendRampOver(GradientLut& lut, int extent, Channels from, Channels to, uint8_t alpha) {
    FillGradientLut(lut, GradientSteps(extent, from, to), from, to, alpha);
}

// Two ramps over the halves of an extent: first toward `to`, then back.
void AppendHalves(GradientLut& lut, int extent, Channels from, Channels to, uint8_t alpha) {
    const int half = extent / 2;
    if (half == 0) {
        AppendRampOver(lut, extent, from, to, alpha);
        return;
    }
    AppendRampOver(lut, half, from, to, alpha);
    AppendRampOver(lut, half, to, from, alpha);
}

void BuildDiagonalLut(GradientLut& lut, int w, int h, bool mirrored, Channels a, Channels b, uint8_t alpha) {
    const int diagonal = int(std::sqrt(double(w) * w + double(h) * h));
    const int half = std::min(diagonal, LargestDifference(a, b)) / 2;
    if (half == 0) {
        lut.push_back(At(a, alpha));
        return;
    }
    if (!mirrored) {
        FillGradientLut(lut, 2 * half, a, b, alpha);
        return;
    }
    FillGradientLut(lut, half, a, b, alpha);
    FillGradientLut(lut, half, b, a, alpha);
}

Channels Along(Channels a, Channels b, double t) {
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

// Style 2, variant 3: a band from A at p1 to B at its middle and back to A at p2, shared by the
// fills whose brush carries it; this fill shows the part of the band over x1 .. x2.
void AppendBanded(GradientLut& lut, Brush& brush, int x1, int x2, Channels a, Channels b, uint8_t alpha) {
    int p1 = brush.point1.x, p2 = brush.point2.x;
    int half = (x2 - x1) / 2;
    int middle;
    if (p1 != 0 && p2 > p1) {
        half = (p2 - p1) / 2;
        middle = p1 + half;
    } else if (p1 != 0 || brush.point1.y != 0) {
        brush.point1.x = p1 = x1;
        brush.point2.x = p2 = x2;
        middle = x1 + half;
    } else {
        AppendHalves(lut, x2 - x1, a, b, alpha);
        return;
    }
    if (half == 0) {
        AppendRampOver(lut, x2 - x1, a, b, alpha);
        return;
    }
    auto bandAt = [&](int x) {
        const double t = x <= middle ? double(x - p1) / half : double(p2 - x) / half;
        return Along(a, b, std::clamp(t, 0.0, 1.0));
    };
    if (middle >= x1) {
        const int end = std::min(middle, x2);
        const Channels from = bandAt(x1), to = bandAt(end);
        AppendRampOver(lut, end - x1, from, to, alpha);
    }
    if (middle <= x2) {
        const int start = std::max(middle, x1);
        const Channels from = bandAt(start), to = bandAt(x2);
        AppendRampOver(lut, x2 - start, from, to, alpha);
    }
}

}  // namespace

GradientLut BuildGradientLut(Brush& brush, uint8_t alpha, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    GradientLut lut;
    if (brush.kind != BrushKind::Gradient) return lut;
    const Channels c1 = Split(brush.colour1), c2 = Split(brush.colour2);
    const Channels a = StepToward(c1, c2), b = StepToward(c2, c1);
    const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    const int shorter = h >= w ? w : h;
    const uint8_t variant = brush.gradientVariant;
    switch (brush.gradientStyle) {
        case 1:
        case 2: {
            const int extent = brush.gradientStyle == 1 ? h : w;
            if (variant == 1) AppendRampOver(lut, extent, a, b, alpha);
            if (variant == 2) AppendRampOver(lut, extent, b, a, alpha);
            if (variant == 3 && brush.gradientStyle == 1) AppendHalves(lut, extent, a, b, alpha);
            if (variant == 3 && brush.gradientStyle == 2) AppendBanded(lut, brush, x1, x2, a, b, alpha);
            if (variant == 4) AppendHalves(lut, extent, b, a, alpha);
            break;
        }
        case 3:
        case 4:
            if (variant >= 1 && variant <= 4) {
                const bool swapped = variant == 2 || variant == 4;
                BuildDiagonalLut(lut, w, h, variant >= 3, swapped ? b : a, swapped ? a : b, alpha);
            }
            break;
        case 5:
            if (variant >= 1 && variant <= 4) AppendRampOver(lut, shorter, a, b, alpha);
            break;
        case 6:
        case 7:
            if (variant == 1) AppendRampOver(lut, shorter, a, b, alpha);
            if (variant >= 2 && variant <= 4) AppendRampOver(lut, shorter, b, a, alpha);
            break;
        default:
            break;
    }
    return lut;
}

uint32_t IntegerSquareRoot(uint64_t v) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(double(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return static_cast<uint32_t>(r);
}

void CornerGradient::Setup(double xc, double yc, double xo, double yo) {
    x0 = int32_t(xc * 16);
    y0 = int32_t(yc * 16);
    double dx = xo - xc, dy = yo - yc;
    const bool negX = dx < 0, negY = dy < 0;
    dx = std::abs(dx);
    dy = std::abs(dy);
    const uint8_t quadrant = uint8_t((negX ? 1 : 0) + (negY ? 2 : 0));
    if (dx >= dy) {
        ratio = dy > 0 ? dx / dy : 1.0;
        mode = quadrant;
    } else {
        ratio = dx > 0 ? dy / dx : 1.0;
        mode = uint8_t(4 + quadrant);
    }
}

int32_t CornerGradient::Distance(int32_t x, int32_t y) const {
    if (mode > 7) return std::max(x, y);
    const int sx = (mode & 1) ? -1 : 1, sy = (mode & 2) ? -1 : 1;
    const int64_t u = int64_t{x} - x0, v = int64_t{y} - y0;
    if (mode < 4) return int32_t(std::max<int64_t>(sy * v, int64_t(double(sx * u) / ratio)));
    return int32_t(std::max<int64_t>(sx * u, int64_t(double(sy * v) / ratio)));
}

void DiagonalGradient::Setup(double xa, double ya, double xb, double yb) {
    mirror = 0;
    if (xb < xa) {
        mirror = int32_t(xa * 16);
        std::swap(xa, xb);
    }
    k = xb != xa ? (yb - ya) / (xb - xa) : 0.0;
    x0 = int32_t(xa * 16);
    y0 = int32_t(ya * 16);
    c = y0 - k * x0;
}

int32_t DiagonalGradient::Distance(int32_t x, int32_t y) const {
    const double xm = mirror ? double(mirror) + x0 - x : double(x);
    // A horizontal diagonal (zero slope) measures along x.
    if (k == 0.0) return int32_t(std::abs(xm - x0));
    const double along = std::trunc((y + k * xm - c) / (2 * k));
    const double cross = std::trunc(k * along + c);
    const double dx = along - x0, dy = cross - y0;
    return int32_t(std::sqrt(dx * dx + dy * dy));
}

int32_t GradientFunction::operator()(int32_t x, int32_t y, int32_t d) const {
    int64_t distance = 0;
    switch (shape) {
        case GradientShape::AlongX:
            distance = x;
            break;
        case GradientShape::AlongY:
            distance = y;
            break;
        case GradientShape::Diamond:
            distance = std::max(std::abs(int64_t{x}), std::abs(int64_t{y}));
            break;
        case GradientShape::Radial:
            distance = IntegerSquareRoot(uint64_t(int64_t{x} * x) + uint64_t(int64_t{y} * y));
            break;
        case GradientShape::RadialFocus:
            distance = focus.calculate(x, y, d);
            break;
        case GradientShape::Corner:
            distance = corner.Distance(x, y);
            break;
        case GradientShape::Diagonal:
            distance = diagonal.Distance(x, y);
            break;
    }
    if (d <= 0) return ClampToInt32(distance);
    const int64_t period = 2 * int64_t{d};
    int64_t r = distance % period;
    if (r < 0) r += period;
    if (r >= d) r = period - r;
    return int32_t(r);
}

}  // namespace kx
