// Double-byte text in the locale's code page (Korean, Chinese and Japanese documents and
// file names) to and from the engine's strings: a byte above 128 followed by a non-zero
// byte is one character; every other byte stands for the unit of the same value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

class WString;

// Replaces `out` with the characters of the first `n` bytes; a pair that does not
// convert gives U+25A1, one that converts to 0 a space. Returns `out`.
WString& MbcsToWide(WString& out, const uint8_t* bytes, size_t n);

// The text as a NUL-terminated byte string in the engine heap, owned by the caller (free
// it with MemFree); a character that converts to nothing becomes the byte 0xA1. Stores
// the bytes written plus one in `length` when it is not null. Null when the block cannot
// be had.
char* WideToMbcs(const WString& text, size_t* length);

}  // namespace kx
