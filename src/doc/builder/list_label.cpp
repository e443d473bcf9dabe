/*
 * Keeps the running counts of a list's levels and builds label text from them. CountListLevel
 * advances the counts for one paragraph, and ListLabelUnits then reads them without changing them,
 * so counting has to come first. Both choose the level through CountedLevel, which keeps the index
 * inside the list's levels and the count array as long as the list has a level. RestartListCounts
 * puts numbered levels back to their unstarted state.
 */
#include "doc/builder/list_label.h"

#include <algorithm>

#include "wordproc/model/list_number.h"

namespace kx {

namespace {

constexpr size_t kMaxLabelUnits = 256;
constexpr char16_t kTab = 9, kSpace = 32;
constexpr char16_t kSymbolFontArea = 0xF000;
enum class FollowCharacter : uint8_t { Tab = 0, Space = 1 };

bool IsBullet(const Lvl& level) {
    return level.nfc == kNfcBullet;
}

// Whether the template's unit at `index` is a placeholder, one of the 1-based rgbxchNums entries.
bool IsPlaceholder(const Lvl& level, size_t index) {
    for (uint8_t at : level.rgbxchNums) {
        // Entries are used from the front, and a zero ends them.
        if (at == 0) break;
        if (static_cast<size_t>(at) == index + 1) return true;
    }
    return false;
}

}  // namespace

NumberStyle NumberStyleOfNfc(uint8_t nfc) {
    switch (nfc) {
        case 1:
            return NumberStyle::UpperRoman;
        case 2:
            return NumberStyle::LowerRoman;
        case 3:
            return NumberStyle::UpperLetter;
        case 4:
            return NumberStyle::LowerLetter;
        case 18:
            return NumberStyle::Circled;
        case 24:
        case 41:
        case 42:
        case 43:
            return NumberStyle::KoreanSyllable;
        case 25:
            return NumberStyle::KoreanConsonant;
        case kNfcBullet:
            return NumberStyle::Bullet;
        default:
            return NumberStyle::Decimal;
    }
}

char16_t BulletUnit(char16_t unit) {
    // For example, 0xF0B7 becomes 0xB7, while 0x2022 is returned unchanged.
    return (unit & 0xFF00) == kSymbolFontArea ? static_cast<char16_t>(unit & 0xFF) : unit;
}

uint8_t CountedLevel(const ListDef& list, uint8_t ilvl) {
    return list.simple() || ilvl >= list.levels.size() || ilvl >= kListLevels ? 0 : ilvl;
}

void CountListLevel(const ListDef& list, ListLevelCounts& counts, uint8_t ilvl) {
    if (list.levels.empty()) return;
    const uint8_t index = CountedLevel(list, ilvl);
    const Lvl& level = list.levels[index];
    ListLevelCount& count = counts[index];
    // An unstarted level takes its start value without adding one: with iStartAt 5 the paragraphs
    // get 5, 6, 7.
    if (!count.started && count.current == 1) {
        count.current = static_cast<int32_t>(level.iStartAt);
        count.started = true;
    } else {
        ++count.current;
    }
    // A bullet paragraph neither starts the levels above nor resets those below, so numbering
    // continues across it.
    if (IsBullet(level) || list.simple()) return;
    // If the first paragraph is on level 1 and both levels start at 1, level 0 is set to 1 here
    // and the label can read 1.1. Level 0 then counts as started, so its next paragraph gets 2.
    for (size_t l = 0; l < index; ++l)
        if (!counts[l].started) {
            counts[l].current = static_cast<int32_t>(list.levels[l].iStartAt);
            counts[l].started = true;
        }
    for (size_t l = index + 1u; l < kListLevels; ++l)
        if (counts[l].current != 0) {
            counts[l].current = 1;
            counts[l].started = false;
        }
}

void RestartListCounts(const ListDef& list, ListLevelCounts& counts) {
    // documentListId is kept, so the list goes on using the definition already made for it.
    for (size_t l = 0; l < list.levels.size() && l < kListLevels; ++l)
        if (!IsBullet(list.levels[l])) {
            counts[l].current = 1;
            counts[l].started = false;
        }
}

Vector<char16_t> ListLabelUnits(const ListDef& list, const ListLevelCounts& counts, uint8_t ilvl) {
    Vector<char16_t> units;
    if (list.levels.empty()) return units;
    const Lvl& level = list.levels[CountedLevel(list, ilvl)];
    const auto& text = level.numberText;
    if (text.empty()) return units;
    if (IsBullet(level)) {
        units.push_back(BulletUnit(text[0]));
    } else {
        // With units 0, '.', 1, ')', placeholders at 1 and 3, and decimal counts 2 and 3, the
        // label is "2.3)". A placeholder's unit is the zero-based level it names.
        for (size_t i = 0; i < text.size() && units.size() < kMaxLabelUnits; ++i) {
            if (!IsPlaceholder(level, i)) {
                units.push_back(text[i]);
                continue;
            }
            // Limiting to 0xFF before the cast stops a large unit from wrapping to a valid level:
            // 0x0101 would become 1, but now falls back to level 0.
            const uint8_t named = CountedLevel(list, static_cast<uint8_t>(std::min<char16_t>(text[i], 0xFF)));
            std::array<char16_t, kListNumberCapacity> number{};
            const size_t n = FormatListNumber(counts[named].current, number.data(),
                                              static_cast<int>(NumberStyleOfNfc(list.levels[named].nfc)));
            units.insert(units.end(), number.begin(), number.begin() + static_cast<ptrdiff_t>(n));
        }
        // The loop checks the size only before each unit, so a number of several digits can run
        // past the limit. The follow character comes after the cut and is never lost to it.
        if (units.size() > kMaxLabelUnits) units.resize(kMaxLabelUnits);
    }
    if (level.ixchFollow == static_cast<uint8_t>(FollowCharacter::Tab)) units.push_back(kTab);
    if (level.ixchFollow == static_cast<uint8_t>(FollowCharacter::Space)) units.push_back(kSpace);
    return units;
}

}  // namespace kx
