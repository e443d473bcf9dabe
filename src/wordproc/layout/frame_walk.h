// Walks over the frames of a document in document order.
#pragma once

namespace kx {

class FrameNode;

// NextFrameInDocument is declared with the services that line layout calls.

// The next free-floating frame (not anchored to text, not positioned by an anchor) on the page, else
// on the following pages.
FrameNode* NextFloatingFrameOnPages(const FrameNode* frame);

}  // namespace kx
