/*
 * Checks the evaluator that turns guide formulas into numbers. Single formulas go through
 * EvaluateAlone, with a fresh evaluator for each; chains, cycles and out-of-range references are
 * stored in an Outline and read through one evaluator by index. That evaluator keeps the values it
 * has worked out, so the order of the reads is part of the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shapes/outline.h"
#include "shapes/outline_resolver.h"

namespace kx {
namespace {

using namespace notation;

double EvaluateAlone(const GuideFormula& guide, const Outline& outline = {}) {
    // The placement values differ from one another so that a mixed-up reference shows: kBoxRight
    // gives 20000 x aspectX 2 = 40000, and kScaleY gives 0.5.
    const OutlinePlacement placement{.scaleX = 0.25, .scaleY = 0.5, .aspectX = 2.0};
    GuideEvaluator guides(outline, placement);
    return guides.EvaluateFormula(guide);
}

TEST(GuideEvaluator, Operations) {
    Outline outline;
    outline.boxWidth = 20000;
    outline.adjust[0] = 5400;
    outline.adjust[9] = -7;
    // Operand order matters in several rows: Atan2Deg takes x before y, so (0, 5) is 90 degrees,
    // and Pin takes the lower limit, the value, then the upper limit. SumFixed gives 1 + 2 x 65536
    // - 1 x 65536 = 65537. RotateX and RotateY turn (21600, 10800) about (10800, 10800) to the top
    // middle, (10800, 0).
    const struct {
        GuideFormula guide;
        double expected;
    } cases[] = {
        {Sum(10, 5, 3), 12},
        {Guide(GuideOp::SumAlias, 10, 5, 3), 12},
        {Guide(GuideOp::SumFixed, 1, 2, 1), 65537},
        {MulDiv(6, 7, 0), 42},  // a literal divisor of 0 or 1 means no division
        {MulDiv(6, 7, 1), 42},
        {MulDiv(6, 7, -1), -42},
        {MulDiv(6, 7, 2), 21},
        {Guide(GuideOp::Mid, 3, 6), 4.5},
        {Guide(GuideOp::Abs, -4), 4},
        {Guide(GuideOp::Min, 4, -2), -2},
        {Guide(GuideOp::Max, 4, -2), 4},
        {IfPositive(0, 1, 2), 2},
        {IfPositive(1, 1, 2), 1},
        {Guide(GuideOp::Magnitude, 2, 3, 6), 7},
        {Guide(GuideOp::Sqrt, 81), 9},
        {Guide(GuideOp::Pin, 0, 50, 10), 10},
        {Guide(GuideOp::Pin, 0, -5, 10), 0},
        {Guide(GuideOp::Leg, 3, 0, 5), 4},
        {Guide(GuideOp::SumDiv, 3, 5, 2), 4},
        {Atan2Deg(0, 5), 90},
        {Atan2Deg(-5, 0), 180},
        {SinDeg(1000, 30), 500},
        {CosDeg(1000, 60), 500},
        {TanDeg(1000, 45), 1000},
        {Guide(GuideOp::EllipseY, 0, 10, 7), 7},
        {Guide(GuideOp::RotateX, 21600, 10800, 90), 10800},
        {Guide(GuideOp::RotateY, 21600, 10800, 90), 0},
        {Val(W), 20000},
        {Val(Adj(0)), 5400},
        {Val(Adj(9)), -7},
        {Val(Arg(guide_ref::kBoxRight, true)), 40000},
        {Val(Arg(guide_ref::kScaleY, true)), 0.5},
        {Val(Arg(500, true)), 500},  // a reference that names nothing is its own value
        {Guide(GuideOp(99), 1, 2, 3), 0},
    };
    // The tolerance grows with the expected value; the 1 keeps it above zero where 0 is expected.
    for (const auto& [guide, expected] : cases)
        EXPECT_NEAR(EvaluateAlone(guide, outline), expected, 1e-3 * (1 + std::fabs(expected)))
            << "op " << int(guide.op()) << " " << guide.operand[0] << "," << guide.operand[1] << ","
            << guide.operand[2];
}

TEST(GuideEvaluator, AnglesInRadiansWhereTheOperationSaysSo) {
    // 3.14159 as a literal cannot be written, so pi comes in as the reference.
    EXPECT_NEAR(EvaluateAlone(Guide(GuideOp::SinRadians, 100, Pi)), 0.0, 1e-3);
    // Read as degrees, the same operand would give about +99.85.
    EXPECT_NEAR(EvaluateAlone(Guide(GuideOp::CosRadians, 100, Pi)), -100.0, 1e-3);
    EXPECT_NEAR(EvaluateAlone(Guide(GuideOp::Atan2Radians, -1, 0)), 3.14159, 1e-3);
    EXPECT_NEAR(EvaluateAlone(Guide(GuideOp::TanRadians, 100, 0)), 0.0, 1e-9);
}

TEST(GuideEvaluator, NoResultIsInfiniteOrNotANumber) {
    const GuideFormula cases[] = {
        MulDiv(5, 5, W),  // W = 0
        Guide(GuideOp::SumDiv, 1, 1, 0),
        Guide(GuideOp::Sqrt, -4),
        Guide(GuideOp::Leg, 5, 0, 3),
        Guide(GuideOp::EllipseY, 20, 10, 1),
        Guide(GuideOp::EllipseY, 1, 0, 1),
        TanDeg(1000, 90),
    };
    // MulDiv needs a divisor that is 0 by reference, since a literal 0 means no division.
    Outline flat;
    flat.boxWidth = 0;
    for (const GuideFormula& guide : cases) {
        const double v = EvaluateAlone(guide, flat);
        EXPECT_TRUE(std::isfinite(v)) << int(guide.op());
        // The tangent of 90 degrees in doubles is huge but finite, about 1.6e19 after the factor
        // 1000, so isfinite alone would let it through.
        EXPECT_LT(std::fabs(v), 1e12) << int(guide.op());
    }
}

TEST(GuideEvaluator, ChainsCyclesAndFarGuides) {
    Outline outline;
    // 40 guides, each the sum of the two before it, all 0: each is evaluated once.
    outline.guides.push_back(Val(0));
    outline.guides.push_back(Val(0));
    // Without stored results, guide 39 would take over a hundred million evaluations.
    for (int i = 2; i < 40; ++i)
        outline.guides.push_back(Sum(F(i - 1), F(i - 2)));
    // A cycle: 40 -> 41 -> 40; the guide that closes it reads 0.
    outline.guides.push_back(Sum(F(41), 1));
    outline.guides.push_back(Sum(F(40), 10));
    // Guide 300 lies above 255 and must not be confused with guide 44.
    while (outline.guides.size() < 301)
        outline.guides.push_back(Val(7));
    // 300 - 256 = 44, and guide 44 holds 7, so an index cut to 8 bits would give 7 here and not
    // 300.
    outline.guides[300] = Val(300);
    outline.guides.push_back(Val(F(300)));

    GuideEvaluator guides(outline, {});
    EXPECT_EQ(guides.FormulaValue(39), 0.0);
    // Guide 40 must be read before 41. Starting at 40, guide 41 finds 40 unfinished, reads 0 and
    // becomes 10, which makes 40 equal 11. Starting at 41 would give 40 = 1 and 41 = 11.
    EXPECT_EQ(guides.FormulaValue(40), 11.0);
    EXPECT_EQ(guides.FormulaValue(41), 10.0);
    EXPECT_EQ(guides.FormulaValue(301), 300.0);
    EXPECT_EQ(guides.FormulaValue(5000), 0.0);
    EXPECT_EQ(guides.EvaluateFormula(Val(F(1023))), 0.0);
}

TEST(GuideEvaluator, TheLongestChainAReferenceCanBuild) {
    Outline outline;
    // Guide i is guide i + 1 plus 1, so reading guide 0 nests through all 1024 guides. The last
    // one reads the unfinished guide 0 as 0, and the 1023 additions on the way back give 1023.
    for (int i = 0; i < 1023; ++i)
        outline.guides.push_back(Sum(F(i + 1), 1));
    outline.guides.push_back(Val(F(0)));  // and back to the start: the cycle closes at guide 0
    GuideEvaluator guides(outline, {});
    EXPECT_EQ(guides.FormulaValue(0), 1023.0);
}

}  // namespace
}  // namespace kx
