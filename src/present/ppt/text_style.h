// The formatting layers of binary-deck text: the master text styles of a main master (one style
// set per text type, five indentation levels each, and the PowerPoint 2000 numbering levels), the
// readers of the paragraph and character exceptions that masters and text runs share, and the
// resolution of one paragraph's or run's format through its own exception and its master's style.
//
// Exceptions are read in the MS-PPT field order, tab stops included, so that one exception never
// shifts the fields of the next. Indentation levels are held to the five a master style has.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/byte_reader.h"
#include "present/model/ppt_text_format.h"
#include "present/model/slide_model.h"
#include "present/ppt/slide_entry.h"

namespace kx {

// TextPFException mask bits (MS-PPT PFMasks).
enum class ParaBit : uint32_t {
    HasBullet = 0,
    BulletHasFont = 1,
    BulletHasColor = 2,
    BulletHasSize = 3,
    BulletFont = 4,
    BulletColor = 5,
    BulletSize = 6,
    BulletChar = 7,
    LeftMargin = 8,
    Indent = 10,
    Alignment = 11,
    LineSpacing = 12,
    SpaceBefore = 13,
    SpaceAfter = 14,
    DefaultTabSize = 15,
    FontAlign = 16,
    WrapCharacters = 17,
    WrapWords = 18,
    Overflow = 19,
    TabStops = 20,
    TextDirection = 21,
};

// TextCFException mask bits (MS-PPT CFMasks).
enum class CharBit : uint32_t {
    Bold = 0,
    Italic = 1,
    Underline = 2,
    Shadow = 4,
    Kumi = 7,
    Bit8 = 8,
    Emboss = 9,
    Font = 16,
    Size = 17,
    Color = 18,
    Position = 19,
    Pp10Extension = 20,
    EastAsianFont = 21,
    AnsiFont = 22,
    SymbolFont = 23,
    NewEastAsianFont = 24,
    ComplexScriptFont = 25,
    Pp11Extension = 26,
};

constexpr uint32_t Bit(ParaBit bit) {
    return 1u << static_cast<uint32_t>(bit);
}
constexpr uint32_t Bit(CharBit bit) {
    return 1u << static_cast<uint32_t>(bit);
}

// A bullet colour word that no record gave: the bullet takes its text's colour.
inline constexpr uint32_t kFollowTextColor = 0xFF000000;

// One TextCFException over what the run had: the mask of the fields read and their values.
struct CharException {
    uint32_t mask = 0;
    PptCharFormat format = {};
    uint16_t symbolFont = 0;
};

// One TextPFException: the mask of the fields read and their values.
struct ParaException {
    uint32_t mask = 0;
    uint16_t level = 0;  // 0..4
    PptParaLevel values = {};
};

// Reads a TextPFException into `values` (the fields its mask names; the rest stay). The bullet
// colour of an exception whose bullet flags turn it off is kFollowTextColor, and its size 100 %.
// Answers the mask.
uint32_t ReadParaException(ByteReader& in, PptParaLevel& values);
// Reads a TextCFException over `exception`: a size of 0 keeps the size it had.
void ReadCharException(ByteReader& in, CharException& exception);

// One level of the PowerPoint 2000 paragraph extension.
struct Pp9Level {
    uint32_t mask = 0;  // PF9 bits 23 bullet picture, 24 scheme, 25 has auto-number
    uint16_t bulletPicture = 0xFFFF;
    uint16_t hasAutoNumber = 0;
    uint32_t scheme = 0;  // low 16 bits the MS-PPT scheme, high 16 bits the start number
    uint16_t bidi = 0;
    bool present = false;
};
enum class Pp9Bit : uint32_t { BulletPicture = 23, Scheme = 24, HasAutoNumber = 25, Extension = 26 };
constexpr uint32_t Bit(Pp9Bit bit) {
    return 1u << static_cast<uint32_t>(bit);
}
// Reads one level of a master's TextMasterStyle9Atom (the PF9 and CF9 parts, no level number),
// present when it was read whole.
void ReadPp9Level(ByteReader& in, Pp9Level& level);
// Reads one StyleTextProp9Atom entry (the PF9, CF9 and SI parts).
Pp9Level ReadStyleTextProp9Entry(ByteReader& in);

// The text styles of one main master, by text type.
struct MasterTextStyles : HeapObject {
    MasterTextStyles();
    std::array<MasterCharStyle, kPptTextTypes> chars;
    std::array<MasterParaStyle, kPptTextTypes> paras;
    std::array<std::array<Pp9Level, kMasterLevels>, kPptTextTypes> numbering{};
    bool hasNumbering = false;

    const PptCharFormat& charLevel(uint32_t type, uint16_t level) const;
    const PptParaLevel& paraLevel(uint32_t type, uint16_t level) const;
    const Pp9Level* numberingLevel(uint32_t type, uint16_t level) const;
};

// Reads the styles that `records` locate: the defaults of each text type, the Environment's
// style for type 4, then the master's own atoms; centred and partial bodies start from the body's
// style and the centred title from the title's.
void ReadMasterTextStyles(std::span<const uint8_t> stream, const MasterStyleRecords& records,
                          MasterTextStyles& styles);

// One property of a paragraph or run through its layers: `out` takes the exception's own value
// where its mask gives it, else its master's at the text type and level. The answer says whether
// the value is set: always for an own value; for an inherited one, with kNoComparison, yes; with
// the text's own type, no; with another type, where that type's master differs. Ids are the mask
// bits; a bit that names no value (the bullet colour, the tab stops) gives 0.
inline constexpr int32_t kNoComparison = -1;
struct ParaContext {
    const MasterTextStyles& styles;
    uint32_t textType;
    const ParaException& own;
};
struct CharContext {
    const MasterTextStyles& styles;
    uint32_t textType;
    const CharException& own;
    uint16_t level;
};
bool ResolveParaProperty(const ParaContext& context, ParaBit id, int32_t& out, int32_t comparisonType);
bool ResolveCharProperty(const CharContext& context, CharBit id, int32_t& out, int32_t comparisonType);

// A scheme colour or RGB word resolved against a slide's colour scheme: scheme words (the engine's
// 0x08000000 | n and the file's index byte 1..7) name an entry, and other words are 0x00BBGGRR.
// Nothing for kFollowTextColor. The one resolver of every text colour.
std::optional<SlideRgb> ResolveTextColor(uint32_t word, const std::array<RgbColor, 8>* scheme);

// The numbering styles of automatic bullets from an MS-PPT scheme.
AutoNumberStyle AutoNumberStyleOf(uint32_t scheme);

}  // namespace kx
