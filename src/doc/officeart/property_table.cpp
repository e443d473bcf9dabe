/*
 * Copies the entries of a property record into a table in file order, answers lookups by id, and
 * converts fixed-point opacity to a byte.
 */
#include "doc/officeart/property_table.h"

#include <algorithm>

namespace kx {

namespace {

enum class FillType : uint32_t { Texture = 2, Picture = 3 };
constexpr uint32_t kFixedOne = 0x10000;
constexpr uint32_t kOpaque = 255;

}  // namespace

// Counts beyond the record's bytes are cut to the entries it holds, complex blocks to the bytes
// left after the blocks before them.
OfficeArtPropertyTable OfficeArtPropertyTable::Read(std::span<const uint8_t> body, uint16_t count) {
    OfficeArtPropertyTable table;
    FoptEntries entries(body, count);
    table.properties_.reserve(entries.size());
    // Complex blocks lie one after another behind the entries, so they must be claimed in entry
    // order.
    while (const auto entry = entries.next())
        table.properties_.push_back(
            {.id = entry->id,
             .fBid = entry->fBid,
             .fComplex = entry->fComplex,
             .op = entry->op,
             .complex = entry->fComplex ? entries.complexBytes(*entry) : std::span<const uint8_t>{}});
    return table;
}

const OfficeArtProperty* OfficeArtPropertyTable::find(uint16_t id) const {
    // The first entry wins when an id is repeated.
    const auto found = std::ranges::find(properties_, id, &OfficeArtProperty::id);
    return found == properties_.end() ? nullptr : &*found;
}

bool OfficeArtPropertyTable::hasPicture() const {
    if (find(OfficeArtPropertyId::Pib)) return true;
    const OfficeArtProperty* fill = find(OfficeArtPropertyId::FillType);
    return fill && (fill->op == static_cast<uint32_t>(FillType::Texture) ||
                    fill->op == static_cast<uint32_t>(FillType::Picture));
}

uint8_t FillOpacity255(uint32_t op) {
    // The product is taken in 64 bits because a large value times 255 overflows 32. 0x8000 gives
    // 127, 0x10000 gives 255, and larger values are capped at 255.
    return static_cast<uint8_t>(std::min<uint64_t>(uint64_t{op} * kOpaque / kFixedOne, kOpaque));
}

}  // namespace kx
