// The decagon and the dodecagon.
#include <algorithm>

#include "base/math.h"
#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Each entry stays empty until BuildDecagon fills it: guides 0 to 3 hold x values, left to right,
// and guides 4 to 7 hold y values, top to bottom.
constexpr GuideFormula kDecagonGuides[8] = {};  // patched: the corners depend on the engine's cosine
constexpr PathVertex kDecagon[] = {P(0, 10800),   P(G(0), G(5)),   P(G(1), G(4)), P(G(2), G(4)),
                                   P(G(3), G(5)), P(21600, 10800), P(G(3), G(6)), P(G(2), G(7)),
                                   P(G(1), G(7)), P(G(0), G(6))};
constexpr PathSegment kDecagonPath[] = {M(), L(9), Z, N};

constexpr Point kDodecagon[] = {{0, 7906},      {2894, 2894},  {7906, 0},      {13694, 0},
                                {18706, 2894},  {21600, 7906}, {21600, 13694}, {18706, 18706},
                                {13694, 21600}, {7906, 21600}, {2894, 18706},  {0, 13694}};

// trunc(radius x f(degrees)), kept to 16 bits as the guides hold it.
int16_t Corner(double radius, double value) {
    // The step through int32_t drops the fraction towards zero while the value is still in range;
    // the radii used here give at most 10799, which fits 16 bits.
    return static_cast<int16_t>(static_cast<int32_t>(radius * value));
}

}  // namespace

void BuildDecagon(const OutlineSource&, Outline& outline) {
    // The vertical radius exceeds 10800 because no corner sits straight above the centre: 11355 x
    // sin 72 truncates to 10799, putting the top edge at y = 1.
    constexpr double kCentre = 10800, kVerticalRadius = 11355;
    const double d36 = DegreesToRadians(36), d72 = DegreesToRadians(72);
    const int16_t c36 = Corner(kCentre, MathCos(d36)), c72 = Corner(kCentre, MathCos(d72));
    const int16_t s72 = Corner(kVerticalRadius, MathSin(d72)), s36 = Corner(kVerticalRadius, MathSin(d36));
    outline.LoadOutline({kDecagon, kDecagonPath, kDecagonGuides, {}, 0});
    const int16_t offsets[8] = {c36, c72, c72, c36, s72, s36, s36, s72};
    for (int i = 0; i < 8; ++i) {
        // These indices lie left of or above the centre, so their offset is subtracted: c36 = 8737
        // gives guide 0 = 2063 and guide 3 = 19537.
        const bool before = i == 0 || i == 1 || i == 4 || i == 5;
        outline.SetGuide(i, before ? Sum(10800, 0, offsets[i]) : Sum(10800, offsets[i]));
    }
}

void BuildDodecagon(const OutlineSource&, Outline& outline) {
    outline.SetPolygon(kDodecagon);
}

}  // namespace kx::templates
