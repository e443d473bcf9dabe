// Measuring cells of every kind: text through the character measurer, page-number fields by the text
// they show, in-line objects by their frame's extent and note numbers by their generated text.
#pragma once

#include <cstdint>

#include "base/wstring.h"

namespace kx {

class CharArray;
class CharMeasurer;
class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;
struct CharCell;
struct TextAttr;

// Field styles of a page-number cell.
struct PageNumberStyle {
    static constexpr int kLowerRoman = 133;
    static constexpr int kUpperRoman = 134;
    static constexpr int kPageCount = 136;
};

int32_t MeasureCell(WpDocument* document, const FrameNode* frame, const CharCell& cell, bool vertical,
                    const CharArray* cells, int32_t index, const CharMeasurer* measurer = nullptr);
int32_t MeasureCellAt(WpDocument* document, const ParagraphNode* paragraph, int32_t index);
int32_t MeasureFieldCell(const WpDocument* document, const FrameNode* frame, const TextAttr& attr,
                         const CharCell& cell);
// The text of a page-number field for the page in the given style.
void FieldCellText(const WpDocument* document, int32_t page, int style, WString& out);
int32_t MeasureTextWidth(const WpDocument* document, const char* text, uint16_t face, int32_t size,
                         uint16_t style, uint16_t widthWord, bool fixed);
int32_t MeasureUnitText(const WpDocument* document, const char16_t* units, int32_t count, uint16_t face,
                        int32_t size, uint16_t style, uint16_t widthWord);
// The width of one cell of a node as the line sees it: an in-line object across the line direction
// of the node's frame, a floating anchor 0.
int32_t CellWidthInNode(WpDocument* document, const ParagraphNode* node, int32_t index,
                        const CharMeasurer* measurer = nullptr);

}  // namespace kx
