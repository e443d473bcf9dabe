/*
 * Turns the raw array blocks of a shape's custom geometry into guides, vertices, path runs and a
 * bit mask of fixed-point adjust values. The block readers share ForEachArrayElement, which checks
 * the array header and hands each whole element to a small decoder. Segment words take a further
 * step: they are collected first, then mapped to commands by CommandOf, with EscapeOf for the
 * escapes, and merged into runs by DecodePathSegments. No state is kept between calls.
 */
#include "shapes/officeart/officeart_geometry.h"

#include <utility>

#include "base/byte_reader.h"
#include "shapes/officeart/officeart_records.h"

namespace kx {

namespace {

constexpr size_t kGuideBytes = 8;
constexpr size_t kWidePointBytes = 8;
constexpr size_t kSegmentWordBytes = 2;
constexpr size_t kHandleBytes = 36;
constexpr uint32_t kHandleFixedPointFlag = 1 << 3;
constexpr int32_t kHandleRangeLow = 0x108, kHandleRangeHigh = 0x255;
constexpr size_t kAdjustHandles = 10;
constexpr uint16_t kEscapeCodeMask = 0x1F;

// The whole elements of an IMsoArray, each read through its own reader; nothing for an element
// size of 0 or below `minimum`.
template <class Visit>
void ForEachArrayElement(std::span<const uint8_t> block, size_t minimum, Visit&& visit) {
    const auto array = ReadOfficeArtArray(block);
    // Testing the size here lets a visitor read `minimum` bytes without checking its reader for
    // failure. Larger elements pass too, and a visitor may leave their tail unread, since the next
    // element gets a fresh reader.
    if (!array || array->elementSize == 0 || array->elementSize < minimum) return;
    // The count is limited by the bytes present: a header claiming 100 elements of 8 bytes over 20
    // bytes of data gives 2 visits.
    const size_t count = array->wholeCount();
    for (size_t i = 0; i < count; ++i)
        visit(i, ByteReader(array->elements.subspan(i * array->elementSize, array->elementSize)),
              array->elementSize);
}

// The command and vertex count of an escape word (segment kinds 0xA and 0xB): the escape code
// takes bits 8-12 (MS-ODRAW MSOPATHESCAPEINFO), so the codes from 0x10 up (smooth and symmetric
// vertices, freeform and colour marks) are not read as the arcs of their low four bits. The
// vertex marks from 0xC up take no vertices of their own.
std::pair<PathCommand, uint16_t> EscapeOf(uint16_t word, uint16_t countOrOne) {
    const uint16_t low = word & 0xFF;
    // A word of kind 0xB has bit 12 set, so its code is at least 0x10 and ends in None. For
    // example, 0xA304 has code 3 and low byte 4, which makes one BoxArcCcwAlt, while 0xB304 has
    // code 0x13.
    switch ((word >> 8) & kEscapeCodeMask) {
        case 0:
            return {PathCommand::LineTo, countOrOne};
        case 1:
            return {PathCommand::ArcCcwAlt, uint16_t(low / 3)};
        case 2:
            return {PathCommand::ArcCcw, uint16_t(low / 3)};
        case 3:
            return {PathCommand::BoxArcCcwAlt, uint16_t(low >> 2)};
        case 4:
            return {PathCommand::BoxArcCcw, uint16_t(low >> 2)};
        case 5:
            return {PathCommand::BoxArcCwAlt, uint16_t(low >> 2)};
        case 6:
            return {PathCommand::BoxArcCw, uint16_t(low >> 2)};
        case 7:
            return {PathCommand::QuadrantX, low};
        case 8:
            return {PathCommand::QuadrantY, low};
        case 10:
            return {PathCommand::NoFill, 0};
        case 11:
            return {PathCommand::NoStroke, 0};
        default:
            return {PathCommand::None, 0};
    }
}

std::pair<PathCommand, uint16_t> CommandOf(uint16_t word) {
    const uint16_t count = word & 0xFFF;
    const uint16_t countOrOne = count == 0 ? 1 : count;
    switch (word >> 12) {
        case 0x0:
        case 0x1:
            return {PathCommand::LineTo, countOrOne};
        case 0x2:
        case 0x3:
            return {PathCommand::CurveTo, countOrOne};
        case 0x4:
            return {PathCommand::MoveTo, countOrOne};
        case 0x6:
            return {PathCommand::Close, 0};
        case 0x8:
            return {PathCommand::End, 0};
        case 0xA:
        case 0xB:
            return EscapeOf(word, countOrOne);
        default:
            return {PathCommand::None, 0};
    }
}

}  // namespace

Vector<GuideFormula> ReadOfficeArtGuides(std::span<const uint8_t> block) {
    Vector<GuideFormula> guides;
    ForEachArrayElement(block, kGuideBytes, [&](size_t, ByteReader in, size_t) {
        // Braced initialisers are evaluated left to right, so the operation word is read before
        // the operands, in stored order.
        guides.push_back({.opWord = in.u16(), .operand = {in.i16(), in.i16(), in.i16()}});
    });
    return guides;
}

Vector<PathVertex> ReadOfficeArtVertices(std::span<const uint8_t> block) {
    Vector<PathVertex> vertices;
    ForEachArrayElement(block, 1, [&](size_t, ByteReader in, size_t size) {
        const bool wide = size == kWidePointBytes;
        const uint32_t x = wide ? in.u32() : in.u16();
        const uint32_t y = wide ? in.u32() : in.u16();
        vertices.push_back({DecodeGeometryValue(x), DecodeGeometryValue(y)});
    });
    return vertices;
}

Vector<PathSegment> ReadOfficeArtSegments(std::span<const uint8_t> block) {
    Vector<uint16_t> words;
    ForEachArrayElement(block, kSegmentWordBytes,
                        [&](size_t, ByteReader in, size_t) { words.push_back(in.u16()); });
    return DecodePathSegments(words);
}

Vector<PathSegment> DecodePathSegments(std::span<const uint16_t> words) {
    Vector<PathSegment> runs;
    for (const uint16_t word : words) {
        const auto [command, taken] = CommandOf(word);
        // Only neighbours merge: 0x0001 then 0x0002 become one LineTo run of 3. A merged run keeps
        // the source word of its first word, and repeated commands of count 0, such as Close, stay
        // one run of count 0.
        if (!runs.empty() && runs.back().command == command) {
            // Added in 32 bits and capped, because a 16-bit sum would wrap: seventeen line words
            // of 4095 make 69615, stored as 65535.
            const uint32_t merged = uint32_t{runs.back().count} + taken;
            runs.back().count = static_cast<uint16_t>(merged > UINT16_MAX ? UINT16_MAX : merged);
        } else {
            runs.push_back({.command = command, .count = taken, .sourceWord = word});
        }
    }
    return runs;
}

uint16_t OfficeArtFixedPointAdjusts(std::span<const uint8_t> block) {
    uint16_t marks = 0;
    ForEachArrayElement(block, kHandleBytes, [&](size_t i, ByteReader in, size_t size) {
        // The minimum lets larger elements through, so the exact size is tested again; their
        // layout is not assumed to match.
        if (size != kHandleBytes || i >= kAdjustHandles) return;
        const uint32_t flags = in.u32();
        in.i32();
        const int32_t y = in.i32();
        // Both ends of the range count as inside. A flagged third handle (i = 2) with y 0x100 sets
        // bit 2, giving 0x0004; with y 0x108 it sets nothing.
        if ((flags & kHandleFixedPointFlag) && (y < kHandleRangeLow || y > kHandleRangeHigh))
            marks |= static_cast<uint16_t>(1u << i);
    });
    return marks;
}

}  // namespace kx
