// The page layout driver: walks the flow of a document paragraph by paragraph, has each one placed
// into its frame by the paragraph step, and decides where a pass stops (a page limit, a stop
// paragraph once reached, a parked paragraph, the end of the flow). After a pass over body text it
// applies the keep rules and renumbers footnote references; after a pass over a text shape or a
// table cell it grows, fits and aligns the frame to its text.
//
// A pass changes only the model and keeps no state between calls. It passes a yield point at every
// paragraph, so a cancel unwinds it between two paragraphs and leaves the model as far as it was laid
// out; the follow-ups may run passes of their own.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class ParagraphNode;
class WpCursor;
class WpDocument;
class WpPage;

// How many pages a document may have before keep rules stop being applied after a pass.
inline constexpr int32_t kMaxKeepRulePages = 49;
// How often one pass lays a frame out again from its first paragraph because a floating frame moved
// onto its text; after that the pass goes on below.
inline constexpr int kMaxFrameRestarts = 8;

struct PageLayoutRequest {
    ParagraphNode* start = nullptr;
    // Arms the stop statuses once reached; null never arms them.
    ParagraphNode* stop = nullptr;
    // Passes over laid-out, clean paragraphs at the beginning.
    bool skipClean = false;
    // Ends the pass at the first paragraph on a later page; 0 for none.
    int32_t pageLimit = 0;
    // Suppresses the paragraph step's Word-layout pre-step (section starts, page-start hints).
    bool noPreStep = false;
};

// Lays out from request.start; answers the paragraph at which layout stopped, or null when the flow
// ran out (or start is null, empty of text, or in no frame of a page).
ParagraphNode* WpLayoutPage(WpDocument* document, const PageLayoutRequest& request);
// The same loop without page limit or stop paragraph, with a yield point every 1000 paragraphs and
// no re-pagination.
ParagraphNode* LayoutFlow(WpDocument* document, ParagraphNode* start);
// With layout false answers a's page and does nothing; otherwise a pass from a to b (b == a: to the
// end of the flow). Answers a's page.
WpPage* LayoutParagraphSpan(WpDocument* document, ParagraphNode* a, ParagraphNode* b, bool layout);
// A pass over the frame's text from its first paragraph, without limits.
ParagraphNode* LayoutFrameText(WpDocument* document, FrameNode* frame);
// The re-pagination step's pass: no progress step of its own, stopping past the page limit.
ParagraphNode* LayoutParagraphRun(WpDocument* document, ParagraphNode* paragraph, int32_t pageLimit);
// Every paragraph of the frame's own list laid out again in place; one that the step moves out of
// the frame is taken back to its end, parked.
void LayoutFrameParagraphs(WpDocument* document, FrameNode* frame);
// The same after whole lines laid out at the frame's width were moved into it: the lines keep their
// breaks, and a line whose step says the lines after it are unchanged shifts them
// (NextParagraphToLayout) instead of laying them out again.
void LayoutMovedFrameParagraphs(WpDocument* document, FrameNode* frame);
// The same from the first of the frame's parked paragraphs, which end its list: the paragraphs
// before them were laid out in place and stand.
void LayoutParkedFrameParagraphs(WpDocument* document, FrameNode* frame);
// After a status that said the following lines are unchanged: shifts those laid-out paragraphs by
// the change of the one before them instead of laying them out again; answers the first paragraph
// that must be laid out (null at the end of the flow).
ParagraphNode* NextParagraphToLayout(WpDocument* document, ParagraphNode* paragraph);

// From `paragraph` along the flow, deletes the empty nodes up to the next node with cells (a first
// node with cells is passed over); with pull, a node that was the last of a page body pulls the next
// frame's first paragraph back first. True when a node was deleted. (The form without `pull` that
// line layout calls pulls.)
bool RemoveEmptyParagraphs(ParagraphNode* paragraph, WpCursor* cursor, bool pull);
// Deletes one node, moving the cursor off it first.
void RemoveEmptyParagraph(ParagraphNode* paragraph, WpCursor* cursor, bool pull);

// The yield point of layout: may switch tasks, and throws a pending cancel.
void CheckLayoutCancel();

}  // namespace kx
