// Code-page conversion: UTF-8 by the engine's codecs, the rest through the porting layer.
#include "base/code_page.h"

#include <cstring>
#include <memory>

#include "base/heap.h"
#include "port/porting.h"

namespace kx {
namespace {

// Lengths of -1 mean "up to the terminator"; any other negative length is refused.
int TextLength(const char* text, int length) {
    // strnlen stops at INT32_MAX, so the cast to int cannot overflow; null text measures 0 here
    // and is turned away by the callers' own check of the source.
    if (length == -1) return text ? static_cast<int>(strnlen(text, INT32_MAX)) : 0;
    return length;
}

int TextLength(const char16_t* text, int length) {
    if (length != -1) return length;
    int units = 0;
    while (text && text[units] && units < INT32_MAX)
        ++units;
    return units;
}

struct HeapDeleter {
    // Scratch blocks come from the engine heap, so they have to go back through MemFree rather
    // than the delete[] that unique_ptr would use by default.
    void operator()(void* p) const { MemFree(p); }
};

// A zeroed scratch buffer of `count` elements from the engine heap; null when it cannot
// be had, for measuring answers 0 rather than raising.
template <class T>
std::unique_ptr<T[], HeapDeleter> ScratchBuffer(int64_t count) {
    void* p = count > 0 && count <= INT32_MAX ? TryMemAlloc(static_cast<size_t>(count) * sizeof(T)) : nullptr;
    // UnitsBeforeZero depends on these zeros: it finds the end of a conversion by the first unit
    // left untouched.
    if (p) std::memset(p, 0, static_cast<size_t>(count) * sizeof(T));
    return std::unique_ptr<T[], HeapDeleter>(static_cast<T*>(p));
}

// The capacity is tested before the unit is read, because a conversion that fills the buffer
// leaves no zero within it to stop at.
int UnitsBeforeZero(const char16_t* units, int capacity) {
    int n = 0;
    while (n < capacity && units[n])
        ++n;
    return n;
}

int ConvertToWide(int codePage, const char* source, int length, char16_t* destination, int capacity) {
    if (codePage == kUtf8CodePage)
        return Utf8DecodeStrict(reinterpret_cast<const uint8_t*>(source), length, destination, capacity);
    return BMultiByteToWideChar(codePage, source, length, reinterpret_cast<uint16_t*>(destination), capacity);
}

int ConvertToBytes(int codePage, const char16_t* source, int length, char* destination, int capacity) {
    if (codePage == kUtf8CodePage) return Utf8EncodeBounded(source, length, destination, capacity);
    return BWideCharToMultiByte(codePage, reinterpret_cast<const uint16_t*>(source), length, destination,
                                capacity);
}

}  // namespace

int MultiByteToWide(int codePage, const char* source, int sourceLength, char16_t* destination,
                    int destinationCapacity) {
    const int length = TextLength(source, sourceLength);
    if (!source || length < 0) return 0;
    if (!destination && destinationCapacity == 0) {
        // One unit per source byte is enough for UTF-8, where even a four-byte character gives
        // only two units. The extra unit keeps the count above 0 for an empty source, which
        // ScratchBuffer would otherwise refuse, and the 64-bit sum cannot overflow at INT32_MAX.
        auto scratch = ScratchBuffer<char16_t>(int64_t{length} + 1);
        if (!scratch) return 0;
        ConvertToWide(codePage, source, length, scratch.get(), length);
        return UnitsBeforeZero(scratch.get(), length);
    }
    if (!destination || destinationCapacity <= 0) return 0;
    return ConvertToWide(codePage, source, length, destination, destinationCapacity);
}

int WideToMultiByte(int codePage, const char16_t* source, int sourceLength, char* destination,
                    int destinationCapacity) {
    const int length = TextLength(source, sourceLength);
    if (!source || length < 0) return 0;
    if (!destination && destinationCapacity == 0) {
        // A UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for two
        // units), and the slack leaves room for the NUL that Utf8EncodeBounded insists on. Ten
        // units thus get 62 bytes, or 21 in another code page. Narrowing the size to int below is
        // sound because ScratchBuffer has already refused anything above INT32_MAX.
        const int64_t size = codePage == kUtf8CodePage ? int64_t{3} * length + 32 : int64_t{2} * length + 1;
        auto scratch = ScratchBuffer<char>(size);
        if (!scratch) return 0;
        return ConvertToBytes(codePage, source, length, scratch.get(), static_cast<int>(size));
    }
    if (!destination || destinationCapacity <= 0) return 0;
    return ConvertToBytes(codePage, source, length, destination, destinationCapacity);
}

char16_t DbcsCharToWide(uint16_t pair) {
    constexpr uint16_t kFirstDoubleByte = 161;
    if (pair < kFirstDoubleByte) return pair;
    // The high byte goes first, as in the text itself: 0xB0A1 becomes the bytes B0 A1.
    const char bytes[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
    char16_t unit = 0;
    if (MultiByteToWide(kLocaleCodePage, bytes, 2, &unit, 1) == 0) return kWhiteSquare;
    return unit;
}

uint16_t WideCharToDbcs(char16_t unit) {
    constexpr char16_t kFirstDoubleByte = 161;
    if (unit < kFirstDoubleByte) return unit;
    char bytes[2] = {};
    const int n = WideToMultiByte(kLocaleCodePage, &unit, 1, bytes, 2);
    const auto first = static_cast<uint8_t>(bytes[0]);
    const auto second = static_cast<uint8_t>(bytes[1]);
    if (n <= 0) return kWhiteSquare;
    // A single byte is returned as its own value, while two are packed in the order DbcsCharToWide
    // unpacks them: B0 A1 gives 0xB0A1.
    return n == 1 ? first : static_cast<uint16_t>(first << 8 | second);
}

int MbcsToWideAcpFirst(std::string_view text, char16_t* destination, int capacity) {
    const int length = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
    if (const int units = MultiByteToWide(kLocaleCodePage, text.data(), length, destination, capacity))
        return units;
    // A result of 0 is the only sign of failure, so empty text also takes this second attempt and
    // still ends with 0.
    return MultiByteToWide(kUtf8CodePage, text.data(), length, destination, capacity);
}

int MbcsToWideUtf8First(std::string_view text, char16_t* destination, int capacity) {
    const int length = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
    // Any unit at all settles the choice: text that turns malformed after a valid start keeps its
    // decoded beginning and is not retried in the locale's code page.
    if (const int units = MultiByteToWide(kUtf8CodePage, text.data(), length, destination, capacity))
        return units;
    return MultiByteToWide(kLocaleCodePage, text.data(), length, destination, capacity);
}

}  // namespace kx
