#include "wordproc/model/frame_list.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"

namespace kx {

// The frames of a list by id: the first frame inserted with an id answers it. Ids are given out in
// runs, so a list's ids mostly lie close together, and then a table indexed by id - base holds them
// with one read per lookup. When the ids spread too thin for that, the map moves them into an
// open-addressed table whose keys lie apart from the frames, so that a probe reads only keys; its
// removal shifts the later entries of the probe run back, so no slot is ever a tombstone. The id
// kNoId marks a free slot; a frame carrying it is not indexed.
class FrameIdMap : public HeapObject {
  public:
    static constexpr int32_t kNoId = INT32_MIN;

    FrameNode* find(int32_t id) const {
        if (dense_) {
            const int64_t i = int64_t{id} - base_;
            return i >= 0 && i < static_cast<int64_t>(direct_.size()) ? direct_[static_cast<size_t>(i)]
                                                                      : nullptr;
        }
        if (keys_.empty() || id == kNoId) return nullptr;
        for (size_t i = home(id);; i = (i + 1) & mask_) {
            if (keys_[i] == id) return frames_[i];
            if (keys_[i] == kNoId) return nullptr;
        }
    }
    // False when the id is present already (or cannot be indexed).
    bool insert(int32_t id, FrameNode* frame) {
        if (id == kNoId) return false;
        if (dense_ && !coverDirect(id)) moveToHashTable();
        if (dense_) {
            FrameNode*& slot = direct_[static_cast<size_t>(int64_t{id} - base_)];
            if (slot) return false;
            slot = frame;
            ++used_;
            return true;
        }
        return insertHashed(id, frame);
    }
    void erase(int32_t id) {
        if (dense_) {
            const int64_t i = int64_t{id} - base_;
            if (i < 0 || i >= static_cast<int64_t>(direct_.size()) || !direct_[static_cast<size_t>(i)])
                return;
            direct_[static_cast<size_t>(i)] = nullptr;
            --used_;
            return;
        }
        eraseHashed(id);
    }

    int32_t duplicates = 0;  // frames whose id another frame of the list answers

  private:
    // The id table may span this many ids per indexed frame (plus a little) before the map turns to
    // hashing; beyond the ids it needs, it grows by half its span, so that a run of new ids extends
    // it in amortised constant time.
    static constexpr int64_t kDenseSpanPerFrame = 4;
    static constexpr int64_t kDenseSpanSlack = 64;

    // Makes the id table cover the id; false when that would make it too sparse.
    bool coverDirect(int32_t id) {
        const int64_t size = static_cast<int64_t>(direct_.size());
        const int64_t offset = int64_t{id} - base_;
        if (offset >= 0 && offset < size) return true;
        const int64_t low = size ? std::min<int64_t>(base_, id) : id;
        const int64_t high = size ? std::max<int64_t>(base_ + size - 1, id) : id;
        const int64_t span = high - low + 1;
        if (span > kDenseSpanPerFrame * static_cast<int64_t>(used_ + 1) + kDenseSpanSlack) return false;
        const int64_t extra = span / 2 + 16;
        const int64_t newLow = size && id < base_ ? std::max<int64_t>(low - extra, int64_t{kNoId} + 1) : low;
        const int64_t newHigh = size && id < base_ ? high : high + extra;
        Vector<FrameNode*> grown(static_cast<size_t>(newHigh - newLow + 1), nullptr);
        for (int64_t i = 0; i < size; ++i)
            grown[static_cast<size_t>(base_ - newLow + i)] = direct_[static_cast<size_t>(i)];
        direct_.swap(grown);
        base_ = newLow;
        return true;
    }
    void moveToHashTable() {
        Vector<FrameNode*> direct;
        direct.swap(direct_);
        dense_ = false;
        used_ = 0;
        for (size_t i = 0; i < direct.size(); ++i)
            if (direct[i]) insertHashed(static_cast<int32_t>(base_ + static_cast<int64_t>(i)), direct[i]);
    }

    bool insertHashed(int32_t id, FrameNode* frame) {
        if ((used_ + 1) * 4 > keys_.size() * 3) grow();
        size_t i = home(id);
        for (; keys_[i] != kNoId; i = (i + 1) & mask_)
            if (keys_[i] == id) return false;
        keys_[i] = id;
        frames_[i] = frame;
        ++used_;
        return true;
    }
    void eraseHashed(int32_t id) {
        if (keys_.empty() || id == kNoId) return;
        size_t i = home(id);
        for (; keys_[i] != id; i = (i + 1) & mask_)
            if (keys_[i] == kNoId) return;
        // Moves back every later entry of the run that may live in the freed slot.
        for (size_t j = (i + 1) & mask_; keys_[j] != kNoId; j = (j + 1) & mask_) {
            const size_t k = home(keys_[j]);
            const bool staysPut = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (staysPut) continue;
            keys_[i] = keys_[j];
            frames_[i] = frames_[j];
            i = j;
        }
        keys_[i] = kNoId;
        frames_[i] = nullptr;
        --used_;
    }
    // Fibonacci hashing: the top bits of the id times 2^32 / phi, so that ids in runs and ids in
    // steps of 65536 alike spread over the table.
    size_t home(int32_t id) const {
        const uint32_t mixed = static_cast<uint32_t>(id) * 0x9E3779B9u;
        return static_cast<size_t>(mixed >> shift_);
    }
    void grow() {
        Vector<int32_t> oldKeys;
        Vector<FrameNode*> oldFrames;
        oldKeys.swap(keys_);
        oldFrames.swap(frames_);
        const size_t size = oldKeys.empty() ? 16 : oldKeys.size() * 2;
        keys_.assign(size, kNoId);
        frames_.assign(size, nullptr);
        mask_ = size - 1;
        shift_ = 32 - std::countr_zero(size);
        used_ = 0;
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i] != kNoId) insertHashed(oldKeys[i], oldFrames[i]);
    }

    bool dense_ = true;
    int64_t base_ = 0;
    Vector<FrameNode*> direct_;  // the frame of id base_ + i
    Vector<int32_t> keys_;
    Vector<FrameNode*> frames_;
    size_t mask_ = 0;
    int shift_ = 32;
    size_t used_ = 0;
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
    if (!ids_->insert(frame->id(), frame)) ++ids_->duplicates;
    if (frame->isGroup()) groups_.push_back(frame);
}

void FrameList::unindexFrame(FrameNode* frame) {
    if (frame->isGroup()) std::erase(groups_, frame);
    FrameNode* indexed = ids_->find(frame->id());
    if (!indexed) return;
    if (indexed != frame) {
        --ids_->duplicates;
        return;
    }
    ids_->erase(frame->id());
    if (ids_->duplicates == 0) return;
    // Another frame with this id takes its place: the first one in list order.
    for (FrameNode* other = first(); other; other = next(other)) {
        if (other != frame && other->id() == frame->id()) {
            ids_->insert(other->id(), other);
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
    highestKey_ = std::max(highestKey_, frame->orderKey);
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
    if (key >= highestKey_) return link(before, frame);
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
    if (FrameNode* found = ids_->find(id)) return found;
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
