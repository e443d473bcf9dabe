/*
 * Tests the engine heap through its public calls: what is handed out, what a failed request does,
 * and whether freed memory can be used again. Large requests that can't be served return null,
 * while small ones through MemAlloc leave by a raise, so the loops that fill the heap choose their
 * call accordingly. Planted faults make a chosen allocation fail. Many tests end by comparing
 * GetHeapUsed() with the size of one segment, which shows that freed blocks really went back.
 */
#include "base/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "base/fault_injection.h"
#include "base/zem_try.h"

namespace kx {
namespace {

constexpr size_t kHostHeap = 60u << 20;

// Gives each test a heap of its own. The assertion in SetUp keeps the body from running without
// one.
class HeapTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(CreateEngineHeap(kHostHeap)); }
    void TearDown() override {
        // A fault still armed would otherwise hit the first allocations of the next test.
        ClearFaults();
        DestroyEngineHeap();
    }
};

// Once every block is freed, at most the heap's first segment stays.
constexpr size_t kFirstSegmentBytes = 64 * 1024;

bool Aligned(const void* p) {
    return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}

TEST_F(HeapTest, ServesAlignedBlocksAndRefusesEmptyOnes) {
    EXPECT_EQ(MemAlloc(0), nullptr);
    // The product is larger than size_t can hold. It must be refused, not wrapped to some other
    // size.
    EXPECT_EQ(MemCalloc(SIZE_MAX / 2, 4), nullptr);
    // The sizes lie on both sides of the 16-byte alignment and of 10,240. Each block is filled to
    // its full size, so one that is too small damages its neighbour or trips the sanitizer.
    for (size_t size : {1, 8, 15, 16, 17, 10'239, 10'240, 1 << 20}) {
        auto* p = static_cast<uint8_t*>(MemAlloc(size));
        ASSERT_NE(p, nullptr) << size;
        EXPECT_TRUE(Aligned(p)) << size;
        std::memset(p, 0xA5, size);
        MemFree(p);
    }
    EXPECT_LE(GetHeapUsed(), kFirstSegmentBytes);
}

TEST_F(HeapTest, MixedTrafficKeepsEveryBlockIntactAndReturnsAllMemory) {
    // The fill byte marks the owner of a block. If two blocks overlap, writing one spoils the
    // pattern of the other, and the next check finds it.
    struct Live {
        uint8_t* p;
        size_t size;
        uint8_t fill;
    };
    std::vector<Live> live;
    // The fixed seed repeats the same sequence, so a failure reported at some step can be reached
    // again.
    std::mt19937 random(7);
    auto check = [](const Live& block) {
        for (size_t i = 0; i < block.size; ++i)
            if (block.p[i] != block.fill) return false;
        return true;
    };
    for (int step = 0; step < 20'000; ++step) {
        // Values 0 and 1 allocate, 2 frees and 3 resizes. Allocating is twice as likely as
        // freeing, so the set of live blocks grows while holes open in it.
        const unsigned action = random() % 4;
        if (action < 2 || live.empty()) {
            // A quarter of the requests go up to 40,000 bytes and the rest up to 300, so both
            // large and small blocks mix in the heap.
            const size_t size = random() % 4 == 0 ? random() % 40'000 + 1 : random() % 300 + 1;
            Live block{static_cast<uint8_t*>(MemAlloc(size)), size, static_cast<uint8_t>(random())};
            ASSERT_NE(block.p, nullptr);
            std::memset(block.p, block.fill, size);
            live.push_back(block);
        } else {
            const size_t index = random() % live.size();
            Live& block = live[index];
            ASSERT_TRUE(check(block)) << "step " << step;
            if (action == 2) {
                MemFree(block.p);
                // The last entry fills the gap, which avoids shifting the vector. From here on
                // `block` names that other entry or one that is gone.
                live[index] = live.back();
                live.pop_back();
            } else {
                const size_t size = random() % 2 ? random() % 600 + 1 : random() % 30'000 + 1;
                block.p = static_cast<uint8_t*>(MemRealloc(block.p, size));
                ASSERT_NE(block.p, nullptr);
                // Only the bytes common to the old and new size are promised to survive. The check
                // looks at those first; then the whole block is filled again, since grown bytes
                // hold no known pattern.
                block.size = std::min(block.size, size);
                ASSERT_TRUE(check(block)) << "realloc at step " << step;
                std::memset(block.p, block.fill, size);
                block.size = size;
            }
        }
    }
    for (const Live& block : live) {
        ASSERT_TRUE(check(block));
        MemFree(block.p);
    }
    EXPECT_LE(GetHeapUsed(), kFirstSegmentBytes);
}

TEST_F(HeapTest, LargeRequestsBeyondTheLimitReturnNullWithoutRaising) {
    // Replaces the fixture's heap with one small enough for blocks of 200,000 bytes to fill
    // quickly. The loop below ends because a request this large returns null and doesn't raise.
    ASSERT_TRUE(CreateEngineHeap((2u << 20) + kPlatformReserve));
    std::vector<void*> blocks;
    while (void* p = MemAlloc(200'000))
        blocks.push_back(p);
    EXPECT_GT(blocks.size(), 5u);
    EXPECT_LE(GetHeapUsed(), GetHeapLimit());
    EXPECT_EQ(MemAlloc(200'000), nullptr);
    EXPECT_EQ(MemAlloc(GetHeapLimit()), nullptr);
    for (void* p : blocks)
        MemFree(p);
}

TEST_F(HeapTest, SmallRequestThatCannotBeServedRaises) {
    FailAllocationAt(2);
    void* first = nullptr;
    // The value 1 is neither null nor a block. If it is still there afterwards, the failing
    // MemAlloc left without returning anything.
    void* second = reinterpret_cast<void*>(1);
    const int code = CatchInitialisation([&] {
        first = MemAlloc(32);
        second = MemAlloc(32);
    });
    EXPECT_EQ(code, kCatchPointCode);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, reinterpret_cast<void*>(1)) << "the failed request must not return";
    // The first block was handed out before the raise and still belongs to the caller.
    MemFree(first);

    // Each call arms a new fault. For the same small size these two functions return null where
    // MemAlloc raises.
    FailAllocationAt(1);
    EXPECT_EQ(TryMemAlloc(32), nullptr);
    FailAllocationAt(1);
    EXPECT_EQ(AuxMemAlloc(32), nullptr);
}

TEST_F(HeapTest, ReallocKeepsContentsAcrossEveryPath) {
    // The steps shrink, grow, go up to 100,000 bytes and come back to 40. The final 0 frees the
    // block and returns null.
    const size_t sizes[] = {24, 8, 200, 12'000, 100'000, 40, 0};
    auto* p = static_cast<uint8_t*>(MemAlloc(24));
    for (size_t i = 0; i < 24; ++i)
        p[i] = static_cast<uint8_t>(i);
    // Holds the smallest size so far. After the step to 8 only eight bytes are sure to hold the
    // old pattern, however far the block grows later.
    size_t kept = 24;
    for (size_t size : sizes) {
        p = static_cast<uint8_t*>(MemRealloc(p, size));
        if (size == 0) {
            EXPECT_EQ(p, nullptr);
            break;
        }
        kept = std::min(kept, size);
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(p[i], static_cast<uint8_t>(i)) << "after resizing to " << size;
    }
    EXPECT_LE(GetHeapUsed(), kFirstSegmentBytes);
}

TEST_F(HeapTest, GrowingReallocCountsAsOneAllocationThatMayFail) {
    // From a large block, from a segment block, and past the large-block threshold: a planted
    // fault fails the growth once, keeps the block and its bytes, and a shrink is no allocation.
    for (const auto& [from, to] : {std::pair<size_t, size_t>{20'000, 40'000}, {64, 96}, {64, 50'000}}) {
        auto* p = static_cast<uint8_t*>(MemAlloc(from));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5A, from);
        // The fault is armed for the growth itself. A new size below kSmallRequestLimit raises,
        // and a larger one returns null.
        FailAllocationAt(1);
        if (to < kSmallRequestLimit)
            EXPECT_EQ(CatchInitialisation([&] { MemRealloc(p, to); }), kCatchPointCode) << from;
        else
            EXPECT_EQ(MemRealloc(p, to), nullptr) << from;
        // A failed growth must not free or move the old block, so its last byte can still be read.
        EXPECT_EQ(p[from - 1], 0x5A) << from;
        // Armed again, but the shrink must not use it up. The TryMemAlloc that follows takes the
        // failure instead, which leaves the next growth free to succeed.
        FailAllocationAt(1);
        p = static_cast<uint8_t*>(MemRealloc(p, from / 2));
        ASSERT_NE(p, nullptr) << from;
        EXPECT_EQ(TryMemAlloc(16), nullptr) << "the shrink left the fault armed, from " << from;
        p = static_cast<uint8_t*>(MemRealloc(p, to));
        ASSERT_NE(p, nullptr) << from;
        // Halving the block gave up its second half, so the last byte sure to survive is at from /
        // 2 - 1, index 31 for 64.
        EXPECT_EQ(p[from / 2 - 1], 0x5A) << from;
        ClearFaults();
        MemFree(p);
    }
}

TEST_F(HeapTest, ShrinkingFreesATailOnlyWhenItCanHoldABlock) {
#if KX_SANITIZE && !KX_HEAP_SEGMENTS
    GTEST_SKIP() << "every block is a platform block here";
#else
    auto* p = static_cast<char*>(MemAlloc(64));
    void* fence = MemAlloc(16);  // keeps the tail from merging into the segment's free rest
    // Cutting 64 to 48 leaves 16 bytes, room for a header but not for a block behind it, so
    // nothing is split off.
    EXPECT_EQ(MemRealloc(p, 48), p);
    EXPECT_EQ(MemRealloc(p, 32), p) << "a 16-byte tail and its header go back to the heap";
    // At 32 the tail is 32 bytes: a 16-byte header at p + 32 and a block of 16 at p + 48, which
    // this request gets.
    void* tail = MemAlloc(16);
    EXPECT_EQ(tail, p + 48);
    MemFree(tail);
    MemFree(fence);
    MemFree(p);
#endif
}

TEST_F(HeapTest, MemoryIsLowWhenTheScreenOrTheReserveWouldNotFit) {
    const size_t limit = GetHeapLimit();
    EXPECT_FALSE(IsMemoryLow({.screenBytes = 800 * 480 * 2}).low);
    EXPECT_TRUE(IsMemoryLow({.screenBytes = limit}).low);
    // One screen of an eighth of the limit fits, but ten need 10/8 of it.
    const MemoryPressure tiled = IsMemoryLow({.screenBytes = limit / 8, .tiledLayout = true});
    EXPECT_TRUE(tiled.low) << "ten screens do not fit";
    // The tiles already hold more than the ten screens need, so nothing further has to fit.
    EXPECT_FALSE(IsMemoryLow({.screenBytes = limit / 8, .tileBytes = limit, .tiledLayout = true}).low)
        << "what the tiles already hold counts";
    EXPECT_FALSE(IsMemoryLowForConversion({.screenBytes = 800 * 480 * 2}));
}

// Near the limit the free space lies in the segments: the answers must follow each take and
// free there, and come back to where they were once the blocks are gone.
TEST_F(HeapTest, FreeSpaceAnswersFollowTakesAndFreesNearTheLimit) {
    ASSERT_TRUE(CreateEngineHeap((2u << 20) + kPlatformReserve));
    // Taken before the first measurement and freed after the last, so both sets of figures include
    // it.
    void* keeper = MemAlloc(100);
    const size_t totalBefore = GetTotalFree(), largestBefore = GetLargestFreeBlock();
    std::vector<void*> blocks;
    // TryMemAlloc ends the loop with null. MemAlloc would raise at this size.
    while (void* p = TryMemAlloc(100))
        blocks.push_back(p);
    ASSERT_GT(blocks.size(), 1000u);
    EXPECT_LT(GetTotalFree(), 64u * 1024);
    EXPECT_LT(GetLargestFreeBlock(), 100u);

    // A run of neighbours freed together makes one block that can be had whole.
    const size_t middle = blocks.size() / 2;
    const size_t totalFull = GetTotalFree();
    // Each slot is set to null as its block is freed, so the clean-up loop doesn't free it a
    // second time.
    for (size_t i = middle; i < middle + 10; ++i)
        MemFree(std::exchange(blocks[i], nullptr));
    EXPECT_GE(GetTotalFree(), totalFull + 10 * 100);
    const size_t largest = GetLargestFreeBlock();
    // Ten separate holes of about 100 bytes would not pass. Only neighbours merged into one block
    // reach 1000.
    EXPECT_GE(largest, 10u * 100);
    // The reported size must be one that can really be requested, with the block's header already
    // taken off.
    void* whole = TryMemAlloc(largest);
    ASSERT_NE(whole, nullptr);
    EXPECT_LT(GetLargestFreeBlock(), largest) << "the block taken is no longer free";
    EXPECT_LT(GetTotalFree(), totalFull + 10 * 100);
    MemFree(whole);
    EXPECT_EQ(GetLargestFreeBlock(), largest);

    for (void* p : blocks)
        MemFree(p);
    // The match is exact: a header lost or a pair of neighbours left unmerged would show here.
    EXPECT_EQ(GetTotalFree(), totalBefore);
    EXPECT_EQ(GetLargestFreeBlock(), largestBefore);
    MemFree(keeper);
}

TEST_F(HeapTest, ClosingReleasesTheMainHeapButNotTheAuxiliaryOne) {
    // This block must outlive FreeMainHeap, so it is written to after that call.
    void* aux = AuxMemAlloc(100);
    // The pointers are dropped on purpose. FreeMainHeap has to reclaim all these blocks without
    // anyone freeing them.
    for (int i = 0; i < 1000; ++i)
        MemAlloc(i * 37 % 20'000 + 1);
    EXPECT_LT(GetTotalFree(), GetHeapLimit());
    FreeMainHeap();
    ASSERT_NE(aux, nullptr);
    std::memset(aux, 1, 100);
    AuxMemFree(aux);
    FreeAuxHeap();
    EXPECT_LE(GetHeapUsed(), kFirstSegmentBytes);
    EXPECT_NE(MemAlloc(16), nullptr) << "the heap starts again after a close";
}

TEST_F(HeapTest, StrayAndRepeatedFreesAreIgnored) {
#if KX_SANITIZE && !KX_HEAP_SEGMENTS
    GTEST_SKIP() << "every block is a platform block here: the sanitizer reports a second free";
#else
    // Stays allocated, so the pointer 16 bytes into it lies inside a live block but is not the
    // start of one.
    void* keep = MemAlloc(64);
    void* p = MemAlloc(64);
    MemFree(p);
    MemFree(p);
    MemFree(static_cast<char*>(keep) + 16);
    // Getting p back shows that the block is still listed as free after the repeated free.
    void* again = MemAlloc(64);
    EXPECT_EQ(again, p);
    MemFree(again);
    MemFree(keep);
    EXPECT_LE(GetHeapUsed(), kFirstSegmentBytes);
#endif
}

TEST_F(HeapTest, PoolIsFixedAndSeparateFromTheLimit) {
    std::vector<void*> records;
    // Runs until the pool is full; its size is fixed, so it returns null and takes nothing from
    // the heap.
    while (void* p = PoolAlloc(256))
        records.push_back(p);
    EXPECT_GT(records.size(), 50u);
    EXPECT_LE(GetHeapUsed(), kFirstSegmentBytes);
    EXPECT_EQ(PoolAlloc(65'528), nullptr);
    for (void* p : records)
        PoolFree(p);
    // The records given back can be used again, so the full state isn't permanent.
    EXPECT_NE(PoolAlloc(256), nullptr);
}

}  // namespace
}  // namespace kx
