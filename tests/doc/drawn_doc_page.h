// A .doc built in memory, read, laid out and its first page drawn, as a page comes to the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/bitmap/dib.h"

namespace kx::test {

// The first page of the document drawn at `twipsPerPixel`; null when it does not open or draw.
DibPtr DrawFirstDocPage(const std::vector<uint8_t>& bytes, int32_t twipsPerPixel);

}  // namespace kx::test
