// Character attributes: the interned record that every character cell names by index.
//
// TextAttr is a plain record compared field by field. TextAttrTable is the document's pool of them
// (see RecordPool): entry 0 is the default record, records never change once added, and a cell that
// needs other attributes names another record.
#pragma once

#include <cstdint>

#include "wordproc/model/char_cell.h"
#include "wordproc/model/record_pool.h"

namespace kx {

// Bits of TextAttr::style.
struct TextStyle {
    static constexpr uint16_t kBold = 0x8000;
    static constexpr uint16_t kItalic = 0x4000;
    static constexpr uint16_t kUnderline = 0x2000;
    static constexpr uint16_t kStrike = 0x1000;
    static constexpr uint16_t kShadow = 0x0800;
    static constexpr uint16_t kMergeBit0400 = 0x0400;  // carried by the masked merge only
    static constexpr uint16_t kMergeBits0300 = 0x0300;
    static constexpr uint16_t kOutline = 0x0080;
    static constexpr uint16_t kMergeBit0040 = 0x0040;
    static constexpr uint16_t kEmboss = 0x0008;
    static constexpr uint16_t kEngrave = 0x0004;
    static constexpr uint16_t kVerticalPosition = 0x0003;  // 0 normal, 1 superscript, 2 subscript
};

// Bits of TextAttr::flags.
struct TextFlag {
    static constexpr uint16_t kSmallCaps = 0x0001;
    static constexpr uint16_t kAllCaps = 0x0002;
    static constexpr uint16_t kReaderBit2 = 0x0004;
    static constexpr uint16_t kReaderBit3 = 0x0008;
    static constexpr uint16_t kSpacingInTwips = 0x0020;
};

inline constexpr uint16_t kDefaultFontSize = 200;  // twentieths of a point
inline constexpr uint32_t kNoBackground = 0xFFFFFF;

// The size of a small capital in a run of `size`: four fifths, so that it stands about as tall as
// the lower case of the text beside it (half the size would draw it well below that).
inline uint16_t SmallCapitalSize(uint16_t size) {
    const int small = size * 4 / 5;
    return small == 0 ? kDefaultFontSize : static_cast<uint16_t>(small);
}

struct TextAttr {
    CellKind kind = CellKind::Text;
    uint8_t cellFlags = 0;
    uint16_t eastAsianFace = 0;  // font table indices
    uint16_t latinFace = 0;
    uint16_t size = kDefaultFontSize;
    // The Latin size; the reduced size of small capitals (SmallCapitalSize) in a small-capitals run.
    uint16_t smallCapsSize = kDefaultFontSize;
    uint16_t style = 0;
    uint16_t scale = 0;   // horizontal scale in percent, 0 when not given
    uint16_t scale2 = 0;  // every writer keeps it equal to scale
    // Twips after each character with TextFlag::kSpacingInTwips, else a percentage of the advance.
    int16_t spacing = 0;
    uint16_t value20 = 0;
    uint16_t value22 = 0;  // from the Word 97-2003 reader's document state
    uint32_t color = 0;
    uint32_t background = kNoBackground;
    uint8_t hasBackground = 0;
    uint16_t flags = 0;

    void setDefaults() { *this = TextAttr(); }
    void assign(const TextAttr& other) { *this = other; }
    bool equals(const TextAttr& other) const { return *this == other; }
    // Merges the fields that `mask` selects from source (a list level's character properties).
    void applyMasked(const TextAttr& source, uint32_t mask, int mode);
    uint64_t hash() const;

    // A small-capitals run shows its lower-case letters as capitals of the reduced size; its other
    // characters, capitals among them, keep the full size. Capitals win over small capitals.
    bool showsSmallCapitals() const {
        return (flags & TextFlag::kSmallCaps) && !(flags & TextFlag::kAllCaps);
    }
    // What a small-capitals run's characters other than its lower-case letters are drawn with.
    TextAttr atFullSize() const {
        TextAttr full = *this;
        full.flags &= static_cast<uint16_t>(~TextFlag::kSmallCaps);
        full.smallCapsSize = full.size;
        return full;
    }

    friend bool operator==(const TextAttr&, const TextAttr&) = default;
};

// Bits of the applyMasked mask.
struct TextAttrMask {
    static constexpr uint32_t kEastAsianFace = 0x1;
    static constexpr uint32_t kLatinFace = 0x2;
    static constexpr uint32_t kSize = 0x4;
    static constexpr uint32_t kSmallCapsSize = 0x8;
    static constexpr uint32_t kPositionOnly = 0x10;
    static constexpr uint32_t kBold = 0x20;
    static constexpr uint32_t kItalic = 0x40;
    static constexpr uint32_t kUnderline = 0x80;
    static constexpr uint32_t kStrike = 0x100;
    static constexpr uint32_t kOutline = 0x200;
    static constexpr uint32_t kBit0040 = 0x400;
    static constexpr uint32_t kShadow = 0x800;
    static constexpr uint32_t kBit0400 = 0x1000;
    static constexpr uint32_t kBits0300 = 0x2000;
    static constexpr uint32_t kVerticalPosition = 0x4000;
    static constexpr uint32_t kScale = 0x8000;
    static constexpr uint32_t kColor = 0x20000;
    static constexpr uint32_t kBackground = 0x40000;
    static constexpr uint32_t kHasBackground = 0x80000;
    static constexpr uint32_t kValue22 = 1u << 20;
    static constexpr uint32_t kValue20 = 1u << 21;
    static constexpr uint32_t kEngrave = 1u << 22;
    static constexpr uint32_t kEmboss = 1u << 23;
    static constexpr uint32_t kSpacing = 1u << 24;
};

class TextAttrTable : public RecordPool<TextAttr> {};

}  // namespace kx
