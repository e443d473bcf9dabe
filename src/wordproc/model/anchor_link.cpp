/*
 * Threads each frame's link on a doubly linked list headed in its paragraph, so that either side
 * can go first and leave no stale pointer behind.
 */
#include "wordproc/model/anchor_link.h"

#include "wordproc/model/paragraph_node.h"

namespace kx {

AnchorLink& AnchorLink::operator=(ParagraphNode* paragraph) {
    // Cleared even when the target stays the same, so assigning null to a lost link makes it
    // plainly unanchored.
    lost_ = false;
    if (paragraph == target_) return *this;
    if (target_) {
        AnchoredBy& old = target_->anchoredBy;
        if (prev_)
            prev_->next_ = next_;
        else
            old.first_ = next_;
        if (next_) next_->prev_ = prev_;
        next_ = prev_ = nullptr;
    }
    target_ = paragraph;
    if (paragraph) {
        AnchoredBy& links = paragraph->anchoredBy;
        next_ = links.first_;
        if (next_) next_->prev_ = this;
        links.first_ = this;
    }
    return *this;
}

AnchoredBy::~AnchoredBy() {
    while (AnchorLink* link = first_) {
        first_ = link->next_;
        link->target_ = nullptr;
        link->lost_ = true;
        link->next_ = link->prev_ = nullptr;
    }
}

}  // namespace kx
