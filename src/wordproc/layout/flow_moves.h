// Moving text along the flow of frames: on to the next frame when a frame is full, back from the
// next frame when a frame has room, onto a new page, or parked where no frame can take it. A move
// splices the chain of nodes, so the cost of a page end does not grow with the text after it.
#pragma once

#include <cstdint>

#include "wordproc/layout/page_layout_services.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

// ContinueInNextFrame, ContinueOnNewPage, ParkOverflow, SplitParagraphAt and PullBackFromNextFrame
// are declared with the other services that line layout calls.

// The paragraph and the rest of its frame onto a page inserted directly after the page (the
// paragraph follows a hard break); the text of the page's later body frames follows behind, keeping
// its order. False when no page could be made (the text is then parked).
bool ContinueOnNewPageBefore(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* paragraph);
// The paragraph and every later paragraph of its list go in front of the frame's paragraphs. True
// when the paragraph had a list.
bool MoveParagraphsToFrame(ParagraphNode* paragraph, FrameNode* frame);

}  // namespace kx
