/*
 * Builds the section list by taking each section's CP range from the section table, then fetching
 * its property bytes through the caller's SepxSource and applying them to that section's Sep.
 */
#include "doc/file/sections.h"

#include "base/byte_reader.h"
#include "doc/file/plc.h"
#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

constexpr size_t kSedBytes = 12;
constexpr size_t kFcSepxOffset = 2;
// A SED without properties of its own.
constexpr uint32_t kNoSepx = 0xFFFFFFFF;

}  // namespace

std::optional<Vector<Section>> ReadSections(std::span<const uint8_t> table, FcLcb pair,
                                            const SepxSource& sepx) {
    if (pair.lcb == 0) return std::nullopt;
    const auto plc = Plc::At(table, pair, kSedBytes);
    if (!plc || plc->count() == 0) return std::nullopt;
    Vector<Section> sections;
    sections.reserve(plc->count());
    for (size_t i = 0; i < plc->count(); ++i) {
        Section& section = sections.emplace_back();
        section.startCp = plc->cp(i);
        section.endCp = plc->cp(i + 1);
        ByteReader sed(plc->data(i));
        sed.skip(kFcSepxOffset);
        const uint32_t fcSepx = sed.u32();
        // The section is already in the list, so one without properties keeps its CP range and a
        // default Sep. The same happens when sepx returns nothing.
        if (fcSepx == kNoSepx) continue;
        if (const auto grpprl = sepx(fcSepx)) ApplySectionGrpprl(section.sep, *grpprl);
    }
    return sections;
}

}  // namespace kx
