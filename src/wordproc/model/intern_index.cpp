#include "wordproc/model/intern_index.h"

#include <algorithm>

namespace kx {

namespace {

constexpr size_t kFirstCapacity = 16;

}  // namespace

void InternIndex::add(uint64_t hash, uint32_t position) {
    if ((used_ + 1) * 4 > slots_.size() * 3) grow();
    place(hash, position);
    ++used_;
}

void InternIndex::place(uint64_t hash, uint32_t position) {
    size_t i = hash & mask_;
    while (slots_[i].position != kNone)
        i = (i + 1) & mask_;
    slots_[i] = {hash, position};
}

void InternIndex::clear() {
    slots_.clear();
    mask_ = 0;
    used_ = 0;
}

// The positions go back in the order they were added, so that along every probe chain an earlier
// position still comes before a later one of the same hash.
void InternIndex::grow() {
    Vector<Slot> old;
    old.swap(slots_);
    std::erase_if(old, [](const Slot& slot) { return slot.position == kNone; });
    std::sort(old.begin(), old.end(), [](const Slot& a, const Slot& b) { return a.position < b.position; });
    const size_t capacity = std::max(kFirstCapacity, (old.size() + 1) * 2);
    size_t size = kFirstCapacity;
    while (size < capacity)
        size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (const Slot& slot : old)
        place(slot.hash, slot.position);
}

}  // namespace kx
