// List definitions: numbered and bulleted paragraphs name entry n of the document's ListTable by
// their 1-based list reference and a level by their level bits. A definition holds up to kMaxListLevels
// levels, each with its numbering style, label texts and indents, and the character attributes that
// its labels take.
//
// levelCount is what a reader stored; every operation reads at most kMaxListLevels levels whatever it
// says. A definition owns its levels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"
#include "wordproc/model/text_attr.h"

namespace kx {

inline constexpr int kMaxListLevels = 9;

struct ListLevel : HeapObject {
    ListLevel() { clear(); }
    void clear();
    void assign(const ListLevel& other) { *this = other; }
    bool equals(const ListLevel& other) const;

    int16_t indent0 = 0;
    int16_t indent1 = 0;
    uint16_t bulletChar = 0;
    uint16_t numberStyle = 0;  // a NumberStyle; 127 for a bullet
    uint8_t levelByte = 0;
    WString levelText;
    WString levelText2;
};

class ListDefinition : public HeapObject {
  public:
    // Bit of attrMask that applies the other way round.
    static constexpr uint32_t kInvertedMaskBit = 0x10;

    ListDefinition() { clear(); }
    ListDefinition(const ListDefinition&) = delete;
    ListDefinition& operator=(const ListDefinition&) = delete;

    void clear();
    void assign(const ListDefinition& other);
    bool equals(const ListDefinition& other) const;

    // The levels that levelCount names, at most kMaxListLevels.
    int usedLevels() const;
    ListLevel* level(int i) const;
    // Takes the level for i < kMaxListLevels; other indices drop it.
    void setLevel(int i, std::unique_ptr<ListLevel> level);
    // Prepares the attributes of a label: drops underline, shadow and background, puts the bullet fonts
    // into the global document's font table, then merges labelAttr by attrMask.
    void resolveFonts(TextAttr& attr, bool useFontTable) const;
    // The fonts a bullet is drawn in: the East Asian face first, the Latin one second.
    void setFirstName(const WString& name) { bulletFontEastAsian = name; }
    void setSecondName(const WString& name) { bulletFontLatin = name; }

    uint8_t header0 = 0;
    uint8_t levelCount = 0;
    uint8_t header2 = 0;  // the WordprocessingML reader stores 11 for its outline lists
    uint8_t header3 = 0;
    uint32_t attrMask = 0;  // TextAttrMask bits of labelAttr that a label takes
    TextAttr labelAttr;
    WString bulletFontEastAsian;
    WString bulletFontLatin;

  private:
    std::array<std::unique_ptr<ListLevel>, kMaxListLevels> levels_;
};

class ListTable {
  public:
    ListTable() = default;
    ListTable(const ListTable&) = delete;
    ListTable& operator=(const ListTable&) = delete;

    // 0-based; null out of range.
    ListDefinition* at(ptrdiff_t i) const;
    // Definitions present (a slot may be empty).
    size_t count() const;
    size_t size() const { return definitions_.size(); }
    void append(std::unique_ptr<ListDefinition> definition) { definitions_.push_back(std::move(definition)); }
    void clear() { definitions_.clear(); }

  private:
    Vector<std::unique_ptr<ListDefinition>> definitions_;
};

}  // namespace kx
