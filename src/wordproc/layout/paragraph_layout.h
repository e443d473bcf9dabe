// The paragraph step: places one paragraph node into its frame by running the line layout's steps
// over it, and when the frame is full moves the node and everything after it into the next frame of
// its flow (the next column, the next page's body, the continued part of a table cell), inserting a
// page when the flow has none. Text that finds no room anywhere is parked.
#pragma once

#include "wordproc/layout/line_status.h"

namespace kx {

class CharMeasurer;
class LineLayoutState;
class ParagraphNode;
class WpDocument;

struct ParagraphLayoutOptions {
    bool fill = true;        // handed to the line filler
    bool pull = true;        // lets a table cell's commit pull the next cell's first paragraph back
    bool noPreStep = false;  // suppresses the Word-layout pre-step
    // Every round commits the line as it stands, as the last of a node's restarts does: for a line
    // that no other frame or page would give more room.
    bool asItStands = false;
};

// The measurer the paragraph step gives line layout: null (the default) for the font engine's. It
// is not owned and must outlive the layout that uses it.
void UseCharMeasurer(const CharMeasurer* measurer);

LineStatus LayoutParagraph(WpDocument* document, ParagraphNode* paragraph,
                           const ParagraphLayoutOptions& options);
// The same step on a state of the caller's, which keeps its measurer.
LineStatus LayoutParagraph(LineLayoutState& state, WpDocument* document, ParagraphNode* paragraph,
                           const ParagraphLayoutOptions& options);

}  // namespace kx
