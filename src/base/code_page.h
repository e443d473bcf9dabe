// Conversion between the engine's UTF-16 text and the bytes of files and of the host:
// UTF-8 by the engine's own code, every other code page through the porting layer.
// Code page 0 is the locale's default, 65001 is UTF-8. Capacities count units of the
// destination (UTF-16 units or bytes); nothing is ever written past them.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

inline constexpr int kLocaleCodePage = 0;
inline constexpr int kUtf8CodePage = 65001;
// Stands for a character that the locale's code page cannot hold.
inline constexpr char16_t kWhiteSquare = u'\u25A1';

// Converts `sourceLength` bytes (-1: up to the terminating NUL) into UTF-16 and returns
// the units written. With no destination and a capacity of 0 it only measures.
int MultiByteToWide(int codePage, const char* source, int sourceLength, char16_t* destination,
                    int destinationCapacity);

// Converts `sourceLength` units (-1: up to the terminating 0) into the code page and
// returns the bytes written, the terminator not counted. With no destination and a
// capacity of 0 it only measures.
int WideToMultiByte(int codePage, const char16_t* source, int sourceLength, char* destination,
                    int destinationCapacity);

// Strict UTF-8: stops, keeping what it wrote, at the first malformed, over-long,
// surrogate or out-of-range sequence, or when the destination is full. Terminates the
// output when room remains. Returns the units written.
int Utf8DecodeStrict(const uint8_t* source, int length, char16_t* destination, int capacity);

// Encodes `count` units, writing a character only when it and the terminating NUL fit; stops
// at the first that does not. A surrogate pair is one four-byte character and a surrogate
// without its partner becomes U+FFFD, so the output is always UTF-8. Returns the bytes written.
int Utf8EncodeBounded(const char16_t* source, int count, char* destination, int capacity);

// Encodes `count` units with U+FFFD written as a space, surrogates as Utf8EncodeBounded
// does; 0 (nothing written) unless the destination holds three bytes a unit and the NUL.
// Returns the bytes written.
int WideToUtf8(const char16_t* source, int count, char* destination, int capacity);

// The lenient decoder of markup text: continuation bytes are masked, not checked; bytes
// 0xF8..0xFF become '?'. `length` -1 converts up to and including the NUL. Without a
// destination (or with capacity 0) it only counts. A sequence cut by the end gives a 0
// unit and ends the text; a destination that fills before the text ends gives 0. No
// terminator is written. Returns the units.
int Utf8ToWide(const char* source, int length, char16_t* destination, int capacity);

// The local part of a qualified markup name: after its last ':', unless the only ':'
// is its first character.
const char* SkipNamespacePrefix(const char* name);

// Double-byte text in the locale's code page.
constexpr bool IsDbcsLeadPair(uint8_t lead, uint8_t trail) {
    return trail != 0 && lead > 128;
}

// A double-byte character (lead byte high) as one unit; values below 161 stand for
// themselves and a pair that does not convert gives kWhiteSquare.
char16_t DbcsCharToWide(uint16_t pair);

// One unit as at most two bytes of the locale's code page, first byte high; units below
// 161 stand for themselves and one that gives no byte gives kWhiteSquare.
uint16_t WideCharToDbcs(char16_t unit);

// The locale's code page first and UTF-8 when that gives nothing, or the other way round.
int MbcsToWideAcpFirst(std::string_view text, char16_t* destination, int capacity);
int MbcsToWideUtf8First(std::string_view text, char16_t* destination, int capacity);

}  // namespace kx
