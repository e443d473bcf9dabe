// The height that a paragraph's line-spacing rule adds to a line of a given font size. Sizes are
// twentieths of a point; a proportional rule's value is in percent, the others' in the size unit.
#pragma once

#include <cstdint>

namespace kx {

// The extra height over the size for a rule of para_props.h's SpacingRule: an additive rule adds
// what its value exceeds the size by, a proportional one the rounded part beyond single spacing,
// an exact one may take height away. The other rules add nothing here.
double LineSpacingExtra(int32_t rule, double value, int32_t size);

// LineSpacingExtra with the rule and value of the open document's paragraph properties at `index`
// (the pool's default record when the index is out of range, or when no document is open).
double ParaLineSpacingExtra(int32_t index, int32_t size);

}  // namespace kx
