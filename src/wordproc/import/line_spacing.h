// The height that a paragraph's line-spacing rule adds to a line of a given font size. Sizes are
// twentieths of a point; a multiple is in percent, an at-least or exact height in the size unit.
#pragma once

#include <cstdint>

namespace kx {

enum class LineSpacingKind : int32_t { AtLeast = 0, Multiple = 1, Exact = 2 };

// The extra height over the size: an at-least rule adds only what the value exceeds, a multiple
// adds the rounded part beyond single spacing, an exact rule may take height away. Unknown kinds
// add nothing.
double LineSpacingExtra(int32_t kind, double value, int32_t size);

}  // namespace kx
