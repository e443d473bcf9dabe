// Headers and footers fitted to their text: a frame whose text overflows grows (up to half the page
// less 720 twips), one with room to spare shrinks, and the footnote areas and anchored frames of a
// footer follow its top.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class WpDocument;

// Lays the frame's text out with room for half a page and answers the bottom its text reaches.
int32_t MeasureHeaderFooter(WpDocument* document, FrameNode* frame);
// FrameContentBottom less the frame's height after measuring; negative when there is room to spare.
int32_t HeaderFooterSlack(WpDocument* document, FrameNode* frame);
int32_t HeaderFooterNeededHeight(WpDocument* document, FrameNode* frame);
void ShrinkHeaderFooter(WpDocument* document, FrameNode* frame);
void GrowHeaderFooter(WpDocument* document, FrameNode* frame);
// A header taller than its text whose bottom lies below `bodyTop` comes up to its text, but no
// higher than `bodyTop`: the body then starts under the text rather than under the estimate.
void ShrinkHeaderToText(WpDocument* document, FrameNode* frame, int32_t bodyTop);
// A footer taller than its text whose top lies above `bodyBottom` comes down to its text, but no
// lower than `bodyBottom`: the body then ends above the text rather than above the estimate.
void ShrinkFooterToText(WpDocument* document, FrameNode* frame, int32_t bodyBottom);
// The bottom of the frame's laid-out text with its bottom inset, relative to the frame's top.
int32_t FrameContentBottom(const WpDocument* document, const FrameNode& frame);

}  // namespace kx
