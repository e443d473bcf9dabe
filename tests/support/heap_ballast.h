// Holds the engine heap down to a number of free bytes, so that a test can see what the engine
// does when memory runs short at a given point.
#pragma once

#include <cstddef>
#include <vector>

#include "base/heap.h"

namespace kx::test {

// Holds the engine heap down to about `left` free bytes while it lives.
class HeapBallast {
  public:
    explicit HeapBallast(size_t left) {
        constexpr size_t kBlock = 16 * 1024;
        while (GetTotalFree() > left + kBlock)
            if (void* block = TryMemAlloc(kBlock))
                blocks_.push_back(block);
            else
                break;
    }
    ~HeapBallast() {
        for (void* block : blocks_)
            MemFree(block);
    }
    HeapBallast(const HeapBallast&) = delete;
    HeapBallast& operator=(const HeapBallast&) = delete;

  private:
    std::vector<void*> blocks_;
};

}  // namespace kx::test
