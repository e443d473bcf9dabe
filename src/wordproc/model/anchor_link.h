// The link from a floating frame to the paragraph that anchors it.
//
// The frame does not own its anchor paragraph, and the paragraph may go first: layout deletes and
// merges line nodes, a reader drops what it cannot use, a copied header is thrown away. So each
// paragraph keeps the links that name it, and empties them when it is destroyed: a frame's anchor
// is either a live paragraph or null, never a dangling pointer. A frame left without an anchor
// stays in its list and is placed where it last stood; its link remembers that it lost its
// paragraph, so that it is not taken for a frame that stands on its page unanchored (its anchor
// cell may live on in the paragraph that took the cells over).
#pragma once

namespace kx {

class ParagraphNode;

class AnchorLink {
  public:
    AnchorLink() = default;
    AnchorLink(const AnchorLink&) = delete;
    // Names the same paragraph as `other`, or has lost it as `other` has.
    AnchorLink& operator=(const AnchorLink& other) {
        if (this == &other) return *this;
        *this = other.target_;
        lost_ = other.lost_;
        return *this;
    }
    AnchorLink& operator=(ParagraphNode* paragraph);
    ~AnchorLink() { *this = nullptr; }

    ParagraphNode* get() const { return target_; }
    operator ParagraphNode*() const { return target_; }
    ParagraphNode* operator->() const { return target_; }
    // Null since the paragraph it named was destroyed, and not set since.
    bool lost() const { return lost_; }

  private:
    friend class AnchoredBy;
    ParagraphNode* target_ = nullptr;
    // The other links that name the same paragraph.
    AnchorLink* next_ = nullptr;
    AnchorLink* prev_ = nullptr;
    bool lost_ = false;
};

// The links that name one paragraph; emptied when the paragraph is destroyed. Never copied: a copy
// of a paragraph anchors nothing until frames are anchored in it.
class AnchoredBy {
  public:
    AnchoredBy() = default;
    AnchoredBy(const AnchoredBy&) = delete;
    AnchoredBy& operator=(const AnchoredBy&) = delete;
    ~AnchoredBy();

    bool empty() const { return first_ == nullptr; }

  private:
    friend class AnchorLink;
    AnchorLink* first_ = nullptr;
};

}  // namespace kx
