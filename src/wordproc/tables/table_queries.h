// Questions that line and page layout ask about the tables anchored in a line.
#pragma once

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;

// The first table anchored in the node whose content has more than one row, or null.
FrameNode* FindMultiRowTable(WpDocument* document, ParagraphNode* node);
// The table frame when a's last cell and b's first cell anchor pieces of one table, else null.
FrameNode* TableAnchorsJoin(WpDocument* document, ParagraphNode* a, ParagraphNode* b);
// A table frame when two table anchors of the node, or its last one and the next node's first,
// are pieces of one table; else null.
FrameNode* FindJoinedTableAfter(WpDocument* document, ParagraphNode* node);

}  // namespace kx
