// Relayout of what a frame's change moves: the text around the anchor of a frame positioned by its
// anchor laid out again, and an empty page body refilled from the pages after it.
#pragma once

namespace kx {

class FrameNode;
class WpDocument;
class WpPage;

// Lays out again the text around the anchor of a frame positioned by its anchor. An anchor in a table
// cell has the cell's text laid out with its row fitted to it (a cell split over pages through the
// table pass); any other anchor has the span from the paragraph before it laid out, and with
// fromEdit, in a page body, from the last paragraph of the frame before it, unless that page's
// layout is still owed. The cursor in the frame's cells keeps its place. A frame that holds the
// start of that span and is itself positioned by an anchor is relaid in turn; the chain ends at
// kMaxNestingDepth frames.
void RelayoutAtAnchor(WpDocument* document, FrameNode* frame, bool fromEdit);
// From the page's first body paragraph to its last laid out again when asked; an empty page body
// first pulls the next page's first paragraph back.
void RelayoutPageFrom(WpDocument* document, WpPage* page, bool layout);

}  // namespace kx
