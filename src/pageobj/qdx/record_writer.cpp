/*
 * Supplies the writer's growth and release of its block; growing moves the bytes, so earlier
 * pointers and spans into them become invalid.
 */
#include "pageobj/qdx/record_writer.h"

#include <algorithm>

#include "base/heap.h"

namespace kx {

void RecordWriter::Grow(size_t count) {
    if (count > SIZE_MAX / 2 - size_) ThrowException();
    // With 250 of 256 bytes used, 10 more give 512, and 1000 more give 1250.
    const size_t capacity = std::max({size_ + count, 2 * capacity_, kFirstCapacity});
    auto* grown = static_cast<uint8_t*>(MemAlloc(capacity));
    if (!grown) ThrowException();
    if (size_) std::memcpy(grown, block_.get(), size_);
    block_.reset(grown);
    capacity_ = capacity;
}

void RecordWriter::BlockFree::operator()(uint8_t* block) const {
    MemFree(block);
}

}  // namespace kx
