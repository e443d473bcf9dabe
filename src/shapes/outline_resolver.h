// Turns a built outline into page points: evaluates the shape guides on demand and places every
// vertex in the shape's box.
//
// Guides are evaluated in double precision, each at most once per resolution. A guide that refers
// back to itself, directly or through others, reads as 0 where the cycle closes. A result that is not
// a finite number (a division by zero, the root of a negative number) is 0, and every conversion to
// integer twips saturates, so no setting of a file can make a point wrap or stop the resolution.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"
#include "shapes/outline.h"

namespace kx {

class GuideEvaluator {
  public:
    GuideEvaluator(const Outline& outline, const OutlinePlacement& placement);

    // The result of guide `index`; 0 for a guide that does not exist.
    double FormulaValue(size_t index);
    double EvaluateFormula(const GuideFormula& guide);

  private:
    enum class State : uint8_t { Pending, Evaluating, Done };

    double OperandValue(const GuideFormula& guide, int i);
    double Reference(int16_t value);

    const Outline& outline_;
    const OutlinePlacement& placement_;
    Vector<double> results_;
    Vector<State> states_;
};

// The page points of every vertex of the outline, in order.
Vector<Point> ResolveOutline(const Outline& outline, const OutlinePlacement& placement);

}  // namespace kx
