// Where a floating frame stands on its page: its horizontal and vertical anchor kinds and offsets
// combined with the geometry of its anchoring paragraph, that paragraph's frame and its page.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class ParagraphNode;

// Anchor kinds of horzAnchor and vertAnchor.
enum class AnchorKind : uint8_t {
    Page = 0,
    Margin = 1,
    ColumnOrParagraph = 2,
    CharacterOrLine = 3,
    Frame = 4
};

// The frame's rectangle on its page, grown by its distances when asked; empty without a frame, or
// when a paragraph-relative kind finds no paragraph.
Rect PlaceAnchoredFrame(ParagraphNode* anchor, FrameNode* frame, bool withDistances);
// The node from which a paragraph-relative kind measures: the first piece of the paragraph on this
// page.
ParagraphNode* FirstPieceOnPage(ParagraphNode* node);
// The room taken by left-aligned frames anchored before cell `limit`.
int32_t InlineAnchorsWidth(ParagraphNode* node, int32_t limit);
bool HasWrappedAnchor(const ParagraphNode* node);

}  // namespace kx
