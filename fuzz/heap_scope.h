// For the fuzzers that call one layer directly: each input runs on a fresh engine heap of a small
// size, at the catch point of a host call, so that a raise or an exhausted heap lands as it would
// under the frame, and everything the input allocated is given back before the next.
#pragma once

#include <cstdlib>

#include "base/heap.h"
#include "base/units.h"
#include "base/zem_try.h"

namespace kx::fuzz {

inline constexpr size_t kLayerHeapBytes = (16u << 20) + kPlatformReserve;
inline constexpr int kScreenWidth = 160;
inline constexpr int kScreenHeight = 240;

template <class Body>
void RunOnFreshHeap(Body&& body) {
    if (!CreateEngineHeap(kLayerHeapBytes)) std::abort();
    SetScreenSize(kScreenWidth, kScreenHeight);
    CatchApiCall(body);
    DestroyEngineHeap();
}

}  // namespace kx::fuzz
