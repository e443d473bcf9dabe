#include "wordproc/model/frame_list.h"

#include <algorithm>
#include <unordered_map>

#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"

namespace kx {

// The frames of a list by id: the first frame inserted with an id answers it.
class FrameIdMap : public HeapObject {
  public:
    using Map = std::unordered_map<int32_t, FrameNode*, std::hash<int32_t>, std::equal_to<int32_t>,
                                   HeapAllocator<std::pair<const int32_t, FrameNode*>>>;
    Map frames;
    int32_t duplicates = 0;  // frames whose id another frame of the list answers
};

namespace {

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

FrameList::FrameList() : sentinel_(std::make_unique<FrameNode>()), ids_(std::make_unique<FrameIdMap>()) {
    sentinel_->ownerList = this;
}

FrameList::~FrameList() {
    clear();
}

FrameNode* FrameList::first() const {
    return empty() ? nullptr : sentinel_->next;
}

FrameNode* FrameList::last() const {
    return empty() ? nullptr : sentinel_->prev;
}

FrameNode* FrameList::next(const FrameNode* frame) const {
    if (!frame || frame->ownerList != this || frame->next == sentinel_.get()) return nullptr;
    return frame->next;
}

FrameNode* FrameList::prev(const FrameNode* frame) const {
    if (!frame || frame->ownerList != this || frame->prev == sentinel_.get()) return nullptr;
    return frame->prev;
}

void FrameList::indexFrame(FrameNode* frame) {
    if (!ids_->frames.emplace(frame->id(), frame).second) ++ids_->duplicates;
    if (frame->isGroup()) groups_.push_back(frame);
}

void FrameList::unindexFrame(FrameNode* frame) {
    if (frame->isGroup()) std::erase(groups_, frame);
    auto it = ids_->frames.find(frame->id());
    if (it == ids_->frames.end()) return;
    if (it->second != frame) {
        --ids_->duplicates;
        return;
    }
    ids_->frames.erase(it);
    if (ids_->duplicates == 0) return;
    // Another frame with this id takes its place: the first one in list order.
    for (FrameNode* other = first(); other; other = next(other)) {
        if (other != frame && other->id() == frame->id()) {
            ids_->frames.emplace(other->id(), other);
            --ids_->duplicates;
            return;
        }
    }
}

void FrameList::link(FrameNode* before, FrameNode* frame) {
    if (!frame || frame == sentinel_.get()) return;
    if (frame->ownerList) frame->ownerList->unlink(frame);
    frame->ownerList = this;
    frame->next = before;
    frame->prev = before->prev;
    before->prev->next = frame;
    before->prev = frame;
    ++count_;
    indexFrame(frame);
}

void FrameList::pushFront(FrameNode* frame) {
    link(sentinel_->next, frame);
}

void FrameList::insertBefore(FrameNode* a, FrameNode* b) {
    link(a && a->ownerList == this ? a : sentinel_->next, b);
}

void FrameList::insertAfter(FrameNode* a, FrameNode* b) {
    if (!a || a->ownerList != this) {
        insertOrdered(b, kAppendOrderKey);
        return;
    }
    link(a->next, b);
}

void FrameList::insertOrdered(FrameNode* frame, int32_t key) {
    if (!frame) return;
    if (key == kAppendOrderKey) {
        link(sentinel_.get(), frame);
        return;
    }
    frame->orderKey = key;
    FrameNode* before = sentinel_.get();
    for (FrameNode* f = first(); f; f = next(f)) {
        if (f != frame && f->orderKey > key) {
            before = f;
            break;
        }
    }
    link(before, frame);
}

void FrameList::insertInOrder(FrameNode* frame, const int32_t* referenceKeys, int32_t referenceCount) {
    if (!frame) return;
    if (empty() || !referenceKeys || referenceCount <= 0) {
        link(sentinel_.get(), frame);
        return;
    }
    const int32_t* begin = referenceKeys;
    const int32_t* end = referenceKeys + referenceCount;
    const int32_t* own = std::find(begin, end, frame->sourceKey);
    const bool known = own != end;
    const int32_t* previous = known && own != begin ? own - 1 : nullptr;
    const int32_t* following = known && own + 1 != end ? own + 1 : nullptr;
    auto carrying = [&](int32_t key) -> FrameNode* {
        for (FrameNode* f = first(); f; f = next(f))
            if (f->sourceKey == key) return f;
        return nullptr;
    };
    for (FrameNode* f = first(); f; f = next(f)) {
        if (previous && f->sourceKey == *previous) return link(f->next, frame);
        if (following && f->sourceKey == *following) return link(f, frame);
    }
    if (known) {
        for (const int32_t* key = begin; key != own; ++key)
            if (FrameNode* f = carrying(*key)) return link(f->next, frame);
    }
    for (const int32_t* key = known ? own : begin; key != end; ++key)
        if (FrameNode* f = carrying(*key)) return link(f, frame);
    link(sentinel_.get(), frame);
}

void FrameList::appendAll(FrameList& other) {
    if (&other == this) return;
    while (FrameNode* frame = other.first())
        link(sentinel_.get(), frame);
}

void FrameList::unlink(FrameNode* frame) {
    if (!frame || frame->ownerList != this || frame == sentinel_.get()) return;
    unindexFrame(frame);
    frame->prev->next = frame->next;
    frame->next->prev = frame->prev;
    frame->next = frame->prev = frame;
    frame->ownerList = nullptr;
    --count_;
}

void FrameList::removeAndDelete(FrameNode* frame) {
    if (!frame || frame->ownerList != this || frame == sentinel_.get()) return;
    unlink(frame);
    delete frame;
}

void FrameList::clear() {
    while (FrameNode* frame = first())
        removeAndDelete(frame);
}

FrameNode* FrameList::findById(int32_t id) const {
    return findById(id, 0);
}

FrameNode* FrameList::findById(int32_t id, int depth) const {
    auto it = ids_->frames.find(id);
    if (it != ids_->frames.end()) return it->second;
    if (depth >= kMaxNestingDepth) return nullptr;
    for (const FrameNode* group : groups_) {
        const FrameList* members = group->members();
        if (!members || members == this) continue;
        if (FrameNode* found = members->findById(id, depth + 1)) return found;
    }
    return nullptr;
}

Rect FrameList::boundingRect(int mode) const {
    Rect bounds = kEmptyRect;
    bool any = false;
    for (const FrameNode* f = first(); f; f = next(f)) {
        const Rect r = f->boundingRect(static_cast<BoundsMode>(mode), false);
        bounds = any ? Union(bounds, r) : r;
        any = true;
    }
    return bounds;
}

void FrameList::setPage(WpPage* page, int parts) {
    sentinel_->page = page;
    for (FrameNode* f = first(); f; f = next(f))
        f->setPage(page, parts);
}

WpPage* FrameList::page() const {
    return sentinel_->page;
}

}  // namespace kx
