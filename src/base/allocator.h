// Standard allocators and object bases over the engine heap. A container that cannot
// grow raises the engine exception, whatever the size it asked for, so its callers never
// see a failed allocation. Objects that derive from HeapObject live in the main heap and
// die with the document; AuxHeapObject is for what outlives it.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "base/heap.h"
#include "base/zem_try.h"

namespace kx {

namespace detail {

inline size_t ArrayBytes(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) ThrowException();
    return count * size;
}

}  // namespace detail

template <class T>
struct HeapAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 16, "the engine heap aligns to 16 bytes");

    HeapAllocator() = default;
    template <class U>
    HeapAllocator(const HeapAllocator<U>&) {}

    T* allocate(size_t n) {
        // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer type
        void* p = MemAlloc(detail::ArrayBytes(n, sizeof(T)));
        if (!p) ThrowException();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { MemFree(p); }

    friend bool operator==(const HeapAllocator&, const HeapAllocator&) { return true; }
};

template <class T>
struct AuxHeapAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 16, "the engine heap aligns to 16 bytes");

    AuxHeapAllocator() = default;
    template <class U>
    AuxHeapAllocator(const AuxHeapAllocator<U>&) {}

    T* allocate(size_t n) {
        void* p = AuxMemAlloc(detail::ArrayBytes(n, sizeof(T)));
        if (!p) ThrowException();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { AuxMemFree(p); }

    friend bool operator==(const AuxHeapAllocator&, const AuxHeapAllocator&) { return true; }
};

template <class T>
using Vector = std::vector<T, HeapAllocator<T>>;
template <class T>
using AuxVector = std::vector<T, AuxHeapAllocator<T>>;

// Engine objects: `new` raises the engine exception when the heap is exhausted.
struct HeapObject {
    static void* operator new(size_t size) {
        void* p = MemAlloc(size);
        if (!p) ThrowException();
        return p;
    }
    static void operator delete(void* p) { MemFree(p); }
};

struct AuxHeapObject {
    static void* operator new(size_t size) {
        void* p = AuxMemAlloc(size);
        if (!p) ThrowException();
        return p;
    }
    static void operator delete(void* p) { AuxMemFree(p); }
};

}  // namespace kx
