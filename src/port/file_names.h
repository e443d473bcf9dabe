// Small helpers on the 8- and 16-bit names that the porting services handle.
#pragma once

#include <cstdint>

namespace kx::port {

// 'A'..'Z' to 'a'..'z'; every other value unchanged.
constexpr int toLower(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Lower-cases the ASCII letters of `text` in place and returns it.
char* LowerAscii(char* text);

// The part of `name` from its last '.', dot included and lower-cased, cut to 7
// characters; empty when the name has no '.'. Valid until the next call.
const char* getFileExtension(const char* name);

// Units before the terminating 0; 0 for null.
int u16len(const uint16_t* text);

}  // namespace kx::port
