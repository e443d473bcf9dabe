// Display order for paragraphs that hold Hebrew or Arabic. Text is stored in logical order with a
// language per character range; the layout reverses right-to-left stretches, keeps numbers and
// Latin words inside them left to right, mirrors brackets, gives Arabic letters their contextual
// forms and lam-alef ligatures, and drops the bidirectional controls. It is driven by the
// paragraph's language ranges and direction, not by the full Unicode algorithm.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kx {

struct LanguageRange {
    uint16_t language;
    uint16_t rightToLeft;  // non-zero: the range reads right to left whatever its language
    int16_t first;         // positions over the paragraph's characters, inclusive
    int16_t last;
};

struct BidiSourceRun {
    std::u16string_view text;
    std::span<const uint8_t> attributes;  // one per character, or empty
};

struct BidiParagraph {
    std::span<const BidiSourceRun> runs;
    std::span<const LanguageRange> languages;
    bool rightToLeft = false;
};

// Receives the display-order runs; each takes the properties of its source run.
class BidiRunSink {
  public:
    virtual void AddRun(size_t sourceRun, std::u16string_view text, std::span<const uint8_t> attributes) = 0;

  protected:
    ~BidiRunSink() = default;
};

enum class BidiClass : uint8_t {
    LeftToRight = 0,
    RightToLeft = 1,
    Number = 2,
    Latin = 3,
    LeftToRightInRtl = 4
};

bool IsRightToLeftLanguage(uint16_t language);
bool IsRightToLeftAt(std::span<const LanguageRange> languages, int32_t position);
BidiClass BidiCharClass(char32_t ch, char32_t previous, char32_t next);
char32_t MirrorBracket(char32_t ch);
bool IsBidiControl(char32_t ch);

// Lays `source` out into `out`. False, with nothing written, when the paragraph holds nothing
// right to left or no text, or when its scratch cannot be had.
bool BidiLayoutParagraph(const BidiParagraph& source, BidiRunSink& out, int32_t start = 0);

// Marks the right-to-left stretches of a plain string as Arabic, for BidiReorderString.
// Returns the number of ranges written (at most out.size()).
size_t MarkRightToLeftRanges(std::u16string_view text, bool rightToLeft, std::span<LanguageRange> out);

// The display order of a plain string; `out` needs room for source.size() units. Returns the
// units written; the source itself when it needs no reordering.
size_t BidiReorderString(std::u16string_view source, bool rightToLeft, std::span<char16_t> out);

}  // namespace kx
