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

// The character without its symbol-font offset when the Latin face of the open document's character
// attribute `attrIndex` is one of the symbol fonts (Wingdings 1 to 3, Symbol, Webdings); otherwise the
// character as it is.
uint32_t StripSymbolFontOffset(uint32_t c, uint32_t attrIndex);

}  // namespace kx
