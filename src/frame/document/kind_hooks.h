// The points at which a document kind may take part in the frame's own steps: a hyperlink the
// host's touch found, a document about to be loaded, a page prepared for the slide show, and the
// switch to the reflow view. No kind the engine reads takes part: the hooks do nothing, and the
// reflow view is allowed for every document that has one.
#pragma once

namespace kx {

class ViewerDocument;

// After a successful hyperlink lookup of the host's touch, with 1.
void OnHyperlinkFoundHook(const ViewerDocument& doc, int found);
// Before the open loads the document of that path, whose page images the kind may keep.
void RegisterPageImageCache(const ViewerDocument& doc, const char* path);
// Once the slide show's page is prepared, at its zoom.
void OnConversionPageHook(const ViewerDocument& doc);
// Asked before the reflow view is switched on; false keeps the page view.
bool AllowReflowHook(const ViewerDocument& doc);

}  // namespace kx
