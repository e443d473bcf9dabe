// FormatInterner: finds the first record of a document table equal to a probe through a hash of
// the compared fields, so that readers interning thousands of formats stay linear.
//
// The interner indexes the table lazily: entries appended since the last lookup are taken in then,
// an entry equal to an earlier one being left out, so a lookup answers the first equal index just
// as a scan from the front would. A table replaced or edited in place must be Reset.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "base/allocator.h"

namespace kx {

// Table indexes are 16-bit and signed in most records: a table holds at most this many entries.
inline constexpr size_t kMaxTableEntries = 0x7FFF;

class FormatInterner {
  public:
    // `hash` answers nothing for a record that never compares equal (it is then not indexed).
    template <class T, class Hash, class Equal>
    std::optional<size_t> Find(const Vector<T>& table, const T& probe, Hash&& hash, Equal&& equal) {
        CatchUp(table, hash, equal);
        const auto key = hash(probe);
        if (!key) return std::nullopt;
        auto [first, last] = index_.equal_range(*key);
        for (auto it = first; it != last; ++it)
            if (equal(table[it->second], probe)) return it->second;
        return std::nullopt;
    }
    void Reset() {
        index_.clear();
        indexed_ = 0;
    }

  private:
    template <class T, class Hash, class Equal>
    void CatchUp(const Vector<T>& table, Hash& hash, Equal& equal) {
        if (indexed_ > table.size()) Reset();
        for (; indexed_ < table.size(); ++indexed_) {
            const auto key = hash(table[indexed_]);
            if (!key) continue;
            bool seen = false;
            auto [first, last] = index_.equal_range(*key);
            for (auto it = first; it != last && !seen; ++it)
                seen = equal(table[it->second], table[indexed_]);
            if (!seen) index_.emplace(*key, static_cast<uint32_t>(indexed_));
        }
    }

    using Entry = std::pair<const uint64_t, uint32_t>;
    std::unordered_multimap<uint64_t, uint32_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                            HeapAllocator<Entry>>
        index_;
    size_t indexed_ = 0;
};

// FNV-1a over a sequence of integers.
class FieldHash {
  public:
    template <class Int>
    FieldHash& Add(Int value) {
        uint64_t v = static_cast<uint64_t>(value);
        for (size_t i = 0; i < sizeof(Int); ++i, v >>= 8)
            hash_ = (hash_ ^ (v & 0xFF)) * 0x100000001B3ull;
        return *this;
    }
    uint64_t Value() const { return hash_; }

  private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace kx
