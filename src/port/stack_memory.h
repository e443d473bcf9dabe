// Address space for the stacks of the engine's cooperative tasks. A region is reserved
// whole, with an inaccessible guard page below its lowest address, so that an overflow
// faults instead of running into the heap; its pages cost memory only once touched, and
// it lies outside the engine heap and its limit.
#pragma once

#include <cstddef>

namespace kx::port {

struct StackRegion {
    void* base = nullptr;  // lowest usable address; the guard page lies just below
    size_t size = 0;       // usable bytes above base; the stack grows down from base + size
};

inline constexpr size_t kTaskStackSize = size_t{8} << 20;

// A region of at least `size` usable bytes (rounded up to whole pages), or an empty
// region when the address space cannot be had.
StackRegion ReserveStack(size_t size = kTaskStackSize);

// Returns the region to the system; an empty region is ignored.
void ReleaseStack(StackRegion region);

}  // namespace kx::port
