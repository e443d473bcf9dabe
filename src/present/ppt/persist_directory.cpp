/*
 * Splits each block into runs of consecutive ids and keeps their offsets in one flat list, so a
 * lookup scans the runs in insertion order and the first match wins.
 */
#include "present/ppt/persist_directory.h"

namespace kx {

namespace {
constexpr uint32_t kRunIdMask = 0xFFFFF;
constexpr uint32_t kRunCountShift = 20;
}  // namespace

bool PersistDirectory::addBlock(ByteReader body) {
    while (body.remaining() >= sizeof(uint32_t)) {
        const uint32_t word = body.u32();
        // The word 0x00300005 gives firstId 5 and count 3, so ids 5 to 7 take the next three
        // offsets.
        const Run run{.firstId = word & kRunIdMask,
                      .count = word >> kRunCountShift,
                      .firstOffset = static_cast<uint32_t>(offsets_.size())};
        if (uint64_t{run.count} * sizeof(uint32_t) > body.remaining()) return false;
        for (uint32_t i = 0; i < run.count; ++i)
            offsets_.push_back(body.u32());
        runs_.push_back(run);
        entryCount_ += run.count;
    }
    return true;
}

std::optional<uint32_t> PersistDirectory::lookup(uint32_t id) const {
    for (const Run& run : runs_) {
        if (id >= run.firstId && id - run.firstId < run.count)
            return offsets_[run.firstOffset + id - run.firstId];
    }
    return std::nullopt;
}

}  // namespace kx
