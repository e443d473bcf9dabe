// Measuring a node's cells: the vertical-text rules, the height of one cell and the largest ascent or
// descent of a node's text. The passes that fill the state's arrays are LineLayoutState's
// measureCells, remeasureHeights and summarizeLine.
#pragma once

#include <cstdint>

namespace kx {

class ParagraphNode;
class WpDocument;

char16_t VerticalPunctuation(char16_t c, char16_t previous);
bool IsUprightInVertical(char16_t c, uint8_t flags);
bool IsRotatedInVertical(char16_t c, uint8_t flags, int count);
// The advance of a symbol cell measured in half-width: half the size, the whole size for U+C778.
int32_t GlyphAdvanceForCharacter(char16_t c, int32_t size);
int32_t CellHeight(const WpDocument* document, const ParagraphNode* node, int32_t index);
enum class FontMetric : uint8_t { Descent, Ascent };
// The ascent or descent (twips) of the largest font of the node's text.
int32_t MaxAscentOrDescent(const WpDocument* document, const ParagraphNode* node, FontMetric metric);

}  // namespace kx
