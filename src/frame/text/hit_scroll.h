// Bringing the search's current hit into view. Where the page is larger than the screen the
// scroll origin moves so that the hit stands in the middle of the screen, or the page's far edge
// meets the screen's when the hit lies near it; a page that fits is shown from its start.
#pragma once

namespace kx {

class ViewerDocument;

// Outside the reflow view: both axes, from the first character marked as the current hit in the
// search's text box or text string. Grid documents show their hits by their grid position.
void ScrollToMarkedText(ViewerDocument& doc);
// In the reflow view: the vertical position alone, estimated from the hit's place in its box's
// text.
void ScrollToSearchHit(ViewerDocument& doc);

}  // namespace kx
