// Writes a 16-bit Dib as a PNG sheet under the test's working folder (the build tree), so that what
// the drawing code paints can be looked at.
#pragma once

#include <string>

#include "graphics/bitmap/dib.h"

namespace kx::test {

// sheets/<name>.png; false when the file cannot be written.
bool WriteSheet(const Dib& dib, const std::string& name);

}  // namespace kx::test
