// List definitions (PlfLst: LSTFs followed by their LVLs) and list format overrides (PlfLfo).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/file/fib.h"

namespace kx {

inline constexpr int kListLevels = 9;
// ilfo 2047 marks a paragraph numbered the Word 6 way: no list of this table.
inline constexpr int16_t kIlfoWord6List = 2047;

struct Lvl {
    uint32_t iStartAt = 1;
    uint8_t nfc = 0;
    uint8_t flags = 0;  // jc in bits 0-1, fLegal, fNoRestart, fIndentSav, fConverted, fTentative
    std::array<uint8_t, kListLevels> rgbxchNums{};
    uint8_t ixchFollow = 0;
    int32_t dxaIndentSav = 400;
    uint32_t dxaSpace = 0;
    std::span<const uint8_t> grpprlChpx;
    std::span<const uint8_t> grpprlPapx;
    Vector<char16_t> numberText;
    // How many placeholders rgbxchNums names (its non-zero entries).
    uint8_t placeholderCount() const;
};

struct ListDef {
    uint32_t lsid = 0;
    uint32_t tplc = 0;
    std::array<uint16_t, kListLevels> rgistdPara{};
    uint8_t flags = 1;  // bit 0 fSimpleList
    Vector<Lvl> levels;

    bool simple() const { return (flags & 1) != 0; }
};

struct Lfo {
    uint32_t lsid = 0;
    uint8_t clfolvl = 0;
};

struct ListTables {
    Vector<ListDef> lists;
    Vector<Lfo> overrides;

    // The list that a 1-based ilfo names through its override; null when there is none.
    const ListDef* listForIlfo(int16_t ilfo) const;
};

// Nothing when the lists are damaged. No PlfLst means no lists and no overrides either.
std::optional<ListTables> ReadLists(std::span<const uint8_t> table, FcLcb lists, FcLcb overrides);

}  // namespace kx
