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

// A table that claims more entries than its record holds sets nothing; a complex block that passes
// the record's end is dropped, and so are the blocks after it.
void ShapePropertyTable::readFopt(std::span<const uint8_t> stream, const PptRecordHeader& fopt) {
    setDefaults();
    if (fopt.end() > stream.size()) return;
    FoptEntries entries(stream.subspan(fopt.bodyStart(), fopt.length), fopt.instance);
    if (!entries.complete()) return;
    while (const auto entry = entries.next()) {
        const uint16_t id = entry->id;
        const uint32_t operand = entry->op;
        if (id >= kPropertyIdCount) return;

        if (IsBooleanSet(id)) {
            const uint32_t uses = operand >> 16;
            values_[id] = (values_[id] & ~uses) | operand;
            useMasks_[id >> 6] = static_cast<uint16_t>(uses);
            flags_[id] = kSet;
            continue;
        }
        const uint8_t blipId = entry->fBid ? kBlipId : 0;
        if (!entry->fComplex) {
            values_[id] = operand;
            flags_[id] = static_cast<uint8_t>(kSet | blipId);
            continue;
        }
        flags_[id] = 0;
        if (operand == 0 || !entries.holds(*entry)) continue;
        values_[id] = operand;
        complexOffsets_[id] = static_cast<uint32_t>(fopt.bodyStart() + entry->complexOffset);
        flags_[id] = static_cast<uint8_t>(kSet | kComplex | blipId);
    }
}

bool ShapePropertyTable::isExplicit(uint16_t id) const {
    if (id >= kPropertyIdCount) return false;
    const uint16_t slot = id & 0x3F;
    if (slot < 48) return (flags_[id] & (kSet | kDefault)) == kSet;
    return (useMasks_[id >> 6] >> (15 - (id & 0xF))) & 1;
}

std::span<const uint8_t> ShapePropertyTable::seekComplex(std::span<const uint8_t> stream, uint16_t id) const {
    if (!isComplex(id)) return {};
    const uint64_t offset = complexOffsets_[id];
    const uint64_t length = values_[id];
    if (offset + length > stream.size()) return {};
    // A vertex list whose stated length left its header out still starts with that header.
    const uint64_t whole = FoptComplexLength(id, values_[id], stream.subspan(offset));
    return stream.subspan(offset, offset + whole <= stream.size() ? whole : length);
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
