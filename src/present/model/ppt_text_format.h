// The character and paragraph formats of binary-deck text: one indentation level of a master's
// text style, or a run's resolved format. Colour words keep the file's four bytes (red, green,
// blue, index); a scheme colour n is 0x08000000 | n, resolved when the text is converted.
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The text types of a master's text styles.
enum class PptTextType : uint32_t {
    Title = 0,
    Body = 1,
    Notes = 2,
    Unused = 3,
    Other = 4,
    CentreBody = 5,
    CentreTitle = 6,
    HalfBody = 7,
    QuarterBody = 8,
};
inline constexpr uint32_t kPptTextTypes = 9;

inline constexpr uint32_t kSchemeColorMark = 0x08000000;
constexpr uint32_t SchemeColor(uint32_t index) {
    return kSchemeColorMark | index;
}
// A colour word read from the file: an index byte of 0 marks scheme colour 0.
constexpr uint32_t FileColorWord(uint32_t word) {
    return (word >> 24) == 0 ? kSchemeColorMark : word;
}

struct PptCharFormat {
    uint8_t bold = 0, italic = 0, underline = 0, shadow = 0, cfBit8 = 0, emboss = 0;
    uint32_t kumi = 0;
    uint32_t reserved = 0;
    uint8_t rgb[4] = {};
    uint32_t color = 0;    // colour word
    uint16_t style = 0;    // the style bits as read
    uint16_t font = 0;     // index into the deck's font list
    uint16_t size = 0;     // points
    int16_t position = 0;  // percent: above 0 superscript, below 0 subscript
    int16_t eastAsianFont = -1, ansiFont = -1;
    uint32_t lastWord = 0;
};

struct PptParaLevel {
    uint8_t hasBullet = 0;
    uint16_t bulletChar = 0x2022;
    uint16_t bulletFont = 0;
    int16_t bulletSize = 100;  // percent
    uint32_t bulletColor = 0;  // colour word
    int16_t alignment = 0;
    // Positive: percent; with any of bits 12-15 set: a negated count of master units.
    int16_t lineSpacing = 0;
    int16_t spaceBefore = 0, spaceAfter = 0;
    int16_t leftMargin = 0, indent = 0;  // master units, 576 an inch
    int16_t defaultTabSize = 576;
    uint16_t textDirection = 0;  // non-zero: right to left
    uint8_t flags[3] = {};
};

inline constexpr int kMasterLevels = 5;

struct MasterCharStyle {
    explicit MasterCharStyle(uint32_t textType = uint32_t(PptTextType::Body));
    // Every level becomes the source's: a style that starts from another's.
    void CopyFrom(const MasterCharStyle& source) { *this = source; }
    uint32_t word = 0;
    std::array<PptCharFormat, kMasterLevels> levels{};
};

struct MasterParaStyle {
    explicit MasterParaStyle(uint32_t textType = uint32_t(PptTextType::Body));
    void CopyFrom(const MasterParaStyle& source) { *this = source; }
    uint32_t word = 0;
    std::array<PptParaLevel, 9> levels{};  // levels 5 to 8 stay as constructed
};

}  // namespace kx
