// Paragraph geometry for layout and the page output: the space below a line, the bottom of a
// paragraph, the height of a frame's text and a paragraph's rectangle.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;

int32_t ParagraphSpaceAfter(const WpDocument* document, const ParagraphNode* paragraph,
                            bool withoutSpaceAfter, int mode);
int32_t BottomOfPrevious(const ParagraphNode* paragraph);
int32_t ParagraphBottom(const FrameNode* frame, const ParagraphNode* paragraph);
int32_t FrameTextHeight(const WpDocument* document, const FrameNode* frame);
bool ParagraphBounds(const WpDocument* document, const FrameNode* frame, const ParagraphNode* paragraph,
                     Rect& out);

}  // namespace kx
