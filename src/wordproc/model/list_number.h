// The text of list labels, page numbers and note numbers in the engine's nine numbering styles.
//
// Decimal prints the number as it is (with its minus sign); the Roman styles hold the number to
// 0..3999; the symbol styles pick one symbol from a short table, cycling without carrying, and write
// nothing for a number below 1. Any other style code writes nothing (the readers give bullets 127,
// whose text comes from the list level).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

enum class NumberStyle : uint8_t {
    Decimal = 0,
    UpperRoman = 1,
    LowerRoman = 2,
    UpperLetter = 3,
    LowerLetter = 4,
    KoreanSyllable = 5,
    SingleDigit = 6,
    Circled = 7,
    KoreanConsonant = 8,
    Bullet = 127,
};

// Units a list-number buffer must hold: the longest text and its terminator.
inline constexpr size_t kListNumberCapacity = 129;
inline constexpr size_t kListNumberMaxUnits = kListNumberCapacity - 1;

// Writes the number in the style into `out` (kListNumberCapacity units) and terminates it; returns
// the units written.
size_t FormatListNumber(int32_t number, char16_t* out, int style);
// The upper-case Roman numeral of the number held to 0..3999 ("0" for 0), terminated; `out` holds at
// least 16 units.
size_t FormatRomanNumeral(int32_t number, char16_t* out);
// The one-symbol text of a symbol style (3 to 8), terminated; 0 and empty text for a number below 1
// or a style without symbols. `out` holds at least 2 units.
size_t FormatSymbolNumber(int32_t number, int style, char16_t* out);

}  // namespace kx
