// The characters of Word text as the engine shows them: the codes Word keeps for hyphens, quotes,
// dashes and fixed spaces, and the 0xF000 offset that symbol fonts put on their codes.
#pragma once

#include <cstdint>

namespace kx {

// The character to show for a character of Word text.
uint32_t NormalizeWordChar(uint32_t c);

// A symbol-font code without its 0xF000 offset: the low 12 bits.
constexpr uint32_t SymbolCharCode(uint32_t c) {
    return c & 0xFFF;
}

}  // namespace kx
