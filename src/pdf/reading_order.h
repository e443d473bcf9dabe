// The reading order of one line of a PDF page. A page shows its glyphs where they stand, and
// most producers write right-to-left text in that order, left to right on the page: a Hebrew or
// Arabic word comes to the text pass spelt backwards, and the words of a right-to-left line come
// last to first. This puts such a line back in the order it is read: the characters of a
// right-to-left stretch reversed, with each letter's marks kept after it, numbers and Latin words
// inside it left to right, and the words of a line that reads right to left taken from the right.
#pragma once

#include <cstdint>
#include <vector>

namespace kx {

struct LineGlyph {
    char32_t unit = 0;
    double left = 0, right = 0;  // the glyph's edges along the line, as the page places them
};

struct LineWord {
    std::vector<LineGlyph> glyphs;  // in the page's order, left to right
    int source = 0;                 // the caller's own index of the word
};

// Whether the character belongs to a script written right to left.
bool IsRightToLeftLetter(char32_t unit);

// Whether the line reads right to left: it holds more right-to-left letters than others.
bool ReadsRightToLeft(const std::vector<LineWord>& line);

// Reorders the words of one line, given left to right, and the glyphs of each word into the order
// they are read. A line without right-to-left letters is left as it is.
void PutInReadingOrder(std::vector<LineWord>& line);

}  // namespace kx
