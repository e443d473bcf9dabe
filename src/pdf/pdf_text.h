// The words of a PDF page as the page model keeps them: boxes of words that share a baseline,
// each word a line of UTF-16 text with a position per unit, in twips (15 to a point), and a
// table of the character formats the words use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/page_work_limit.h"

namespace kx {

class PdfDocument;

struct PdfTextFormat {
    std::u16string face;  // at most kFaceUnits units
    int sizeKey = 0;      // the font size in twips
    bool bold = false, italic = false;
    uint32_t color = 0;      // 0x00BBGGRR
    int widthPercent = 100;  // the horizontal scaling the word was drawn with
    static constexpr size_t kFaceUnits = 32;
    bool operator==(const PdfTextFormat&) const = default;
};

struct PdfTextLine {
    std::u16string text;             // the word's units, then one space
    std::vector<int32_t> positions;  // one per unit and one more: the word's right edge, twice
    int format = -1;
};

struct PdfTextBox {
    int32_t left = 0, top = 0, width = 0, height = 0;  // twips
    int rotation = 0;                                  // 90 for a word turned a quarter
    bool rightToLeft = false;                          // its line reads right to left
    int32_t first[4] = {0, 0, 0, 0};                   // the first word's left, top, right, bottom
    std::vector<PdfTextLine> lines;
};

struct PdfPageText {
    std::vector<PdfTextFormat> formats;
    std::vector<PdfTextBox> boxes;
};

// The page's words in the order the content stream shows them. Words whose font cannot be told
// are left out. In a font that maps its codes through a known encoding, a word printed twice over
// itself (a fake bold) is kept once and marks its box bold, and a turned word is left out.
// Cancels are raised after poppler returns. A page that runs past `maxOperators` gives the words
// read until then.
PdfPageText PdfExtractPageText(PdfDocument& document, int pageIndex,
                               uint64_t maxOperators = kMaxPageOperators);

}  // namespace kx
