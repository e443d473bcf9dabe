/*
 * Computes the page points of an outline's vertices. ResolveOutline sets up one Axis per direction
 * and one GuideEvaluator, and ResolveValue then handles each coordinate by its kind: literal
 * numbers go straight to scaling, guide-based ones pass through the evaluator first. There
 * FormulaValue, EvaluateFormula, OperandValue and Reference call each other recursively, since an
 * operand may name another guide, and Apply does the arithmetic. Cached results belong to one
 * outline and one placement, so a change to either calls for a new evaluator.
 */
#include "shapes/outline_resolver.h"

#include <cmath>

#include "base/checked.h"
#include "base/math.h"

namespace kx {

namespace {

constexpr double kFixedOne = 65536.0;
constexpr double kBoxCentre = 10800.0;

// The scale turns geometry units into 1270/720 of a twip; resolution undoes that factor.
constexpr double kTwipsPerScaleUnit = 720.0 / 1270.0;

double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}
double Divide(double a, double b) {
    return b == 0.0 ? 0.0 : a / b;
}
// The test also sends NaN to 0, as NaN compares false with everything.
double Root(double v) {
    return v > 0.0 ? MathSqrt(v) : 0.0;
}
double Sin(double radians) {
    return MathSin(radians);
}
double Cos(double radians) {
    return MathCos(radians);
}
double Tan(double radians) {
    return MathTan(radians);
}
double Atan2(double y, double x) {
    return MathAtan2(y, x);
}

// Guides supply up to three operands, and an operation ignores those it has no use for. Angles
// come in degrees, radians or 1/65536 degree depending on the operation, so each case converts
// before it calls the trigonometric helpers.
double Apply(GuideOp op, double a, double b, double c, bool literalDivisorIsUnit) {
    switch (op) {
        case GuideOp::Sum:
        case GuideOp::SumAlias:
            return a + b - c;
        case GuideOp::MulDiv:
            return literalDivisorIsUnit ? a * b : Divide(a * b, c);
        case GuideOp::Mid:
            return (a + b) * 0.5;
        case GuideOp::Abs:
            return a >= 0 ? a : -a;
        case GuideOp::Min:
            return a < b ? a : b;
        case GuideOp::Max:
            return a > b ? a : b;
        case GuideOp::IfPositive:
            return a > 0 ? b : c;
        case GuideOp::Magnitude:
            return Root(a * a + b * b + c * c);
        // The first operand is the x part and the second the y part, so they swap places in the
        // call.
        case GuideOp::Atan2Degrees:
            return Atan2(b, a) / kRadiansPerDegree;
        case GuideOp::SinDegrees:
            return a * Sin(b * kRadiansPerDegree);
        case GuideOp::CosDegrees:
            return a * Cos(b * kRadiansPerDegree);
        // Scales a by the direction of the vector (b, c): a = 10, b = 3, c = 4 gives 6 here and 8
        // in SinAtan2.
        case GuideOp::CosAtan2:
            return a * Cos(Atan2(c, b));
        case GuideOp::SinAtan2:
            return a * Sin(Atan2(c, b));
        case GuideOp::Sqrt:
            return Root(a);
        // Height of an ellipse with half axes b and c at distance a from its centre: a = 3, b = 5,
        // c = 10 gives q = 0.6 and 10 * 0.8 = 8. Beyond the half axis the root is 0.
        case GuideOp::EllipseY: {
            const double q = Divide(a, b);
            return c * Root(1.0 - q * q);
        }
        case GuideOp::TanRadians:
            return a * Tan(b);
        case GuideOp::SumDiv:
            return Divide(a + b, c);
        case GuideOp::Atan2Radians:
            return Atan2(b, a);
        case GuideOp::SinRadians:
            return a * Sin(b);
        // The middle operand is the value, the outer two its limits. The lower limit is tested
        // first, so it wins if the limits are crossed.
        case GuideOp::Pin:
            return b < a ? a : (b > c ? c : b);
        case GuideOp::CosRadians:
            return a * Cos(b);
        case GuideOp::TanDegrees:
            return a * Tan(b * kRadiansPerDegree);
        // Takes b and c as whole units and a as already fixed-point: a = 0, b = 90, c = 45 gives
        // 45 * 65536 = 2949120, which SinFixed and CosFixed read as 45 degrees.
        case GuideOp::SumFixed:
            return a + b * kFixedOne - c * kFixedOne;
        case GuideOp::SinFixed:
            return a * Sin(b / kFixedOne * kRadiansPerDegree);
        case GuideOp::CosFixed:
            return a * Cos(b / kFixedOne * kRadiansPerDegree);
        // The other leg of a right triangle with hypotenuse c: a = 3, c = 5 gives 4. The second
        // operand is not used.
        case GuideOp::Leg:
            return Root(c * c - a * a);
        // RotateX and RotateY give the two coordinates of (a, b) turned by c degrees about (10800,
        // 10800). For (21600, 10800) and 90 degrees they give 10800 and 0.
        case GuideOp::RotateX: {
            const double t = c * kRadiansPerDegree;
            return (a - kBoxCentre) * Cos(t) + (b - kBoxCentre) * Sin(t) + kBoxCentre;
        }
        case GuideOp::RotateY: {
            const double t = c * kRadiansPerDegree;
            return kBoxCentre - (a - kBoxCentre) * Sin(t) + (b - kBoxCentre) * Cos(t);
        }
    }
    // An operation code that matches no case ends here.
    return 0.0;
}

// Rounded once, half away from zero: truncating the scaled value first would pull the far edge of
// every box in by a twip and shrink a box of a few units by nearly half.
int32_t ToTwips(double geometryUnits, double scale) {
    // The scale already holds the inverse of the twip factor, so the product comes to units *
    // frame / box: with a frame of 3000 twips over a box of 21600, unit 7200 lands on 1000.
    return SaturateCast<int32_t>(std::round(geometryUnits * scale * kTwipsPerScaleUnit));
}

// Adds in double, which holds the sum of two int32 values exactly, so 2000000000 + 2000000000 ends
// at the int32 maximum instead of overflowing.
int32_t Offset(int32_t origin, int32_t delta) {
    return SaturateCast<int32_t>(static_cast<double>(origin) + static_cast<double>(delta));
}

// What ResolveValue needs for one direction, so that the same code serves x and y.
struct Axis {
    double scale, aspect;
    int32_t boxOrigin, boxSize, pageOrigin;
};

int32_t ResolveValue(GuideEvaluator& guides, const GeometryValue& v, const Axis& axis) {
    switch (v.kind) {
        case ValueKind::Coordinate: {
            double units = double(v.value) - axis.boxOrigin;
            // The far edge of the box stays on the far edge of a stretched shape.
            if (v.value - int64_t(axis.boxOrigin) == axis.boxSize) units *= axis.aspect;
            return Offset(axis.pageOrigin, ToTwips(units, axis.scale));
        }
        // No aspect is applied here: a formula gets the stretched edge itself, through kBoxRight
        // or kBoxBottom. A negative index becomes a huge unsigned one, which FormulaValue answers
        // with 0.
        case ValueKind::CoordinateGuide:
            return Offset(axis.pageOrigin,
                          ToTwips(guides.FormulaValue(uint32_t(v.value)) - axis.boxOrigin, axis.scale));
        case ValueKind::CoordinateOperand: {
            // A throwaway formula with only its first operand marked as a reference sends the
            // value through the same lookup as a guide's own operands. Its result is not cached.
            GuideFormula operand{GuideFormula::kReferenceBit[0], {static_cast<int16_t>(v.value), 0, 0}};
            return Offset(axis.pageOrigin,
                          ToTwips(guides.EvaluateFormula(operand) - axis.boxOrigin, axis.scale));
        }
        // A length has no position, so neither the box origin nor the page origin enters. One
        // equal to the whole box size stretches with the box.
        case ValueKind::Length:
        case ValueKind::LengthConstant: {
            const double units = v.value == axis.boxSize ? v.value * axis.aspect : double(v.value);
            return ToTwips(units, axis.scale);
        }
        case ValueKind::LengthGuide:
            return ToTwips(guides.FormulaValue(uint32_t(v.value)), axis.scale);
        // Raw values are page units already and skip scale and origin; path-points records store
        // their vertices this way.
        case ValueKind::Raw:
            return v.value;
        case ValueKind::RawGuide:
            return SaturateCast<int32_t>(guides.FormulaValue(uint32_t(v.value)));
    }
    return 0;
}

}  // namespace

// Keeps references, so the outline and the placement must outlive the evaluator.
GuideEvaluator::GuideEvaluator(const Outline& outline, const OutlinePlacement& placement)
    : outline_(outline),
      placement_(placement),
      results_(outline.guides.size(), 0.0),
      states_(outline.guides.size(), State::Pending) {}

double GuideEvaluator::FormulaValue(size_t index) {
    if (index >= states_.size()) return 0.0;
    switch (states_[index]) {
        case State::Done:
            return results_[index];
        case State::Evaluating:
            return 0.0;  // a cycle closes here
        case State::Pending:
            break;
    }
    // Marked before the operands are read, or a guide that names itself would recurse without end.
    // If guide 0 is guide 1 + 1 and guide 1 is guide 0 + 1, asking for guide 0 first gives guide 1
    // = 1 and guide 0 = 2; asking for guide 1 first swaps the results.
    states_[index] = State::Evaluating;
    // The chain of pending guides is at most as deep as the 1024 guides a reference can name.
    results_[index] = EvaluateFormula(outline_.guides[index]);
    states_[index] = State::Done;
    return results_[index];
}

double GuideEvaluator::EvaluateFormula(const GuideFormula& guide) {
    // All three operands are evaluated, even those the operation ignores.
    const double a = OperandValue(guide, 0), b = OperandValue(guide, 1), c = OperandValue(guide, 2);
    // A literal divisor of 0 or 1 makes MulDiv a plain product: 3 * 4 with literal 0 gives 12,
    // while a referenced divisor that evaluates to 0 gives 0. The unsigned cast keeps negative
    // literals out of the test, as -1 becomes 65535.
    const bool unitDivisor = !guide.isReference(2) && static_cast<uint16_t>(guide.operand[2]) <= 1;
    return Finite(Apply(guide.op(), a, b, c, unitDivisor));
}

double GuideEvaluator::OperandValue(const GuideFormula& guide, int i) {
    return guide.isReference(i) ? Reference(guide.operand[i]) : double(guide.operand[i]);
}

double GuideEvaluator::Reference(int16_t value) {
    using namespace guide_ref;
    // Tested before the named codes, so a value with this bit is a guide index whatever its other
    // bits are.
    if (static_cast<uint16_t>(value) & kGuideBit)
        return FormulaValue(static_cast<uint16_t>(value) & kGuideIndexMask);
    switch (value) {
        case kScaleX:
            return placement_.scaleX;
        case kScaleY:
            return placement_.scaleY;
        case kPiOperand:
            return kPi;
        case kBoxWidth:
            return outline_.boxWidth;
        case kBoxHeight:
            return outline_.boxHeight;
        case kBoxLeft:
        case kBoxTop:
            return 0.0;
        // The far edges include the stretch, the plain sizes above do not: a width of 21600 with
        // aspect 1.5 reads 32400 here and 21600 as kBoxWidth.
        case kBoxRight:
            return outline_.boxWidth * placement_.aspectX;
        case kBoxBottom:
            return outline_.boxHeight * placement_.aspectY;
        default:
            break;
    }
    // The distance from kAdjust0 is the adjust slot. A code that nothing here recognises stands
    // for its own number.
    if (value >= kAdjust0 && value < kAdjust0 + kAdjustCount) return outline_.adjust[value - kAdjust0];
    return value;
}

Vector<Point> ResolveOutline(const Outline& outline, const OutlinePlacement& placement) {
    // One evaluator serves all vertices, so a guide shared by many is computed once. Each point
    // keeps the index of its vertex.
    GuideEvaluator guides(outline, placement);
    const Axis x{placement.scaleX, placement.aspectX, outline.boxLeft, outline.boxWidth, placement.left};
    const Axis y{placement.scaleY, placement.aspectY, outline.boxTop, outline.boxHeight, placement.top};
    Vector<Point> points;
    points.reserve(outline.vertices.size());
    for (const PathVertex& v : outline.vertices)
        points.push_back({ResolveValue(guides, v.x, x), ResolveValue(guides, v.y, y)});
    return points;
}

}  // namespace kx
