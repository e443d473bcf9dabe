// The count of a list's levels and the label text of a list paragraph. A label is the level's whole
// template with each placeholder replaced by the count of the level that the placeholder names, in
// that level's number style, then the level's follow character.
#pragma once

#include <array>
#include <cstdint>

#include "base/allocator.h"
#include "doc/file/lists.h"
#include "wordproc/model/list_number.h"

namespace kx {

struct ListLevelCount {
    int32_t current = 1;
    bool started = false;
    int32_t documentListId = 0;  // the document's list definition, once made
};
using ListLevelCounts = std::array<ListLevelCount, kListLevels>;

inline constexpr uint8_t kNfcBullet = 23;

// The level a paragraph of level `ilvl` counts on: 0 for a simple list or a level the list lacks.
uint8_t CountedLevel(const ListDef& list, uint8_t ilvl);
// Counts one paragraph on its level: a level starts at iStartAt, the levels above it start if they
// have not, and the levels below it start again next time.
void CountListLevel(const ListDef& list, ListLevelCounts& counts, uint8_t ilvl);
Vector<char16_t> ListLabelUnits(const ListDef& list, const ListLevelCounts& counts, uint8_t ilvl);
// Every numbered level back to its first number (a new section).
void RestartListCounts(const ListDef& list, ListLevelCounts& counts);
NumberStyle NumberStyleOfNfc(uint8_t nfc);
// A bullet in a symbol font's private area (0xF0xx) is its low byte.
char16_t BulletUnit(char16_t unit);

}  // namespace kx
