// Paragraph geometry for layout and the page output: the space below a line, the bottom of a
// paragraph, the height of a frame's text and a paragraph's rectangle.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;

// The documents that the document manager loads step by step into growing shapes: their shapes
// grow a step at a time, and a paragraph's bottom leaves out its space after.
bool StepwiseGrowth(const WpDocument* document);

int32_t ParagraphSpaceAfter(const WpDocument* document, const ParagraphNode* paragraph,
                            bool withoutSpaceAfter, int mode);
int32_t BottomOfPrevious(const ParagraphNode* paragraph);
int32_t ParagraphBottom(const FrameNode* frame, const ParagraphNode* paragraph);
int32_t FrameTextHeight(const WpDocument* document, const FrameNode* frame);
bool ParagraphBounds(const WpDocument* document, const FrameNode* frame, const ParagraphNode* paragraph,
                     Rect& out);

}  // namespace kx
