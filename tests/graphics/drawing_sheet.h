// Sheets of drawings for looking at: a test writes its target as a PNG file when KX_SHEET_DIR names
// a folder, and does nothing otherwise.
#pragma once

#include <string_view>

#include "graphics/bitmap/dib.h"

namespace kx::test {

void WriteSheet(const Dib& dib, std::string_view name);

}  // namespace kx::test
