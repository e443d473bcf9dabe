// Where an archive's bytes come from: a file read through the engine's file layer, or a
// block in memory. Reads are exact and positioned; a read that would pass the end fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "base/allocator.h"

namespace kx {

struct FileHandle;

// A block of the engine heap that may be refused: requests that pass the heap's limit, or
// that the heap cannot serve, leave it empty instead of raising.
class ZipBlock {
  public:
    ZipBlock() = default;
    ~ZipBlock() { MemFree(data_); }
    ZipBlock(const ZipBlock&) = delete;
    ZipBlock& operator=(const ZipBlock&) = delete;

    // Takes other's block, leaving it empty.
    void take(ZipBlock& other) {
        MemFree(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }

    // False, leaving the block empty, when the size passes the heap's limit or cannot be served.
    bool allocate(uint64_t size);
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::span<uint8_t> span() const { return {data_, size_}; }

  private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

class ZipSource : public HeapObject {
  public:
    ZipSource() = default;
    ~ZipSource();
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    bool openFile(const char* path);
    void openMemory(std::span<const uint8_t> block);

    // Fills `out` from `offset`; false when the bytes are not all there or the file fails.
    bool readAt(uint64_t offset, std::span<uint8_t> out);
    uint64_t size() const { return size_; }

  private:
    FileHandle* file_ = nullptr;
    std::span<const uint8_t> memory_;
    uint64_t size_ = 0;
};

}  // namespace kx
