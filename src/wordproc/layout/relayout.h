// Relayout after a change, in the least form that frame fitting needs: the text around a frame's
// anchor laid out again, and an empty page body refilled from the pages after it. The relayout pass
// proper takes these over.
#pragma once

namespace kx {

class FrameNode;
class WpDocument;
class WpPage;

// Lays out again the text from the paragraph that anchors a frame positioned by its anchor.
void RelayoutAtAnchor(WpDocument* document, FrameNode* frame, bool fromEdit);
// From the page's first body paragraph to its last laid out again when asked; an empty page body
// first pulls the next page's first paragraph back.
void RelayoutPageFrom(WpDocument* document, WpPage* page, bool layout);

}  // namespace kx
