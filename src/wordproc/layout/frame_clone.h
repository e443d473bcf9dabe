// Deep copies of frames and paragraph lists for a new page: a copy for a page takes a new id, and
// the fields and floating frames named in its text are copied with it.
#pragma once

#include <memory>

namespace kx {

class CharArray;
class FrameList;
class FrameNode;
class ParagraphList;
class WpDocument;

// The copying context of a page: the frame list that takes the copies of anchored frames (the
// document's floating frames when null), and whether copies keep the ids and table ids they had.
struct FrameCloneContext {
    FrameList* anchoredFrames = nullptr;
    bool keepIds = false;
};

// The frame, its shape and its content by kind.
FrameNode* CloneFrame(const FrameNode& frame);
// As CloneFrame, with a new id, copied fields and anchored frames (null context: the document's
// floating frames). Null when the frame cannot be copied.
FrameNode* CloneFrameForPage(WpDocument* document, const FrameNode& frame, const FrameCloneContext* context);
// A copy of every node with its cells.
std::unique_ptr<ParagraphList> CloneParagraphList(const ParagraphList& list);
// The frames that anchor cells name move from the floating list to `target`. True when one moved.
bool CollectAnchoredFrames(WpDocument* document, const CharArray& anchors, FrameList& target);

}  // namespace kx
