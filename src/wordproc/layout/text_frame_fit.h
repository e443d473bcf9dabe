// The follow-ups of a pass over the text of a shape or a table cell: a shape that grows with its
// text grows or is fitted to it, and text with a vertical alignment is moved to its place.
#pragma once

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

// How far a growing shape's bottom moves per pass in stepwise mode.
inline constexpr int kStepwiseGrowth = 4000;

// Grows a shape whose text overflows: by kStepwiseGrowth in stepwise mode, else to the page edge
// once. True when it grew.
bool AutoGrowFrame(WpDocument* document, WpPage* page, FrameNode* frame);
// Brings a grown shape's edge to the end of its text.
void FitFrameToText(WpDocument* document, WpPage* page, FrameNode* frame);
// Moves the text of an aligned frame back to its top and lays out its parked paragraphs again;
// answers the paragraph where that stopped (null when it placed them all).
ParagraphNode* TopAlignAndRetry(WpDocument* document, FrameNode* frame);
// Moves the frame's text to its vertical alignment, with its anchored frames when asked.
void AlignFrameTextVertically(WpDocument* document, FrameNode* frame, bool moveAnchored);
// Moves the frame's text so that its first line starts at the text area's top.
void MoveTextToFrameTop(WpDocument* document, FrameNode* frame, bool moveAnchored);

}  // namespace kx
