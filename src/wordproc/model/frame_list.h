// FrameList: an ordered ring of frames around a sentinel, owning its frames. Pages keep their body
// frames and their header, footer and footnote frames in lists, a group keeps its members in one, and
// the document keeps the frames tied to pages and the frames that float in the text.
//
// The list indexes its frames by id, so findById costs one table lookup (plus one per group it holds,
// whose members it searches too) however long the list is. An id shared by several frames answers the
// one inserted first.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/model/frame_content.h"

namespace kx {

class FrameIdMap;
class FrameNode;
class WpPage;

class FrameList : public FrameContent {
  public:
    FrameList();
    FrameList(const FrameList&) = delete;
    FrameList& operator=(const FrameList&) = delete;
    ~FrameList() override;
    FrameContentType contentType() const override { return FrameContentType::Members; }

    FrameNode* first() const;
    FrameNode* last() const;
    FrameNode* next(const FrameNode* frame) const;
    FrameNode* prev(const FrameNode* frame) const;
    bool empty() const { return count_ == 0; }
    int32_t count() const { return count_; }

    void pushFront(FrameNode* frame);
    void insertBefore(FrameNode* a, FrameNode* b);
    void insertAfter(FrameNode* a, FrameNode* b);
    // With kAppendOrderKey the frame is appended and keeps its key; otherwise it takes the key and goes
    // after every frame whose key is not greater. A key no smaller than any in the list appends at
    // once, so frames given in z-order go in without a walk.
    void insertOrdered(FrameNode* frame, int32_t key);
    // Places the frame by a reader's reference order: the source keys of the frames in the order the
    // reader names them.
    void insertInOrder(FrameNode* frame, const int32_t* referenceKeys, int32_t referenceCount);
    void appendAll(FrameList& other);
    void unlink(FrameNode* frame);
    void removeAndDelete(FrameNode* frame);
    void clear();

    // The frame with this id in the list or in the member lists of its groups; null when none.
    FrameNode* findById(int32_t id) const;
    Rect boundingRect(int mode) const;
    // Gives the list and each frame the page (FrameNode::setPage with the parts).
    void setPage(WpPage* page, int parts);
    WpPage* page() const;

    // The group whose members the list holds; null for the lists of pages and of the document.
    FrameNode* ownerFrame = nullptr;

  private:
    friend class FrameNode;
    FrameNode* findById(int32_t id, int depth) const;
    void link(FrameNode* before, FrameNode* frame);
    void indexFrame(FrameNode* frame);
    void unindexFrame(FrameNode* frame);

    std::unique_ptr<FrameNode> sentinel_;
    int32_t count_ = 0;
    std::unique_ptr<FrameIdMap> ids_;
    Vector<FrameNode*> groups_;  // members that are groups, searched by findById
    // No frame that was ever in the list has a greater order key.
    int32_t highestKey_ = INT32_MIN;
};

}  // namespace kx
