// RecordPool: the interning pool behind the document's character attributes and paragraph properties.
//
// A pool hands out 16-bit indices; entry 0 is the default record from construction on, and records
// never change or move once added, so a reference from at() stays valid until the pool is reset. An
// index out of range reads as the pool's default record. Interning tests the last hit first, then
// the hash index; a pool that holds kMaxPoolRecords records answers 0 for any record it lacks.
// Record needs a default constructor giving the defaults, operator== comparing field by field, and
// hash() over the same fields.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "wordproc/model/intern_index.h"
#include "wordproc/model/model_limits.h"

namespace kx {

template <class Record>
class RecordPool {
  public:
    RecordPool() { reset(); }
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    int32_t count() const { return static_cast<int32_t>(count_); }
    uint16_t lastHit() const { return lastHit_; }
    bool full() const { return count_ >= kMaxPoolRecords; }
    const Record& defaultRecord() const { return default_; }

    const Record& at(int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= count_) return default_;
        return slot(static_cast<size_t>(index));
    }

    uint16_t intern(const Record& record) {
        if (lastHit_ < count_ && slot(lastHit_) == record) return lastHit_;
        const uint64_t hash = record.hash();
        if (const int32_t found = findHashed(record, hash); found >= 0) return static_cast<uint16_t>(found);
        if (full()) return 0;
        return lastHit_ = add(record, hash);
    }

    // The index of a record equal to `record`, or -1 when the pool holds none.
    int32_t find(const Record& record) {
        if (lastHit_ < count_ && slot(lastHit_) == record) return lastHit_;
        return findHashed(record, record.hash());
    }

    // Adds a copy without looking for an equal record; an equal earlier record keeps answering
    // intern. Answers the new index, or 0 when the pool is full.
    uint16_t append(const Record& record) {
        if (full()) return 0;
        return add(record, record.hash());
    }

    // Leaves only a default record in entry 0; `defaults` also becomes the record that an index out of
    // range reads.
    void reset(const Record& defaults = Record()) {
        default_ = defaults;
        chunks_.clear();
        index_.clear();
        count_ = 0;
        lastHit_ = 0;
        add(default_, default_.hash());
    }

  private:
    static constexpr size_t kChunkShift = 8;
    static constexpr size_t kChunkSize = size_t{1} << kChunkShift;
    struct Chunk : HeapObject {
        Record records[kChunkSize];
    };

    int32_t findHashed(const Record& record, uint64_t hash) {
        const uint32_t found = index_.find(hash, [&](uint32_t position) { return slot(position) == record; });
        if (found == InternIndex::kNone) return -1;
        return lastHit_ = static_cast<uint16_t>(found);
    }

    Record& slot(size_t i) const { return chunks_[i >> kChunkShift]->records[i & (kChunkSize - 1)]; }

    uint16_t add(const Record& record, uint64_t hash) {
        if ((count_ & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique<Chunk>());
        const size_t i = count_++;
        slot(i) = record;
        index_.add(hash, static_cast<uint32_t>(i));
        return static_cast<uint16_t>(i);
    }

    Vector<std::unique_ptr<Chunk>> chunks_;
    InternIndex index_;
    size_t count_ = 0;
    uint16_t lastHit_ = 0;
    Record default_;
};

}  // namespace kx
