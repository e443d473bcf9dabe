/*
 * Copies, compares, lowers and converts NUL-terminated strings of 16-bit units and of single or
 * double bytes. The copying functions share WideStrCopy, which cuts the text to the capacity and
 * terminates it; WideStrCat calls it on the free tail of its destination. The double-byte routines
 * share one test for a lead and trail pair, so they step over the same characters. No state is
 * kept between calls.
 */
#include "base/wide_text.h"

#include <algorithm>
#include <cstring>

#include "base/chars.h"

namespace kx {
namespace {

constexpr uint8_t kFirstLeadByte = 129;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

bool IsEmpty(const char16_t* text) {
    return !text || !*text;
}

char16_t FoldAscii(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit;
}
unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

bool IsLeadPair(const char* bytes) {
    // The second test keeps a lead byte in last place from pairing with the terminator, which
    // would carry a loop past the end.
    return static_cast<uint8_t>(bytes[0]) >= kFirstLeadByte && bytes[1];
}

}  // namespace

size_t WideStrLen(const char16_t* text) {
    if (!text) return 0;
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

char16_t* WideStrCopy(char16_t* dest, size_t capacity, const char16_t* src) {
    if (!dest || capacity == 0) return dest;
    const size_t n = std::min(WideStrLen(src), capacity - 1);
    // The move allows src and dest to overlap, and the test on n keeps a null src out of it.
    if (n) std::memmove(dest, src, n * sizeof(char16_t));
    dest[n] = 0;
    return dest;
}

char16_t* WideStrCopyNull(char16_t* dest, size_t capacity, const char16_t* src) {
    if (!dest || !src) return nullptr;
    return WideStrCopy(dest, capacity, src);
}

char16_t* WideStrCopyNonEmpty(char16_t* dest, size_t capacity, const char16_t* src) {
    if (IsEmpty(src)) return dest;
    return WideStrCopy(dest, capacity, src);
}

char16_t* WideStrCopyN(char16_t* dest, size_t capacity, const char16_t* src, size_t n) {
    if (!dest || capacity == 0) return dest;
    n = src ? std::min(n, capacity - 1) : 0;
    if (n) std::memmove(dest, src, n * sizeof(char16_t));
    dest[n] = 0;
    return dest;
}

char16_t* WideStrCat(char16_t* dest, size_t capacity, const char16_t* src) {
    if (IsEmpty(src) || !dest) return dest;
    size_t used = 0;  // dest may be full and lack its terminator
    while (used < capacity && dest[used])
        ++used;
    // A destination with no terminator within its capacity is returned unchanged.
    if (used < capacity) WideStrCopy(dest + used, capacity - used, src);
    return dest;
}

int WideStrCmp(const char16_t* a, const char16_t* b) {
    if (!a) a = u"";
    if (!b) b = u"";
    while (*a && *a == *b)
        ++a, ++b;
    // The terminator is the smallest unit, so a string sorts before its own extensions.
    return *a == *b ? 0 : (*a < *b ? -1 : 1);
}

int WideStrCmpAsciiNoCase(const char16_t* wide, const char* bytes) {
    if (!wide) wide = u"";
    if (!bytes) bytes = "";
    for (;; ++wide, ++bytes) {
        const char16_t w = FoldAscii(*wide);
        // Sign extension comes before the folding: byte 0xE9 becomes 0xFFE9, so it is unequal to
        // the unit 0x00E9 and the result is -1.
        const char16_t b =
            FoldAscii(static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(*bytes))));
        if (w != b) return w > b ? 1 : -1;
        // Both sides are equal here, so a 0 means both have ended.
        if (!w) return 0;
    }
}

void WideStrLower(char16_t* text) {
    for (; text && *text; ++text)
        *text = WCharToLower(*text);
}

size_t WideToLeBytes(const char16_t* text, uint8_t* bytes, size_t capacity) {
    if (!bytes || capacity < 2) return 0;
    // One unit's room goes to the two 0 bytes: a capacity of 7 gives 3 - 1 = 2 units, 6 bytes in
    // all.
    const size_t n = std::min(WideStrLen(text), capacity / 2 - 1);
    for (size_t i = 0; i < n; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    bytes[2 * n] = bytes[2 * n + 1] = 0;
    return n;
}

size_t DbcsToWide(char16_t* dest, size_t capacity, const char* bytes) {
    if (!bytes || !*bytes || !dest || capacity == 0) return 0;
    size_t n = 0;
    while (*bytes && n + 1 < capacity) {
        // The pair test comes first: B0 A1 becomes the unit 0xB0A1. A CR without an LF falls
        // through to the last branch and is kept.
        if (IsLeadPair(bytes)) {
            dest[n++] =
                static_cast<char16_t>(static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]));
            bytes += 2;
        } else if (bytes[0] == kCarriageReturn && bytes[1] == kLineFeed) {
            dest[n++] = u'\n';
            bytes += 2;
        } else {
            dest[n++] = static_cast<uint8_t>(*bytes++);
        }
    }
    dest[n] = 0;
    return n;
}

void WideToDbcsCrLf(const char16_t* text, char* bytes, size_t capacity) {
    if (!text || !bytes || capacity == 0) return;
    size_t n = 0;
    const size_t last = capacity - 1;  // the terminator's place
    for (; *text; ++text) {
        const char16_t u = *text;
        if (u >= 0x100 || u == u'\n') {
            // Ends the whole output, so no later, shorter character slips in after a gap.
            if (n + 2 > last) break;
            bytes[n++] = u == u'\n' ? kCarriageReturn : static_cast<char>(u >> 8);
            bytes[n++] = u == u'\n' ? kLineFeed : static_cast<char>(u & 0xFF);
        } else {
            if (n + 1 > last) break;
            // A raw byte of 129 or more could be read back as the lead of a pair, so this range is
            // not passed through.
            bytes[n++] = u >= 0x80 ? ' ' : static_cast<char>(u);
        }
    }
    bytes[n] = 0;
}

void DbcsStrLower(char* bytes) {
    while (bytes && *bytes) {
        // A trail byte may have the value of a letter A-Z, and folding it would change the
        // character.
        if (IsLeadPair(bytes)) {
            bytes += 2;
            continue;
        }
        *bytes = static_cast<char>(FoldAscii(static_cast<unsigned char>(*bytes)));
        ++bytes;
    }
}

int StrCmpNoCase(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        const int fa = FoldAscii(static_cast<unsigned char>(*a));
        const int fb = FoldAscii(static_cast<unsigned char>(*b));
        // Equal bytes that are 0 mean both strings have ended, and the difference is then 0.
        if (fa != fb || !fa) return fa - fb;
    }
}

}  // namespace kx
