// Font faces grouped by the line height that single spacing gives them, in percent of the font
// size. Word lays lines out by these heights, so both Word readers classify each face once and keep
// the class with the font.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx {

inline constexpr int32_t kFontLineHeightClasses = 95;
// The class for faces that are not listed, as the .doc builder passes it.
inline constexpr int32_t kUnlistedFaceClass = 91;
inline constexpr double kDefaultLineHeightPercent = 115.0;

// The 8-bit key by which face names are compared: units below 128 as one byte, 128..255 as a space,
// larger units as their high then low byte, ended by the first zero byte; at most 79 bytes.
inline constexpr size_t kFaceKeyBytes = 80;
using FaceKey = std::array<char, kFaceKeyBytes>;
FaceKey FaceNameKey(const char16_t* faceName);

// The class of a face name (UTF-16, NUL-terminated), or `byDefault` for a face not in the table.
// Names are compared by their 8-bit key: case and blanks count, units 128..255 read as a space, and
// a key ends at its first zero byte (so a name whose key is cut there matches every face that
// begins the same way).
int32_t FontLineHeightClass(const char16_t* faceName, int32_t byDefault);

// The line height of a class in percent; kDefaultLineHeightPercent outside 0..94.
double LineHeightPercent(uint32_t lineHeightClass);

}  // namespace kx
