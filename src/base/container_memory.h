// How the containers of this folder take blocks from the engine heap: a block that cannot be had raises
// the engine exception whatever its size, so a container never reports a failed growth as done.
#pragma once

#include <cstddef>

#include "base/heap.h"
#include "base/zem_try.h"

namespace kx {

inline void* ContainerAlloc(size_t n) {
    void* block = MemAlloc(n == 0 ? 1 : n);
    if (!block) ThrowException();
    return block;
}

// The capacity to allocate when `needed` exceeds `current`: half as much again, so that a run of
// appends copies each element a bounded number of times.
inline size_t GrowCapacity(size_t current, size_t needed, size_t minimum) {
    size_t grown = current + current / 2;
    if (grown < current) grown = needed;  // the half did not fit
    if (grown < minimum) grown = minimum;
    return grown > needed ? grown : needed;
}

}  // namespace kx
