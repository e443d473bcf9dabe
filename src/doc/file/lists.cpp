/*
 * Reads the list definitions in two passes, then the overrides, and resolves a paragraph's ilfo
 * through both. A level's grpprls are views into the table stream's bytes, which must outlive the
 * tables; its number text is copied. Damage anywhere makes ReadLists return nothing, not a partial
 * result.
 */
#include "doc/file/lists.h"

#include <algorithm>

#include "base/byte_reader.h"

namespace kx {

namespace {

constexpr size_t kLstfBytes = 28;
constexpr size_t kLvlfBytes = 28;
constexpr size_t kLfoBytes = 16;

// The LVLF head, then the paragraph sprms before the character sprms, then the number text.
std::optional<Lvl> ReadLvl(ByteReader& in) {
    Lvl lvl;
    // The fixed head gets its own reader, so the fields left unread at its end need no skip and
    // `in` already stands at the sprms.
    ByteReader head = in.sub(kLvlfBytes);
    lvl.iStartAt = head.u32();
    lvl.nfc = head.u8();
    lvl.flags = head.u8();
    for (uint8_t& offset : lvl.rgbxchNums)
        offset = head.u8();
    lvl.ixchFollow = head.u8();
    lvl.dxaIndentSav = head.i32();
    lvl.dxaSpace = head.u32();
    const uint8_t cbGrpprlChpx = head.u8();
    const uint8_t cbGrpprlPapx = head.u8();
    // The sizes come character first, the bytes paragraph first; swapping these two reads would
    // hand each grpprl the other's bytes.
    lvl.grpprlPapx = in.bytes(cbGrpprlPapx);
    lvl.grpprlChpx = in.bytes(cbGrpprlChpx);
    const uint16_t units = in.u16();
    const auto text = in.bytes(2 * size_t{units});
    // Must come before the loop below, which indexes `text` unchecked for 2 * units bytes.
    if (head.failed() || in.failed()) return std::nullopt;
    lvl.numberText.reserve(units);
    for (size_t i = 0; i < units; ++i)
        lvl.numberText.push_back(static_cast<char16_t>(text[2 * i] | text[2 * i + 1] << 8));
    return lvl;
}

std::optional<ListDef> ReadLstf(ByteReader& in) {
    ListDef list;
    list.lsid = in.u32();
    list.tplc = in.u32();
    for (uint16_t& istd : list.rgistdPara)
        istd = in.u16();
    list.flags = in.u8();
    in.skip(1);
    if (in.failed()) return std::nullopt;
    return list;
}

bool ReadOverrides(std::span<const uint8_t> table, FcLcb pair, ListTables& tables) {
    if (pair.fc > table.size()) return false;
    ByteReader in(table.subspan(pair.fc));
    const uint32_t lfoMac = in.u32();
    if (in.failed()) return false;
    // A zero or negative count means no overrides, which is not damage.
    if (static_cast<int32_t>(lfoMac) < 1) return true;
    // Dividing avoids an overflowing product and bounds the reserve by the bytes present.
    if (lfoMac > in.remaining() / kLfoBytes) return false;
    tables.overrides.reserve(lfoMac);
    for (uint32_t i = 0; i < lfoMac; ++i) {
        ByteReader lfo = in.sub(kLfoBytes);
        const uint32_t lsid = lfo.u32();
        lfo.skip(8);
        tables.overrides.push_back({.lsid = lsid, .clfolvl = lfo.u8()});
    }
    return true;
}

}  // namespace

uint8_t Lvl::placeholderCount() const {
    return static_cast<uint8_t>(
        std::ranges::count_if(rgbxchNums, [](uint8_t offset) { return offset != 0; }));
}

const ListDef* ListTables::listForIlfo(int16_t ilfo) const {
    // An ilfo is 1-based: 1 names overrides[0], and 0 or a negative value names no list.
    if (ilfo < 1 || static_cast<size_t>(ilfo) > overrides.size()) return nullptr;
    const uint32_t lsid = overrides[static_cast<size_t>(ilfo) - 1].lsid;
    // The first list with this lsid wins if several share it.
    const auto found = std::ranges::find_if(
        lists, [&](const ListDef& list) { return list.lsid == lsid && !list.levels.empty(); });
    return found == lists.end() ? nullptr : &*found;
}

std::optional<ListTables> ReadLists(std::span<const uint8_t> table, FcLcb lists, FcLcb overrides) {
    ListTables tables;
    if (lists.lcb == 0) return tables;
    if (lists.fc > table.size()) return std::nullopt;
    // The span runs to the end of the stream's bytes, not to lcb, because the levels are read on
    // from where the LSTFs end.
    ByteReader in(table.subspan(lists.fc));
    const int16_t count = in.i16();
    if (in.failed() || count < 0 || static_cast<size_t>(count) > in.remaining() / kLstfBytes)
        return std::nullopt;
    tables.lists.reserve(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) {
        auto list = ReadLstf(in);
        if (!list) return std::nullopt;
        tables.lists.push_back(std::move(*list));
    }
    // The levels follow the whole LSTF array in list order, so every LSTF has to be read first.
    // Each LVL varies in length, and one misread would shift all that come after it.
    for (ListDef& list : tables.lists) {
        const int levels = list.simple() ? 1 : kListLevels;
        for (int level = 0; level < levels; ++level) {
            auto lvl = ReadLvl(in);
            if (!lvl) return std::nullopt;
            list.levels.push_back(std::move(*lvl));
        }
    }
    if (!ReadOverrides(table, overrides, tables)) return std::nullopt;
    return tables;
}

}  // namespace kx
