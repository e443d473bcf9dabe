// Colours as WordprocessingML and VML write them: names, RRGGBB, #RRGGBB and #RGB, a VML colour
// followed by an index in brackets, and VML fill modifiers relative to another colour. Results are
// the engine's 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

// A text without hexadecimal digits gives white.
uint32_t ParseWordColor(std::string_view text);
// "fill", "fill lighten(n)" and "fill darken(n)" relative to `base`; any other text as ParseWordColor.
uint32_t ParseVmlFillColor(std::string_view text, uint32_t base);

}  // namespace kx
