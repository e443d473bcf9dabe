// The 54 two-colour 8 x 8 fill patterns of shapes and page output. One byte a row, the most
// significant bit the leftmost pixel; 1 bits take the back colour, 0 bits the fill colour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kx {

inline constexpr int32_t kFillPatternCount = 54;

// The rows of pattern `code` (1..54); nothing for any other code.
std::optional<std::span<const uint8_t, 8>> FillPatternRows(int32_t code);

}  // namespace kx
