// A zeroed array from the engine heap for one operation's working rows and tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/checked.h"
#include "base/heap.h"

namespace kx {

template <class T>
class ScratchArray {
  public:
    // Empty when the size overflows or the heap has no room for a large block.
    explicit ScratchArray(size_t count) {
        const auto bytes = CheckedMul(count, sizeof(T));
        if (!bytes || *bytes > PTRDIFF_MAX) return;
        data_ = static_cast<T*>(MemAlloc(*bytes ? size_t(*bytes) : 1));
        if (!data_) return;
        std::memset(static_cast<void*>(data_), 0, size_t(*bytes));
        size_ = count;
    }
    ScratchArray() = default;
    ~ScratchArray() { MemFree(data_); }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;
    ScratchArray(ScratchArray&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr, other.size_ = 0;
    }

    explicit operator bool() const { return data_ != nullptr; }
    T* data() { return data_; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

  private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace kx
