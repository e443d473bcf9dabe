/*
 * Gives a newly constructed master text style its starting values: both constructors take one row
 * by text type through DefaultsOf and copy it into their levels, while fields the row lacks keep
 * their struct initialisers.
 */
#include "present/model/ppt_text_format.h"

namespace kx {
namespace {

struct TypeDefaults {
    uint32_t textColor;
    uint16_t size;
    uint8_t hasBullet;
    uint32_t bulletColor;
    int16_t spaceBefore;
};

// By text type: title, body, notes, unused, other, centre body, centre title, half and quarter body.
constexpr TypeDefaults kTypeDefaults[kPptTextTypes] = {
    {SchemeColor(3), 44, 0, SchemeColor(3), 0},  {SchemeColor(1), 32, 1, SchemeColor(0), 20},
    {SchemeColor(1), 12, 0, SchemeColor(0), 30}, {SchemeColor(1), 24, 0, SchemeColor(0), 0},
    {SchemeColor(1), 24, 0, SchemeColor(0), 0},  {SchemeColor(1), 32, 1, SchemeColor(0), 20},
    {SchemeColor(3), 44, 0, SchemeColor(3), 0},  {SchemeColor(1), 32, 1, SchemeColor(0), 20},
    {SchemeColor(1), 32, 1, SchemeColor(0), 20},
};
constexpr TypeDefaults kOtherTypeDefaults = {SchemeColor(1), 10, 0, SchemeColor(0), 0};

// Types 0 to 8 index the table; 9 and above take the fallback row, so an unknown type never reads
// past the end.
const TypeDefaults& DefaultsOf(uint32_t textType) {
    return textType < kPptTextTypes ? kTypeDefaults[textType] : kOtherTypeDefaults;
}

}  // namespace

MasterCharStyle::MasterCharStyle(uint32_t textType) {
    const TypeDefaults& d = DefaultsOf(textType);
    for (PptCharFormat& level : levels) {
        level.color = d.textColor;
        level.size = d.size;
    }
}

MasterParaStyle::MasterParaStyle(uint32_t textType) {
    const TypeDefaults& d = DefaultsOf(textType);
    // Fills five of the nine levels; the others keep no bullet and no space before.
    for (int i = 0; i < kMasterLevels; ++i) {
        levels[i].hasBullet = d.hasBullet;
        levels[i].bulletColor = d.bulletColor;
        levels[i].spaceBefore = d.spaceBefore;
    }
}

}  // namespace kx
