// A one-line table with a floating frame over it: the table's bounds take in the frame that its first
// cell anchors, as the anchor places it.
#pragma once

#include "base/geometry.h"

namespace kx {

class FrameNode;
class WpDocument;

// A table frame no taller than a line whose first cell opens with the anchor of a wrapped frame that
// floats free of the text: `bounds` grows by that frame's rectangle as its anchor places it, and the
// answer is true. False for every other frame (the document defaults to the engine's).
bool AddFloatingTableAnchor(WpDocument* document, const FrameNode& table, Rect& bounds);

}  // namespace kx
