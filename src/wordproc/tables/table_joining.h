// Joining the pieces of a table again when its text is laid out anew, and removing a piece's
// anchor. Joining splices the rows of the piece below onto the table above and merges the parts of
// cut cells back into one cell.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class ParagraphNode;
class TableContent;
class TableRow;
class WpDocument;

namespace tables {

// Moves the rows of the next piece back under the table; the height added.
int32_t joinNextPiece(WpDocument* document, FrameNode* tableFrame, FrameNode* nextPiece);
// Joins the pieces anchored in the paragraphs from first to last while each fits in the frame's text
// area; true when any was joined.
bool joinPiecesFrom(WpDocument* document, ParagraphNode* first, ParagraphNode* last);
// The same over the paragraphs of every cell of the row and the rows after it.
bool joinPiecesInList(WpDocument* document, TableRow* row, int depth = 0);
// Merges the parts of cut cells that lie in the same piece.
void mergeSplitCells(TableContent& table, WpDocument* document);

// Removes the anchor of a table (at index, or the first anchor of the table when index < 0) from
// the paragraph, with the frame unless keep is set; cached pointers to the table move to the
// replacement (the piece above when none is given). The frame when kept, else null.
FrameNode* removeAnchor(WpDocument* document, ParagraphNode* paragraph, int32_t index, TableContent* table,
                        TableContent* replacement, bool keep);
// Removes a paragraph whose only cell anchors a table, with the table; the paragraph that followed.
ParagraphNode* removeSingleAnchorParagraph(WpDocument* document, ParagraphNode* paragraph,
                                           TableContent* replacement, bool keep);
// Removes a nested table that merging left without rows, with its paragraph when its anchor is the
// paragraph's only cell; the replacement takes the cached pointers to it.
void removeEmptiedTable(WpDocument* document, FrameNode& tableFrame, TableContent* replacement);

}  // namespace tables
}  // namespace kx
