// Operations on line nodes that line layout and page layout share: moving cells between nodes,
// walking to the next or previous node that holds cells, label cells, footnote nodes and positions.
#pragma once

#include <cstdint>

namespace kx {

class CharArray;
class FrameList;
class FrameNode;
class ParagraphNode;
class WpDocument;
struct CharCell;
struct ModelPosition;

enum class NodeBreak : int { None = 0, Column = 1, Page = 2 };

// A node needs layout again: its positions are no longer valid.
void MarkForLayout(ParagraphNode* node);
// The node is laid out and nothing of it changed since.
bool IsLaidOutAndClean(const ParagraphNode* node);
// Page when the node ends with a page break, Column with a column break; otherwise the kind of its
// first break cell.
NodeBreak BreakKind(const ParagraphNode* node);
ParagraphNode* NextNonEmpty(const ParagraphNode* node);
ParagraphNode* PrevNonEmpty(const ParagraphNode* node);
ParagraphNode* NextNodeToPull(const FrameNode* frame, const ParagraphNode* node, const FrameNode* nextFrame);
// The end marker of the frame's list (the node waiting for the text that goes on), or null.
ParagraphNode* EndParagraph(const FrameNode* frame);
// The cells after index + count move down by count; nothing for an index at or beyond the count.
void RemoveRange(CharArray& cells, int32_t index, int32_t count);
// Moves the first `count` cells of source to the end of target and marks both for layout; target,
// or null when count < 1, count exceeds the source's cells or an argument is missing.
ParagraphNode* TakeCells(ParagraphNode* source, int32_t count, ParagraphNode* target);
// Removes count cells from index on, continuing into the following nodes in flow; true when all
// were removed.
bool RemoveCells(ParagraphNode* node, int32_t index, int32_t count, CharArray& out);
const CharCell* NextCell(ModelPosition& position, bool advance);
const CharCell* PrevCell(ModelPosition& position, bool advance);
bool SameTable(const FrameNode* a, const FrameNode* b);
void OffsetAll(FrameList& list, int32_t dx, int32_t dy);
ParagraphNode* FindByFootnoteNumber(const FrameNode* frame, int32_t number);
// The note whose text `node` begins shows `number` from now on; its id stays.
void RenumberNoteNodes(int32_t number, ParagraphNode* node);
void RaiseForFloatingTables(const WpDocument* document, const FrameNode* frame, ParagraphNode* first,
                            ParagraphNode* last, int32_t base, int32_t& height);
int32_t LeadingLabelCount(const ParagraphNode* node);
uint8_t LabelFlags(const CharCell& cell);
void RemoveLabelCells(FrameNode* frame);
bool HasSpecialCells(const ParagraphNode* node);
bool NoteCellIsSuperscript(const WpDocument* document, const CharCell& cell);
// The body frame whose flow holds the frame, following anchors upward (a cell goes to its table),
// with the anchoring node and cell index; null for a body frame itself, or when the chain breaks or
// runs deeper than the model's nesting limit.
FrameNode* FindFlowParentBody(const FrameNode* frame, ParagraphNode** node, int32_t* index);

}  // namespace kx
