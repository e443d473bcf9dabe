// Searches of the laid-out frame tree: a page holds frame lists, a frame holds lines, members or a
// table whose cells hold frames, and a line's anchor cells name further frames. These find the anchor
// of a frame, tell whether a page holds a node, and gather the bookmark and anchor cells under a list
// of frames. They only read the model (except the output arrays), and follow the tree to at most
// kMaxNestingDepth levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

class CharArray;
class FrameList;
class FrameNode;
class ListDefinition;
class ParagraphNode;
class TableContent;
class WpDocument;
class WpPage;
struct ModelPosition;

// Bits of the search flags.
struct AnchorSearch {
    // A frame whose own id is the one asked for ends the search; an anchored group's members report
    // the group's anchor.
    static constexpr int kMatchFrames = 1;
    // FindAnchorPosition searches only with this bit.
    static constexpr int kSearchPage = 2;
};

// The model position of the anchor of frame `id` in the page's body frames; 0 when not found.
int FindAnchorPosition(const WpDocument* document, const WpPage* page, int32_t id, ModelPosition& out,
                       int flags);
int FindAnchorInList(const WpDocument* document, const FrameList& list, int32_t id, ModelPosition& out,
                     int flags);
int FindAnchorInTable(const WpDocument* document, const TableContent& table, int32_t id, ModelPosition& out,
                      int flags);
int FindAnchorInTextFrame(const WpDocument* document, const FrameNode& frame, int32_t id, ModelPosition& out,
                          int flags);

// 1 when the node is reachable from the page's body or margin frames.
int PageContainsNode(const WpDocument* document, const WpPage& page, const ParagraphNode* node);
int FrameListContainsNode(const WpDocument* document, const FrameList& list, const ParagraphNode* node);
int FrameContainsNode(const WpDocument* document, const FrameNode& frame, const ParagraphNode* node);
int TextFrameContainsNode(const WpDocument* document, const FrameNode& frame, const ParagraphNode* node);

// Appends copies of the bookmark cells and the anchor cells found under the frames; 1 when any was
// found.
int CollectAnchoredCells(const WpDocument* document, const FrameList& list, CharArray& bookmarks,
                         CharArray& anchors);
int CollectFrameCells(const WpDocument* document, const FrameNode& frame, CharArray& bookmarks,
                      CharArray& anchors);

// The number of label cells (bookmark cells with flags) and anchor cells that lead a node's text.
int32_t LeadingLabelAndAnchorCount(const ParagraphNode* node);
// The list definition of a node whose label text follows its leading label and anchor cells.
ListDefinition* ListDefinitionOfLabel(const WpDocument* document, const ParagraphNode& node);

// The upper-case Roman numeral of the value held to 0..3999, as 8-bit text ending in a 0 byte; the
// length, or 0 when `out` is too small (16 bytes always do).
size_t FormatRomanNumeralBytes(int32_t value, std::span<char> out);

}  // namespace kx
