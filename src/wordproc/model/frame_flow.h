// The order in which text flows from frame to frame: a page body continues in the next body frame
// of its page, then in the first body frame of the following pages; a footnote area in the next
// footnote area; a table cell in the part of the cell that a page split carried to the table's next
// piece. Other frames end their flow.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;

FrameNode* NextFrameInFlow(const FrameNode& frame);
FrameNode* PrevFrameInFlow(const FrameNode& frame);

// The height of a page body's text area: its rectangle less the header, footer and footnote-area
// frames of its page that overlap it.
int32_t BodyTextHeight(const FrameNode& body);

}  // namespace kx
