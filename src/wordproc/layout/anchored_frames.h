// Frames anchored in the text move with it: moving a frame moves its members, cells and the frames
// anchored in its own text. Anchors are found through the document's id map and the page lists, and
// the pieces of a table split over pages are recognised by their anchors.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class PageList;
class ParagraphNode;
class WpDocument;
class WpPage;
struct ModelPosition;

// Bits of the anchor search mask.
struct AnchorSearchMask {
    static constexpr int kOnPage = 0x1FF;
    static constexpr int kTemplatePages = 0x004;
    static constexpr int kActiveIfMissing = 0x200;
    static constexpr int kTemplateList = 0x400;
    static constexpr int kActiveList = 0x800;
    static constexpr int kAllLists = 0x7FF;
};

void MoveAnchoredFrames(WpDocument* document, FrameNode* frame, int32_t dx, int32_t dy);
void MoveFrameBy(WpDocument* document, WpPage* page, FrameNode* frame, int32_t dx, int32_t dy);
// The members of a group moved with it.
void MoveGroupMembersBy(WpDocument* document, WpPage* page, FrameNode* group, int32_t dx, int32_t dy);
// A frame that follows its anchor put back at the place the anchor gives.
void ReanchorFrame(WpDocument* document, WpPage* page, FrameNode* frame);

// Records in the frame the paragraph and cell that anchor it; 1 when found.
int ResolveAnchor(WpDocument* document, FrameNode* frame);
int FindAnchorOnPageLists(WpDocument* document, int32_t id, ModelPosition& position, int mask);
int FindAnchorInPageList(WpDocument* document, const PageList& list, int32_t id, ModelPosition& position,
                         int mask);

// MoveFrameTo, TableAnchorsJoin, FindMultiRowTable and FindJoinedTableAfter are declared with the
// services that line layout calls.

}  // namespace kx
