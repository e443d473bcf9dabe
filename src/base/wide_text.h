// Helpers on NUL-terminated UTF-16 strings and on double-byte (DBCS) 8-bit strings.
//
// Every function that writes takes the capacity of its destination, counted in the destination's own
// units with the terminator included, and never writes past it: output that does not fit is cut, and
// the destination is still terminated (a capacity of 0 writes nothing). Null sources count as empty.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

// Units before the terminator; 0 for null.
size_t WideStrLen(const char16_t* text);
inline size_t WideStrLenNull(const char16_t* text) {
    return WideStrLen(text);
}

// Copies src with its terminator; returns dest.
char16_t* WideStrCopy(char16_t* dest, size_t capacity, const char16_t* src);
// As WideStrCopy, but null when either pointer is null.
char16_t* WideStrCopyNull(char16_t* dest, size_t capacity, const char16_t* src);
// As WideStrCopy, but an empty source leaves dest untouched.
char16_t* WideStrCopyNonEmpty(char16_t* dest, size_t capacity, const char16_t* src);
// Copies exactly n units (a 0 unit in src does not stop it), then terminates at dest[n]; src must hold
// n units.
char16_t* WideStrCopyN(char16_t* dest, size_t capacity, const char16_t* src, size_t n);
// Appends src at dest's terminator; an empty source leaves dest untouched.
char16_t* WideStrCat(char16_t* dest, size_t capacity, const char16_t* src);

// -1, 0 or 1 by the first unequal unit.
int WideStrCmp(const char16_t* a, const char16_t* b);
// Folds A-Z to a-z on both sides. The bytes are taken as signed, as the engine always has, so 0x80-0xFF
// compare as 0xFF80-0xFFFF. 1 when the 16-bit side is greater, -1 when smaller, 0 when equal.
int WideStrCmpAsciiNoCase(const char16_t* wide, const char* bytes);
// Every unit through WCharToLower, in place.
void WideStrLower(char16_t* text);

// Each unit as its low then its high byte, then two 0 bytes; returns the units stored.
size_t WideToLeBytes(const char16_t* text, uint8_t* bytes, size_t capacity);
// A byte >= 129 followed by a non-zero byte is one unit (lead x 256 + trail), CR LF is one LF, every
// other byte one unit. Terminates dest and returns the units stored; an empty source leaves dest
// untouched and returns 0.
size_t DbcsToWide(char16_t* dest, size_t capacity, const char* bytes);
// Units below 256 become one byte (LF as CR LF, 128..255 as a space); others their high then low byte.
// A double-byte character or a CR LF that does not fit whole is left out. Terminates bytes.
void WideToDbcsCrLf(const char16_t* text, char* bytes, size_t capacity);
// A-Z to a-z in place, skipping double-byte pairs.
void DbcsStrLower(char* bytes);
// 8-bit compare folding A-Z to a-z: the difference of the first unequal folded bytes.
int StrCmpNoCase(const char* a, const char* b);
// 0x21 to 0x7F.
inline bool IsPrintableAscii(char16_t unit) {
    return unit >= 0x21 && unit <= 0x7F;
}

}  // namespace kx
