// What line layout asks of page layout: splitting and moving nodes between frames, closing a frame's
// overflow, the body's clearances, footnote moves and placement, wrap obstacles of a line and the
// placement of anchored frames.
//
// Page layout owns these operations and defines them with its own passes.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpCursor;
class WpDocument;
class WpPage;

// Moves the cells from index on out of the node: prepended to target when one is given, else into a
// new node inserted after it that carries the node's properties, list reference and flag bits. Marks
// both for layout and adjusts the cursor. The node that took the cells, or null when index is not
// below the count.
ParagraphNode* SplitParagraphAt(ParagraphNode* node, int32_t index, ParagraphNode* target, WpCursor* cursor);
// From node on, removes empty nodes from their lists (a first node with cells is kept), stopping at
// the next node with cells; true when one was removed.
bool RemoveEmptyParagraphs(ParagraphNode* node, WpCursor* cursor);
// Marks node and the nodes after it in the frame's list as overflow: not shown, needing layout.
void ParkOverflow(WpDocument* document, FrameNode* frame, ParagraphNode* node);
// Moves node and the nodes after it to the frame's successor in flow; false when there is none.
bool ContinueInNextFrame(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node);
// Moves node and the nodes after it from a body frame to the next page's body; parks them when
// there is no next page.
void ContinueOnNewPage(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node);
// Moves the first node of nextFrame into frame's list; false when nothing moved.
bool PullBackFromNextFrame(FrameNode* frame, FrameNode* nextFrame);
// The frame to flow into after frame when its list has no next frame, or null.
FrameNode* NextFrameInDocument(const FrameNode* frame);
// Removes the empty pages from the last page down to pageNumber; true when one was removed.
bool RemoveTrailingPages(WpDocument* document, int32_t pageNumber);
// Removes the run of empty pages directly before page `before`, down to page `after` + 1 and
// never page 1, that no section was started on; the number removed.
int32_t RemoveBlankPagesBetween(WpDocument* document, int32_t after, int32_t before);
// Removes, before each page from fromPage to toPage that a section's first paragraph heads, the
// empty pages that no section was started on; true when one was removed.
bool RemoveBlankPagesBeforeSections(WpDocument* document, int32_t fromPage, int32_t toPage);

// Footnotes.
int32_t FirstFootnoteNumberFrom(const WpDocument* document, const FrameNode* frame,
                                const ParagraphNode* node);
int32_t FirstFootnoteNumberInFrames(const WpDocument* document, const WpPage* page, const FrameNode* frame,
                                    const ParagraphNode* node);
bool MoveFootnoteForward(WpDocument* document, WpPage* page, FrameNode* frame, int32_t number);
void MoveFootnotesToNextPage(WpDocument* document, WpPage* page, int32_t number);
void ReleaseFootnotes(WpDocument* document, WpPage* page, FrameNode* frame, int32_t number);
bool PlaceLineFootnotes(WpDocument* document, FrameNode* frame, ParagraphNode* node, int32_t first,
                        int32_t last, int32_t limit);

// How far the page's header reaches into a body frame from its top, and the footnote area or footer
// from its bottom; 0 when they do not.
int32_t OverlapWithHeader(const WpPage* page, const FrameNode* frame);
int32_t OverlapWithAreaBelow(const WpPage* page, const FrameNode* frame);

// The free segments of the line band for the node: in body frames the page's wrap regions, then
// the frame's floating frames anchored up to the node; one segment equal to the band without
// obstacles. Answers the number of segments. When none is left, blockedUntil (when given) receives
// the line position, measured like the line's y, from which the obstacles that block the band no
// longer meet it, so that a blocked line can move straight past them.
int32_t FindLineObstacles(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node,
                          const Rect& band, bool hasTable, bool clearBreak, int32_t* blockedUntil = nullptr);
// The rectangle a floating frame takes by its anchor paragraph.
Rect PlaceAnchoredFrame(WpDocument* document, FrameNode* frame, ParagraphNode* node);
// Attaches the frame to the page and moves it so that its left and top become x and y.
void MoveFrameTo(WpDocument* document, WpPage* page, FrameNode* frame, int32_t x, int32_t y);

// Tables anchored in the text.
FrameNode* FindMultiRowTable(WpDocument* document, ParagraphNode* node);
FrameNode* TableAnchorsJoin(WpDocument* document, ParagraphNode* a, ParagraphNode* b);
FrameNode* FindJoinedTableAfter(WpDocument* document, ParagraphNode* node);

}  // namespace kx
