// UTF-16 surrogate pairs: a character beyond U+FFFF is stored as a high unit (U+D800..U+DBFF)
// followed by a low one (U+DC00..U+DFFF). Text that keeps one cell a unit measures and draws a pair
// as its one character, on the high unit, and gives the low unit nothing. A unit that is not part
// of a well-formed pair stands for itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx {

constexpr bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Whether the units at `high` and `high + 1` of a unit sequence form a pair.
template <class Units>
constexpr bool StartsSurrogatePair(const Units& units, size_t high) {
    return high + 1 < units.size() && IsHighSurrogate(units[high]) && IsLowSurrogate(units[high + 1]);
}

// Whether the unit at `low` ends a pair, and so has no character of its own.
template <class Units>
constexpr bool EndsSurrogatePair(const Units& units, size_t low) {
    return low > 0 && low < units.size() && IsLowSurrogate(units[low]) && IsHighSurrogate(units[low - 1]);
}

// The character that starts at unit `i`: the pair's when a pair starts there, else the unit.
template <class Units>
constexpr char32_t CharacterAt(const Units& units, size_t i) {
    return StartsSurrogatePair(units, i) ? CombineSurrogates(units[i], units[i + 1]) : char32_t(units[i]);
}

}  // namespace kx
