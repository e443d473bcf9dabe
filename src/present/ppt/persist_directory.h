// The persist directory of a binary deck: for every persistent object id, the stream offset of the
// object as the newest edit saved it. Each user edit contributes one block of runs; the blocks are
// kept newest first, so that the first block defining an id wins.
#pragma once

#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "base/byte_reader.h"

namespace kx {

class PersistDirectory {
  public:
    // Appends the runs of one persist-directory record body (after the blocks added before it).
    // A run whose offsets would pass the body is not taken, and neither is anything after it.
    // False when the body held such a run.
    bool addBlock(ByteReader body);

    // The stream offset of `id`, from the newest block that defines it.
    std::optional<uint32_t> lookup(uint32_t id) const;

    uint32_t entryCount() const { return entryCount_; }

  private:
    struct Run {
        uint32_t firstId = 0;
        uint32_t count = 0;
        uint32_t firstOffset = 0;  // index into offsets_
    };
    Vector<Run> runs_;  // in block order, newest block first
    Vector<uint32_t> offsets_;
    uint32_t entryCount_ = 0;
};

}  // namespace kx
