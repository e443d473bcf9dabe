/*
 * Decodes the FIB from its fixed offsets and lays the eight stories end to end in CP space. The
 * one size check in ReadFib covers the furthest read, since 154 + 93 * 8 is 898, so no later read
 * needs its own.
 */
#include "doc/file/fib.h"

#include "base/byte_reader.h"

namespace kx {

namespace {

constexpr size_t kFlagByteOffset = 11;
constexpr size_t kLidFEOffset = 60;
constexpr size_t kFibRgLwOffset = 64;
constexpr size_t kCcpTextIndex = 3;  // ccpText is the fourth value of fibRgLw
constexpr size_t kPairsOffset = 154;

}  // namespace

std::optional<Fib> ReadFib(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFibBytes) return std::nullopt;
    ByteReader in(bytes);
    Fib fib;
    fib.wIdent = in.u16();
    fib.nFib = in.u16();
    in.skip(2);
    fib.lid = in.u16();
    in.seek(kFlagByteOffset);
    fib.flags = in.u8();
    in.seek(kLidFEOffset);
    fib.lidFE = in.u16();
    in.seek(kFibRgLwOffset + 4 * kCcpTextIndex);
    for (uint32_t& length : fib.ccp)
        length = in.u32();
    in.seek(kPairsOffset);
    // Braced initialisers run left to right, so fc is read before lcb.
    for (FcLcb& pair : fib.pairs)
        pair = {.fc = in.u32(), .lcb = in.u32()};
    return fib;
}

StoryStarts StoryStartsOf(const Fib& fib) {
    StoryStarts starts;
    int64_t cp = 0;
    // Lengths 100, 20, 5 give starts 0, 100, 120; an empty story shares its start with the next
    // one.
    for (size_t story = 0; story < kStoryCount; ++story) {
        starts.start[story] = cp;
        cp += fib.ccp[story];
    }
    starts.total = cp;
    return starts;
}

std::optional<uint16_t> FlatWordFileVersion(std::span<const uint8_t> head) {
    // Word 2's identifier, then Word 1's two.
    constexpr uint16_t kFlatIdentifiers[] = {0xA5DB, 0xA59B, 0xA59C};
    ByteReader in(head);
    const uint16_t ident = in.u16(), nFib = in.u16();
    // Fewer than four bytes cannot hold both values, so they count as no match.
    if (in.failed()) return std::nullopt;
    for (uint16_t flat : kFlatIdentifiers)
        if (ident == flat) return nFib;
    return std::nullopt;
}

}  // namespace kx
