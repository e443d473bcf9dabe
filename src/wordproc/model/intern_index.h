// InternIndex: a hash index from the hash of a record to the position of the first record added with
// it, so that interning and name lookups cost a hash and a compare instead of a scan.
//
// The index keeps, for every hash, the positions in the order they were added; find answers the first
// one that the caller's test accepts, which is the first-added equal record, as a scan from the front
// would. Its table grows geometrically; a table that cannot grow raises the engine exception.
#pragma once

#include <cstdint>

#include "base/allocator.h"

namespace kx {

class InternIndex {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The first position added under `hash` for which same(position) holds, or kNone.
    template <class Same>
    uint32_t find(uint64_t hash, Same&& same) const {
        if (slots_.empty()) return kNone;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.position == kNone) return kNone;
            if (slot.hash == hash && same(slot.position)) return slot.position;
        }
    }
    // Adds a position; call only when find answered kNone for an equal record, or when the record
    // should be found only after the earlier ones.
    void add(uint64_t hash, uint32_t position);
    void clear();
    size_t size() const { return used_; }

  private:
    struct Slot {
        uint64_t hash = 0;
        uint32_t position = kNone;
    };
    void grow();
    void place(uint64_t hash, uint32_t position);

    Vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

// FNV-1a over the fields of a record, as integers.
class RecordHash {
  public:
    template <class Int>
    RecordHash& add(Int value) {
        uint64_t v = static_cast<uint64_t>(value);
        for (size_t i = 0; i < sizeof(Int); ++i, v >>= 8)
            hash_ = (hash_ ^ (v & 0xFF)) * 0x100000001B3ull;
        return *this;
    }
    uint64_t value() const { return hash_ ^ (hash_ >> 29); }

  private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace kx
