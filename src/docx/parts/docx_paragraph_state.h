// The paragraph state that the body's builder hands the property conversions; a drawing's text box
// puts it aside while it reads paragraphs of its own.
#pragma once

#include <cstdint>

namespace kx {

class DocxParagraphProperties;
class DocxRunProperties;
struct DocxDocumentGrid;
struct DocxShading;

// What the body knows of the paragraph being converted.
struct DocxParagraphState {
    static constexpr uint16_t kNoRun = 0xFFFF;

    bool inCell = false;                       // reading a table cell
    bool firstInCell = false;                  // the first paragraph of its cell
    bool firstParagraph = false;               // no paragraph came before it
    bool endOfCell = false;                    // the last paragraph of its cell
    const DocxShading* cellShading = nullptr;  // the cell's w:shd, when known
    // What the style of the table around it gives the paragraph and its runs, or null.
    const DocxParagraphProperties* tableStyleParagraph = nullptr;
    const DocxRunProperties* tableStyleRun = nullptr;
    const char* textBoxFill = nullptr;       // the fill colour of the text box around it
    const DocxDocumentGrid* grid = nullptr;  // the current section's grid, null without one
    bool gridOverride = false;
    // The largest run so far and its attributes; attrs 0xFFFF until a run was resolved.
    int32_t largestRunSize = 0;
    uint16_t tallestAttr = kNoRun;
};

}  // namespace kx
