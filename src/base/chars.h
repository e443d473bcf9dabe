// Character classes, the engine's lower-casing of UTF-16 units, and numbers read from and written as
// text. The parsers accept any NUL-terminated string: a value that does not fit saturates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

// 8-bit classes (tested on the low 8 bits).
bool IsAsciiLetter(int c);
bool IsDigitChar(int c);
bool IsAlnumChar(int c);
bool IsHexDigitChar(int c);
// 9 to 13 and 32.
bool IsSpaceChar(char16_t unit);
bool IsSpaceChar8(int c);

// The engine's case folding, used by every case-insensitive search and comparison: ASCII, Latin-1,
// the Cyrillic capitals U+0410..U+042F, and the even/odd pairs of Latin Extended-A, parts of
// Extended-B and Latin Extended Additional. Everything else maps to itself.
char16_t WCharToLower(char16_t unit);
// Lower-cases A-Z of an 8-bit string in place; returns text.
char* StrLowerAscii(char* text);

// Skips to the first decimal digit (a '-' met on the way makes the result negative) and reads the
// number; null or no digit gives 0, and a number beyond the int32 range saturates.
int32_t StrToInt(const char* text);
inline int32_t ParseInt(const char* text) {
    return StrToInt(text);
}
// The same with hexadecimal digits. The result is the 32-bit pattern, so "FFFFFFFF" is -1; more
// digits than fit saturate at that pattern.
int32_t HexStrToInt(const char* text);
// [space] [sign] digits [. digits] [(e|E) [sign] digits]; 0 for no digit, and for a decimal exponent
// below -1021 or above 1024.
double StrToDouble(const char* text);

// Room for any int32 in any radix: 32 binary digits, a sign and the NUL.
inline constexpr size_t kIntTextCapacity = 34;
// Writes value in radix 2 to 36 (another radix counts as 10), digits '0'..'9' then 'a'..'z'. Only
// radix 10 writes a '-'; other radixes write a negative value's unsigned 32-bit pattern. Returns buffer,
// which must hold kIntTextCapacity bytes.
char* IntToStr(int32_t value, char* buffer, int radix);

}  // namespace kx
