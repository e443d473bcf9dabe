// The reading views: the reflow view, which lays each page's text out anew for the screen, and
// the text-only view. Each switch remembers the view to come back to and leaves the search, whose
// place and marks belong to the layout just left, reset.
#pragma once

namespace kx {

class ViewerDocument;

// Switch the reflow view and the text-only view on and off, keeping the view to return to.
void ToggleReflowView(ViewerDocument& doc);
void ToggleTextOnlyView(ViewerDocument& doc);
// The continuous layout's reflow switch: as ToggleReflowView, but entering the reflow view only
// brings a zoom above the view's largest down to it; the layout then starts from its least zoom.
void ToggleReflowMode(ViewerDocument& doc);

}  // namespace kx
