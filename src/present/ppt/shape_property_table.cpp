#include "present/ppt/shape_property_table.h"

namespace kx {

namespace {

struct DefaultProperty {
    uint16_t id;
    uint32_t value;
};

// The values a shape has for what its FOPT does not say.
constexpr DefaultProperty kDefaults[] = {
    {0x07F, 0},     // protection
    {0x0BF, 16},    // text
    {0x0FF, 0},     // geometry text
    {0x13F, 0},     // picture
    {0x17F, 0x39},  // geometry
    {0x1BF, 0x1C},  // fill
    {0x1FF, 0x1E},  // line
    {0x23F, 0},     // shadow
    {0x27F, 0},     // perspective
    {0x2BF, 1},     // 3-D object
    {0x2FF, 0x16},  // 3-D style
    {0x33F, 0},     // shape
    {0x37F, 16},    // callout
    {0x3BF, 1},     // group shape
    {0x181, 0xFFFFFF},
};

constexpr uint16_t kIdMask = 0x3FFF;
constexpr uint16_t kBlipIdBit = 0x4000;
constexpr uint16_t kComplexBit = 0x8000;
constexpr uint32_t kFoptEntrySize = 6;
constexpr uint32_t kArrayHeaderSize = 6;

// An IMsoArray's element size; a negative one counts quarter bytes.
uint32_t ArrayElementSize(int16_t stored) {
    return stored < 0 ? static_cast<uint32_t>(-int32_t{stored}) / 4 : static_cast<uint32_t>(stored);
}

}  // namespace

void ShapePropertyTable::clear() {
    values_.fill(0);
    complexOffsets_.fill(0);
    flags_.fill(0);
    useMasks_.fill(0);
}

void ShapePropertyTable::setDefault(uint16_t id, uint32_t value) {
    values_[id] = value;
    flags_[id] = kSet | kDefault;
}

void ShapePropertyTable::setDefaults() {
    clear();
    for (const auto& [id, value] : kDefaults)
        setDefault(id, value);
}

void ShapePropertyTable::readFopt(std::span<const uint8_t> stream, const PptRecordHeader& fopt) {
    setDefaults();
    ByteReader body = PptRecordBody(stream, fopt);
    const uint64_t fixedBytes = uint64_t{fopt.instance} * kFoptEntrySize;
    if (fixedBytes > body.size()) return;
    uint64_t complexAt = fopt.bodyStart() + fixedBytes;
    const uint64_t recordEnd = fopt.end();

    for (uint32_t i = 0; i < fopt.instance; ++i) {
        const uint16_t word = body.u16();
        const uint32_t operand = body.u32();
        const uint16_t id = word & kIdMask;
        if (body.failed() || id >= kPropertyIdCount) return;

        if (IsBooleanSet(id)) {
            const uint32_t uses = operand >> 16;
            values_[id] = (values_[id] & ~uses) | operand;
            useMasks_[id >> 6] = static_cast<uint16_t>(uses);
            flags_[id] = kSet;
            continue;
        }
        if (!(word & kComplexBit)) {
            values_[id] = operand;
            flags_[id] = static_cast<uint8_t>(kSet | ((word & kBlipIdBit) ? kBlipId : 0));
            continue;
        }
        flags_[id] = 0;
        if (operand == 0) continue;
        uint64_t length = operand;
        // Some writers leave the 6-byte array header out of a vertex list's stated length.
        if (id == static_cast<uint16_t>(PropertyId::Vertices) && complexAt + kArrayHeaderSize <= recordEnd) {
            ByteReader peek(stream.subspan(complexAt, kArrayHeaderSize));
            const uint32_t count = peek.u16();
            peek.u16();
            if (uint64_t{count} * ArrayElementSize(peek.i16()) == operand) length += kArrayHeaderSize;
        }
        if (complexAt + length > recordEnd) {
            complexAt = recordEnd;  // the rest of the blocks cannot be placed either
            continue;
        }
        values_[id] = operand;
        complexOffsets_[id] = static_cast<uint32_t>(complexAt);
        flags_[id] = static_cast<uint8_t>(kSet | kComplex | ((word & kBlipIdBit) ? kBlipId : 0));
        complexAt += length;
    }
}

bool ShapePropertyTable::isExplicit(uint16_t id) const {
    if (id >= kPropertyIdCount) return false;
    const uint16_t slot = id & 0x3F;
    if (slot < 48) return (flags_[id] & (kSet | kDefault)) == kSet;
    return (useMasks_[id >> 6] >> (15 - (id & 0xF))) & 1;
}

std::span<const uint8_t> ShapePropertyTable::complexData(std::span<const uint8_t> stream, uint16_t id) const {
    if (!isComplex(id)) return {};
    const uint64_t offset = complexOffsets_[id];
    const uint64_t length = values_[id];
    if (offset + length > stream.size()) return {};
    // A vertex list whose stated length left its header out still starts with that header.
    const uint64_t withHeader = offset + length + kArrayHeaderSize;
    if (id == static_cast<uint16_t>(PropertyId::Vertices) && withHeader <= stream.size()) {
        ByteReader peek(stream.subspan(offset, kArrayHeaderSize));
        const uint32_t count = peek.u16();
        peek.u16();
        if (uint64_t{count} * ArrayElementSize(peek.i16()) == length)
            return stream.subspan(offset, length + 6);
    }
    return stream.subspan(offset, length);
}

void ShapePropertyTable::inheritFrom(const ShapePropertyTable& master) {
    for (uint16_t id = 0; id < kPropertyIdCount; ++id) {
        if (!(master.flags_[id] & kSet)) continue;
        if (IsBooleanSet(id)) {
            const uint16_t mine = useMasks_[id >> 6];
            const uint16_t taken = master.useMasks_[id >> 6] & ~mine;
            values_[id] = (values_[id] & ~uint32_t{taken}) | (master.values_[id] & taken);
            useMasks_[id >> 6] = mine | master.useMasks_[id >> 6];
            flags_[id] |= kSet;
            continue;
        }
        if (isExplicit(id)) continue;
        values_[id] = master.values_[id];
        complexOffsets_[id] = master.complexOffsets_[id];
        flags_[id] = static_cast<uint8_t>((master.flags_[id] & (kSet | kComplex | kBlipId)) | kDefault);
    }
}

}  // namespace kx
