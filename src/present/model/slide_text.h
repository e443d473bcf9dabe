// The text of a slide shape: paragraphs of character cells, each cell naming a run format of the
// deck's run-format table, with spacing, alignment, indents, an optional bullet or automatic
// number, and the hyperlink ranges of the runs. The text layout breaks a paragraph into laid-out
// lines, which are records of the same class.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/surrogate_pair.h"
#include "base/wstring.h"
#include "present/model/ppt_text_format.h"

namespace kx {

// The characters the layout treats specially.
enum : char16_t {
    kCharTab = 9,
    kCharLineFeed = 10,
    kCharLineBreak = 11,
    kCharReturn = 13,
    kCharSpace = 32,
    kCharHyphen = 45,
    kCharNoBreakSpace = 160,
};

struct SlideCharCell {
    uint32_t format = 0;  // index into the deck's run-format table
    char16_t ch = 0;
    uint16_t direction = 0;  // equal neighbours form one direction range when emitted
    uint8_t flag = 0;
    int16_t line = 0;     // set by the layout
    int32_t advance = 0;  // measured width, twips
};

// Whether cell i holds the low unit of a surrogate pair: the pair is one character, measured and
// drawn on its high cell, and this cell has no width of its own.
template <class Cells>
bool IsPairTail(const Cells& cells, size_t i) {
    return i > 0 && i < cells.size() && IsLowSurrogate(cells[i].ch) && IsHighSurrogate(cells[i - 1].ch);
}

struct SlideHyperlinkRange {
    WString target;
    int32_t start = 0;  // cell index of the run that carries the link
    uint32_t value = 0;
};

// The bullet character of a paragraph.
struct SlideBullet : HeapObject {
    uint32_t kind = 4095;
    char16_t ch = 0x2022;
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t useTextColor = 0;
    int32_t size = 100;  // percent of the text size
    uint32_t word = 0;
    WString font = WString::FromCStr("Wingdings");
    int32_t fontWord = 12;
};

// Numbering styles of FormatAutoNumber.
enum class AutoNumberStyle : int32_t {
    None = 4095,
    ArabicPeriod = 1,
    ArabicParen = 2,
    RomanUpperPeriod = 3,
    AlphaUpperPeriod = 4,
    AlphaLowerParen = 5,
    AlphaLowerPeriod = 6,
    RomanLowerPeriod = 7,
    Circled = 8,
    CjkPeriod = 9,
    CjkPeriod2 = 10,
    CjkPeriod3 = 11,
};

struct SlideAutoNumber : HeapObject {
    AutoNumberStyle style = AutoNumberStyle::None;
    uint8_t red = 0, green = 0, blue = 0;
    int32_t size = 100;  // percent of the text size
    int32_t number = 1;
    WString text;
    uint8_t useTextColor = 0;  // take the colour of the paragraph's first run

    void Set(AutoNumberStyle numberStyle, uint8_t r, uint8_t g, uint8_t b, int32_t sizePercent, int32_t value,
             bool rightToLeft);
};

// The number as text, always followed by one space.
WString FormatAutoNumber(AutoNumberStyle style, int32_t number, bool rightToLeft);

// Paragraph alignments.
enum : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2, kAlignJustify = 3, kAlignDistribute = 4 };

// Where a laid-out line lies in its paragraph.
enum class LinePosition : int32_t { Only = 0, First = 1, Middle = 2, Last = 3 };

class SlideParagraph : public HeapObject {
  public:
    explicit SlideParagraph(size_t cellCount = 0) { cells.reserve(cellCount); }

    // Copies everything but the cells, the hyperlink ranges and the continuation flag.
    static void CopyFormat(const SlideParagraph& source, SlideParagraph& target);
    // Appends the ranges of the source that start in first..first + count, rebased on first.
    static void CopyHyperlinkRanges(const SlideParagraph& source, SlideParagraph& target, int32_t first,
                                    int32_t count);
    // The target of the range that starts exactly at the cell; empty when none.
    WString HyperlinkAt(int32_t cell) const;
    void AddHyperlinkRange(const WString& target, int32_t start, uint32_t value) {
        links.push_back({target, start, value});
    }

    bool HasBulletOrNumber() const { return bullet || autoNumber; }

    Vector<SlideCharCell> cells;
    // Percentages (of the line's largest size) until the layout makes them points.
    int32_t lineSpacing = 29;
    int32_t spaceAfter = 0;
    int32_t spaceBefore = 14;
    int32_t firstIndent = 0;  // twips: where the first line, or its bullet, starts
    int32_t leftMargin = 0;   // twips: where later lines, and the text after a bullet, start
    int32_t alignment = kAlignCentre;
    std::unique_ptr<SlideBullet> bullet;
    std::unique_ptr<SlideAutoNumber> autoNumber;
    int32_t defaultTabSize = 576;
    uint8_t lineSpacingAbsolute = 0, spaceBeforeAbsolute = 0, spaceAfterAbsolute = 0;
    LinePosition position = LinePosition::Only;
    int16_t rightToLeft = 0;
    int16_t rotation = 0;  // added to the rotation of the emitted text boxes
    int32_t textWidth = 0;
    uint8_t continues = 0;  // a laid-out line that does not end its paragraph
    Vector<SlideHyperlinkRange> links;
    // Line-break rules: whether a Latin word may be broken anywhere, and whether East Asian text
    // may be broken before any character (allowed when either East Asian flag is set).
    uint8_t latinBreak = 0, eastAsianBreakAll = 1, eastAsianBreakAny = 0;

    bool BreaksLatinWords() const { return latinBreak != 0; }
    bool BreaksEastAsianText() const { return eastAsianBreakAll != 0 || eastAsianBreakAny != 0; }
};

// An owning list of paragraphs or laid-out lines.
using SlideLineList = Vector<std::unique_ptr<SlideParagraph>>;

// A run format of the deck's table.
struct SlideRunFormat {
    SlideRunFormat() = default;
    SlideRunFormat(const PptCharFormat& format, const WString& face);

    uint32_t fontIndex = 0;  // into the deck's font list
    WString face;
    int32_t size = 18;  // points
    uint8_t italic = 0, underline = 0, bold = 0, cfBit8 = 0, shadow = 0, emboss = 0, extraFlag = 0;
    uint8_t superscript = 0, subscript = 0;
    uint8_t red = 0, green = 0, blue = 0;
    int32_t lastWord = -1;  // passed on to the character format
    uint32_t kumi = 0;
    int32_t shadowColor = -1;  // worked out by the text converter

    uint32_t ColorWord() const { return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16; }
    bool SameAs(const SlideRunFormat& other) const;
};

// The deck's run formats: equal formats are stored once.
class SlideRunFormatTable {
  public:
    uint32_t Intern(const SlideRunFormat& format);
    const SlideRunFormat* At(uint32_t index) const {
        return index < formats_.size() ? &formats_[index] : nullptr;
    }
    SlideRunFormat* At(uint32_t index) { return index < formats_.size() ? &formats_[index] : nullptr; }
    size_t Count() const { return formats_.size(); }
    void Clear() { formats_.clear(); }

  private:
    Vector<SlideRunFormat> formats_;
};

}  // namespace kx
