// Thai and Vietnamese for text drawing and for the line layout of other subsystems: Thai
// character classes and mark stacking, descender-less consonant forms, Vietnamese composition of
// base letters and combining marks, and per-character measuring that applies all of them (and the
// Arabic contextual forms).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/allocator.h"

namespace kx {

class TextStyleState;

enum class ThaiClass : uint8_t {
    Control = 0,
    UpperMark = 1,  // tone marks and the other marks above the tone level
    AboveBase = 2,
    Base = 3,
    BelowBase = 4,
    DescenderConsonant = 5,
};

ThaiClass ThaiCharClass(char32_t ch);
bool IsThaiMark(char32_t ch);
// Thai for the shaping functions: the Thai block and the two descender-less consonant forms.
bool IsThaiChar(char32_t ch);
// Whether `second` stacks on `first`.
bool ThaiCanCombine(char32_t first, char32_t second);
// The descender-less form of a consonant before a below-base vowel, or 0.
char32_t ThaiPuaVariant(char32_t mark, char32_t consonant);
// Replaces descender consonants before below-base vowels by their descender-less forms, when the
// fonts have both forms. Returns whether anything changed.
bool ThaiPuaSubstitute(std::span<char16_t> text);

struct MarkOffset {
    int32_t dx = 0;
    int32_t dy = 0;
};
// Where unit i is drawn relative to its pen position: a below-base vowel under a descender
// consonant goes down by a sixth of the line height.
MarkOffset ThaiMarkOffset(TextStyleState& style, std::u16string_view text, size_t i);

int16_t ThaiCharAdvance(TextStyleState& style, char32_t previous, char32_t ch, int16_t advance);
int16_t ShapedCharWidth(TextStyleState* style, char32_t previous, char32_t ch, int16_t advance = 0);

struct ShapingContext {
    char32_t previous = 0;
    char32_t beforePrevious = 0;
    char32_t next = 0;
    char32_t afterNext = 0;
};
// Measures `ch` in context, replacing an Arabic letter by its contextual form in place. Returns
// false (advance 0) for the characters that the caller lays out itself: TAB, VT, CR and U+00A0.
bool ShapedCharAdvance(TextStyleState& style, int32_t& advance, char32_t& ch, const ShapingContext& context);

// The precomposed Vietnamese letter of a base and a combining mark, or 0.
char32_t ComposeVietnameseLetter(char32_t base, char32_t mark);
// Composes in place; returns the new length. `attributes`, when given, is compacted along, a
// composed letter taking its mark's attribute; `sources`, when given, receives for each character
// left the index its first unit stood at.
size_t ComposeVietnameseInString(std::span<char16_t> text, std::span<uint8_t> attributes = {},
                                 Vector<uint32_t>* sources = nullptr);

// One text run of a paragraph as the paragraph passes below change it in place: its characters
// and, when it keeps one per character, their attribute bytes.
struct ShapingRun {
    Vector<char16_t>* text = nullptr;
    Vector<uint8_t>* attributes = nullptr;  // null when the run has none per character
    // When given, receives for each character of a run that changed the index it stood at, so that
    // the caller can keep what else it holds per character in step.
    Vector<uint32_t>* sources = nullptr;
};
// Composes base letters and combining marks in every run that holds a mark, shortening the run
// and its attributes along. Returns whether any run changed.
bool ComposeCombiningMarks(std::span<const ShapingRun> runs);
// The descender-less consonant forms in every run, when the fonts have them.
bool ThaiPuaSubstitute(std::span<const ShapingRun> runs);

int16_t MeasureThaiText(TextStyleState& style, std::u16string_view text, size_t n);
int32_t MeasureShapedText(TextStyleState* style, std::u16string_view text, size_t n);

// How a laid-out line is stretched or squeezed to its target width.
struct LineJustification {
    int32_t difference = 0;
    int32_t extraPerChar = 0;
    int32_t charRemainder = 0;
    int32_t spaces = 0;
    int32_t extraPerSpace = 0;
    int32_t spaceRemainder = 0;
};
struct LineJustificationInput {
    int32_t targetWidth;  // pixels
    int32_t measuredWidth;
    int32_t characters;
    int32_t spaces;  // counted as the layout counts them
};
LineJustification ComputeLineJustification(const LineJustificationInput& line);

}  // namespace kx
