// Segment heap. Each segment is one platform block carved into blocks with a 16-byte
// header; a block's header records its distance from the segment's start, so a free
// finds its segment without a search. Each segment keeps its free blocks in a list
// sorted by size, so the first fit in the list is the best fit of the segment and the
// segment's largest free block is the list's tail. Requests of the large-block
// threshold and more come straight from the platform. Under AddressSanitizer every
// block comes straight from the platform, sized exactly, so that overruns are seen.
//
// The memory checks ask for the free space before every background step, so each arena
// keeps its free bytes as a running total, and its largest free block as a cached answer
// that a take of that block invalidates: neither question walks the segments while the
// answers stand.
#include "base/heap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/checked.h"
#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "port/porting.h"

namespace kx {
namespace {

constexpr size_t kAlignment = 16;
constexpr size_t kSegmentBytes = 64 * 1024;
constexpr size_t kDefaultLargeThreshold = 10'240;
constexpr size_t kDefaultHostHeap = 60 * 1024 * 1024;
// The first segment is made with at least this limit; when the platform refuses it the
// limit falls by steps until it would drop below the floor.
constexpr size_t kMinimumLimit = 0x100000;
constexpr size_t kLimitStep = 204'800;
constexpr size_t kLimitFloor = 0x200000;
constexpr size_t kSmallPoolBytes = 32'768;
// Requests beyond this can never be served: the limit is a 32-bit byte count.
constexpr size_t kLargestRequest = size_t{1} << 31;

constexpr uint32_t kInUse = 1;
constexpr uint32_t kLargeBlockFlag = 2;
constexpr uint32_t kLargeBlockMagic = 0x4B584C42;

// KX_HEAP_SEGMENTS keeps the segments under the sanitizer, to check the heap itself.
#if KX_SANITIZE && !KX_HEAP_SEGMENTS
constexpr bool kSegmentsEnabled = false;
#else
constexpr bool kSegmentsEnabled = true;
#endif

struct Arena;
struct Segment;

struct Block {
    uint32_t sizeAndFlags;  // payload bytes, a multiple of 16, with kInUse or kLargeBlockFlag
    uint32_t segmentUnits;  // distance from the segment's start in 16-byte units
    Block* previous;        // the physically preceding block, null for a segment's first

    size_t size() const { return sizeAndFlags & ~uint32_t{kAlignment - 1}; }
    bool inUse() const { return sizeAndFlags & kInUse; }
    bool isLarge() const { return (sizeAndFlags & kLargeBlockFlag) && segmentUnits == kLargeBlockMagic; }
    char* payload() { return reinterpret_cast<char*>(this + 1); }
    char* payloadEnd() { return payload() + size(); }
};
static_assert(sizeof(Block) == kAlignment);

// A free block keeps its list links in its payload.
struct FreeLinks {
    Block* previous;
    Block* next;
};
static_assert(sizeof(FreeLinks) <= kAlignment);

struct alignas(kAlignment) Segment {
    Segment* self;  // lets a free tell a segment from a stray pointer
    Arena* arena;
    Segment* previous;
    Segment* next;
    Block* freeHead;  // smallest
    Block* freeTail;  // largest
    char* first;
    char* end;
    size_t total;
    size_t freeBytes;

    size_t usable() const { return static_cast<size_t>(end - first); }
    size_t largestFree() const { return freeTail ? freeTail->size() : 0; }
};

struct alignas(kAlignment) LargeBlock {
    LargeBlock* previous;
    LargeBlock* next;
    Arena* arena;
    size_t total;
    Block tag;  // immediately before the payload, marked as a large block
};
static_assert(sizeof(LargeBlock) % kAlignment == 0);

struct Arena {
    Segment* ring = nullptr;   // head of the circular list of segments
    Segment* rover = nullptr;  // where the last block was served or freed: searched first
    LargeBlock* large = nullptr;
    size_t largeThreshold = kDefaultLargeThreshold;
    size_t held = 0;      // bytes this arena took from the platform
    size_t capacity = 0;  // for a fixed arena: the most it may hold
    bool countsAgainstLimit = true;
    bool growable = true;
    size_t freeBytes = 0;      // the free bytes of every segment
    size_t largestFree = 0;    // the largest free block of any segment, while known
    bool largestKnown = true;  // false once the largest block may have been taken
    size_t widestSegment = 0;  // no free block is larger: the most any segment can hold
};

struct Heap {
    Arena main;
    Arena aux;
    Arena pool{.capacity = kSmallPoolBytes, .countsAgainstLimit = false, .growable = false};
    size_t limit = 0;
    size_t used = 0;
    bool created = false;
    bool enabled = true;
    bool initialised = false;
    bool newSegmentFirst = false;
};

Heap gHeap;

size_t RoundUp(size_t n) {
    return (n + kAlignment - 1) & ~(kAlignment - 1);
}

size_t Room() {
    return gHeap.limit > gHeap.used ? gHeap.limit - gHeap.used : 0;
}

bool Admit(const Arena& arena, size_t bytes) {
    if (arena.capacity) return arena.capacity - std::min(arena.capacity, arena.held) >= bytes;
    return !arena.countsAgainstLimit || Room() >= bytes;
}

void Charge(Arena& arena, size_t bytes) {
    arena.held += bytes;
    if (arena.countsAgainstLimit) gHeap.used += bytes;
}

void Refund(Arena& arena, size_t bytes) {
    arena.held -= std::min(bytes, arena.held);
    if (arena.countsAgainstLimit) gHeap.used -= std::min(bytes, gHeap.used);
}

void EnsureCreated() {
    if (!gHeap.created) CreateEngineHeap(kDefaultHostHeap);
}

// Free lists ---------------------------------------------------------------------------

FreeLinks& LinksOf(Block* block) {
    return *reinterpret_cast<FreeLinks*>(block->payload());
}

void InsertFree(Segment& segment, Block* block) {
    const size_t size = block->size();
    Block* after = segment.freeTail;
    // Walk back from the largest: freed blocks are mostly small, fitting blocks large.
    while (after && after->size() >= size)
        after = LinksOf(after).previous;
    Block* before = after ? LinksOf(after).next : segment.freeHead;
    LinksOf(block) = {.previous = after, .next = before};
    (after ? LinksOf(after).next : segment.freeHead) = block;
    (before ? LinksOf(before).previous : segment.freeTail) = block;
    segment.freeBytes += size;
    Arena& arena = *segment.arena;
    arena.freeBytes += size;
    if (arena.largestKnown) arena.largestFree = std::max(arena.largestFree, size);
}

void RemoveFree(Segment& segment, Block* block) {
    const FreeLinks links = LinksOf(block);
    (links.previous ? LinksOf(links.previous).next : segment.freeHead) = links.next;
    (links.next ? LinksOf(links.next).previous : segment.freeTail) = links.previous;
    segment.freeBytes -= block->size();
    Arena& arena = *segment.arena;
    arena.freeBytes -= block->size();
    if (block->size() >= arena.largestFree) arena.largestKnown = false;
}

Block* FirstFit(Segment& segment, size_t size) {
    if (segment.largestFree() < size) return nullptr;
    Block* block = segment.freeHead;
    while (block->size() < size)
        block = LinksOf(block).next;
    return block;
}

// Blocks in segments --------------------------------------------------------------------

Block* NextBlock(Segment& segment, Block* block) {
    char* next = block->payloadEnd();
    return next < segment.end ? reinterpret_cast<Block*>(next) : nullptr;
}

Segment* SegmentOf(Block* block) {
    char* start = reinterpret_cast<char*>(block) - size_t{block->segmentUnits} * kAlignment;
    return reinterpret_cast<Segment*>(start);
}

// Makes a block header at `at`, `size` payload bytes, following `previous`.
Block* PlaceBlock(Segment& segment, char* at, size_t size, Block* previous) {
    auto* block = reinterpret_cast<Block*>(at);
    block->sizeAndFlags = static_cast<uint32_t>(size);
    block->segmentUnits = static_cast<uint32_t>((at - reinterpret_cast<char*>(&segment)) / kAlignment);
    block->previous = previous;
    if (Block* next = NextBlock(segment, block)) next->previous = block;
    return block;
}

// Cuts `block` (not in any list) to `size`; what is left becomes a block of its own, not
// yet in any list, when it is big enough for one.
Block* SplitOff(Segment& segment, Block* block, size_t size) {
    const size_t spare = block->size() - size;
    if (spare < sizeof(Block) + kAlignment) return nullptr;
    block->sizeAndFlags = static_cast<uint32_t>(size) | (block->sizeAndFlags & kInUse);
    return PlaceBlock(segment, block->payloadEnd(), spare - sizeof(Block), block);
}

void* TakeBlock(Segment& segment, Block* block, size_t size) {
    RemoveFree(segment, block);
    // The neighbours of a free block are in use, so the rest has nothing to merge with.
    if (Block* rest = SplitOff(segment, block, size)) InsertFree(segment, rest);
    block->sizeAndFlags |= kInUse;
    segment.arena->rover = &segment;
    return block->payload();
}

// A block that a caller hands back must be a live block whose neighbour links agree.
bool IsLiveBlock(Arena& arena, Segment& segment, Block* block) {
    if (segment.self != &segment || segment.arena != &arena || !block->inUse()) return false;
    auto* at = reinterpret_cast<char*>(block);
    if (at < segment.first || at + sizeof(Block) + block->size() > segment.end) return false;
    Block* previous = block->previous;
    if (!previous) return at == segment.first;
    auto* before = reinterpret_cast<char*>(previous);
    return before >= segment.first && before < at && previous->payloadEnd() == at;
}

// Segments ------------------------------------------------------------------------------

void LinkSegment(Arena& arena, Segment* segment, bool asHead) {
    if (!arena.ring) {
        segment->previous = segment->next = segment;
        arena.ring = segment;
        return;
    }
    Segment* head = arena.ring;
    segment->next = head;
    segment->previous = head->previous;
    head->previous->next = segment;
    head->previous = segment;
    if (asHead) arena.ring = segment;
}

void UnlinkSegment(Arena& arena, Segment* segment) {
    if (segment->next == segment) {
        arena.ring = nullptr;
    } else {
        segment->previous->next = segment->next;
        segment->next->previous = segment->previous;
        if (arena.ring == segment) arena.ring = segment->next;
    }
    if (arena.rover == segment) arena.rover = arena.ring;
    arena.freeBytes -= segment->freeBytes;
    if (segment->largestFree() >= arena.largestFree) arena.largestKnown = false;
    if (!arena.ring) {
        arena.largestFree = arena.widestSegment = 0;
        arena.largestKnown = true;
    }
}

// A segment that can hold a block of `size` bytes: 64 KB, more when the block needs it,
// less when the limit leaves less.
Segment* NewSegment(Arena& arena, size_t size, size_t bytes) {
    const size_t overhead = sizeof(Segment) + sizeof(Block);
    bytes = std::max(bytes, size + overhead);
    if (arena.countsAgainstLimit) bytes = std::min(bytes, Room());
    if (bytes < size + overhead) return nullptr;
    void* raw = BMallocEx(bytes);
    if (!raw) return nullptr;
    if (reinterpret_cast<uintptr_t>(raw) % kAlignment != 0) {
        BFreeEx(raw);
        return nullptr;
    }
    Charge(arena, bytes);
    auto* segment = new (raw) Segment{};
    segment->self = segment;
    segment->arena = &arena;
    segment->total = bytes;
    segment->first = static_cast<char*>(raw) + sizeof(Segment);
    segment->end = segment->first + ((bytes - sizeof(Segment)) & ~(kAlignment - 1));
    arena.widestSegment = std::max(arena.widestSegment, segment->usable());
    InsertFree(*segment, PlaceBlock(*segment, segment->first, segment->usable() - sizeof(Block), nullptr));
    LinkSegment(arena, segment, &arena == &gHeap.main && gHeap.newSegmentFirst);
    return segment;
}

void ReleaseSegment(Arena& arena, Segment* segment) {
    UnlinkSegment(arena, segment);
    Refund(arena, segment->total);
    segment->self = nullptr;
    BFreeEx(segment);
    if (&arena == &gHeap.main && !arena.ring) gHeap.initialised = false;
}

void* AllocateFromSegments(Arena& arena, size_t size) {
    Segment* start = arena.rover ? arena.rover : arena.ring;
    if (start) {
        Segment* segment = start;
        do {
            if (Block* block = FirstFit(*segment, size)) return TakeBlock(*segment, block, size);
            segment = segment->next;
        } while (segment != start);
    }
    if (!arena.growable) return nullptr;
    Segment* segment = NewSegment(arena, size, kSegmentBytes);
    return segment ? TakeBlock(*segment, segment->freeHead, size) : nullptr;
}

bool InitMainHeap() {
    gHeap.limit = std::max(gHeap.limit, kMinimumLimit);
    gHeap.main.largeThreshold = kDefaultLargeThreshold;
    for (;;) {
        if (NewSegment(gHeap.main, kAlignment, kSegmentBytes)) {
            gHeap.initialised = true;
            return true;
        }
        if (gHeap.limit < kLimitFloor + kLimitStep) return false;
        gHeap.limit -= kLimitStep;
    }
}

void FreeSegmentBlock(Arena& arena, Segment& segment, Block* block) {
    block->sizeAndFlags &= ~kInUse;
    if (Block* previous = block->previous; previous && !previous->inUse()) {
        RemoveFree(segment, previous);
        previous->sizeAndFlags = static_cast<uint32_t>(previous->size() + sizeof(Block) + block->size());
        block = previous;
    }
    if (Block* next = NextBlock(segment, block); next && !next->inUse()) {
        RemoveFree(segment, next);
        block->sizeAndFlags = static_cast<uint32_t>(block->size() + sizeof(Block) + next->size());
    }
    if (Block* next = NextBlock(segment, block)) next->previous = block;
    InsertFree(segment, block);
    arena.rover = &segment;
    if (arena.growable && block->size() + sizeof(Block) == segment.usable()) ReleaseSegment(arena, &segment);
}

// Large blocks --------------------------------------------------------------------------

LargeBlock* LargeOf(Block* tag) {
    return reinterpret_cast<LargeBlock*>(reinterpret_cast<char*>(tag) - offsetof(LargeBlock, tag));
}

size_t LargePayload(const LargeBlock* block) {
    return block->total - sizeof(LargeBlock);
}

void LinkLarge(Arena& arena, LargeBlock* block) {
    block->previous = nullptr;
    block->next = arena.large;
    if (arena.large) arena.large->previous = block;
    arena.large = block;
}

void UnlinkLarge(Arena& arena, LargeBlock* block) {
    (block->previous ? block->previous->next : arena.large) = block->next;
    if (block->next) block->next->previous = block->previous;
}

void* AllocateLarge(Arena& arena, size_t size) {
    const size_t total = sizeof(LargeBlock) + size;
    if (!Admit(arena, total)) return nullptr;
    void* raw = BMallocEx(total);
    if (!raw) return nullptr;
    Charge(arena, total);
    auto* block = new (raw) LargeBlock{
        .previous = nullptr,
        .next = nullptr,
        .arena = &arena,
        .total = total,
        .tag = {
            .sizeAndFlags = kLargeBlockFlag | kInUse, .segmentUnits = kLargeBlockMagic, .previous = nullptr}};
    LinkLarge(arena, block);
    return block->tag.payload();
}

void FreeLarge(Arena& arena, LargeBlock* block) {
    UnlinkLarge(arena, block);
    Refund(arena, block->total);
    block->tag.segmentUnits = 0;
    BFreeEx(block);
}

LargeBlock* ResizeLarge(Arena& arena, LargeBlock* block, size_t size) {
    const size_t total = sizeof(LargeBlock) + size;
    if (total > block->total && !Admit(arena, total - block->total)) return nullptr;
    UnlinkLarge(arena, block);
    const size_t oldTotal = block->total;
    auto* moved = static_cast<LargeBlock*>(BRealloc(block, total));
    if (!moved) {
        LinkLarge(arena, block);
        return nullptr;
    }
    Refund(arena, oldTotal);
    Charge(arena, total);
    moved->total = total;
    LinkLarge(arena, moved);
    return moved;
}

// The allocator proper ------------------------------------------------------------------

enum class OnFailure { Raise, ReturnNull };

bool Usable(Arena& arena) {
    return &arena != &gHeap.main || gHeap.enabled;
}

void* Fail(size_t n, OnFailure onFailure) {
    if (onFailure == OnFailure::Raise && n < kSmallRequestLimit) ThrowException();
    return nullptr;
}

void* OrFail(void* p, size_t n, OnFailure onFailure) {
    return p ? p : Fail(n, onFailure);
}

// Serves a request that has already been counted against a planted fault.
void* AllocateBlock(Arena& arena, size_t n, OnFailure onFailure) {
    EnsureCreated();
    if (n == 0 || !Usable(arena)) return nullptr;
    if (n >= kLargestRequest) return Fail(n, onFailure);
    if (!kSegmentsEnabled) return OrFail(AllocateLarge(arena, n), n, onFailure);
    if (&arena == &gHeap.main && !gHeap.initialised && !InitMainHeap()) return Fail(n, onFailure);
    const size_t size = RoundUp(n);
    void* p = size >= arena.largeThreshold && arena.growable ? AllocateLarge(arena, size) : nullptr;
    if (!p) p = AllocateFromSegments(arena, size);
    return OrFail(p, n, onFailure);
}

void* Allocate(Arena& arena, size_t n, OnFailure onFailure) {
    EnsureCreated();
    if (n == 0 || !Usable(arena)) return nullptr;
    if (detail::TakeAllocationFault()) return Fail(n, onFailure);
    return AllocateBlock(arena, n, onFailure);
}

void Free(Arena& arena, void* p) {
    if (!p || !Usable(arena)) return;
    Block* block = static_cast<Block*>(p) - 1;
    if (block->isLarge()) {
        if (LargeBlock* large = LargeOf(block); large->arena == &arena) FreeLarge(arena, large);
        return;
    }
    if (block->sizeAndFlags & kLargeBlockFlag) return;
    Segment* segment = SegmentOf(block);
    if (IsLiveBlock(arena, *segment, block)) FreeSegmentBlock(arena, *segment, block);
}

void* MoveBlock(Arena& arena, void* p, size_t oldSize, size_t n, OnFailure onFailure) {
    void* moved = AllocateBlock(arena, n, onFailure);
    if (!moved) return nullptr;
    std::memcpy(moved, p, std::min(oldSize, n));
    Free(arena, p);
    return moved;
}

void* ReallocateLarge(Arena& arena, LargeBlock* block, size_t n, OnFailure onFailure) {
    const size_t size = kSegmentsEnabled ? RoundUp(n) : n;
    void* p = block->tag.payload();
    if (kSegmentsEnabled && size < arena.largeThreshold)
        return MoveBlock(arena, p, LargePayload(block), n, onFailure);
    if (LargeBlock* resized = ResizeLarge(arena, block, size)) return resized->tag.payload();
    return MoveBlock(arena, p, LargePayload(block), n, onFailure);
}

// Grows a segment block into its free successor when the two together are enough.
bool GrowInPlace(Segment& segment, Block* block, size_t size) {
    Block* next = NextBlock(segment, block);
    if (!next || next->inUse() || block->size() + sizeof(Block) + next->size() < size) return false;
    RemoveFree(segment, next);
    block->sizeAndFlags = static_cast<uint32_t>(block->size() + sizeof(Block) + next->size()) | kInUse;
    if (Block* after = NextBlock(segment, block)) after->previous = block;
    if (Block* rest = SplitOff(segment, block, size)) InsertFree(segment, rest);
    return true;
}

void* ReallocateSegmentBlock(Arena& arena, Segment& segment, Block* block, size_t n, OnFailure onFailure) {
    const size_t size = RoundUp(n);
    void* p = block->payload();
    if (size >= arena.largeThreshold && arena.growable)
        return MoveBlock(arena, p, block->size(), n, onFailure);
    if (size <= block->size()) {
        // The tail is freed like any block, so that it merges with a free successor.
        if (Block* tail = SplitOff(segment, block, size)) {
            tail->sizeAndFlags |= kInUse;
            FreeSegmentBlock(arena, segment, tail);
        }
        return p;
    }
    if (GrowInPlace(segment, block, size)) return p;
    return MoveBlock(arena, p, block->size(), n, onFailure);
}

void* Reallocate(Arena& arena, void* p, size_t n, OnFailure onFailure) {
    if (!p) return Allocate(arena, n, onFailure);
    if (n == 0) {
        Free(arena, p);
        return nullptr;
    }
    if (!Usable(arena)) return nullptr;
    if (n >= kLargestRequest) return Fail(n, onFailure);
    // Growing a block counts as one allocation, whichever path serves it.
    Block* block = static_cast<Block*>(p) - 1;
    if (block->isLarge()) {
        LargeBlock* large = LargeOf(block);
        if (large->arena != &arena) return nullptr;
        if (n > LargePayload(large) && detail::TakeAllocationFault()) return Fail(n, onFailure);
        return ReallocateLarge(arena, large, n, onFailure);
    }
    if (block->sizeAndFlags & kLargeBlockFlag) return nullptr;
    Segment* segment = SegmentOf(block);
    if (!IsLiveBlock(arena, *segment, block)) return nullptr;
    if (n > block->size() && detail::TakeAllocationFault()) return Fail(n, onFailure);
    return ReallocateSegmentBlock(arena, *segment, block, n, onFailure);
}

void ReleaseArena(Arena& arena) {
    while (arena.large)
        FreeLarge(arena, arena.large);
    while (arena.ring)
        ReleaseSegment(arena, arena.ring);
    arena.rover = nullptr;
}

// What the platform could still give before the limit, as one block in a new segment.
size_t UnreservedRest() {
    const size_t overhead = sizeof(Segment) + sizeof(Block);
    const size_t room = Room();
    return room > overhead ? ((room - sizeof(Segment)) & ~(kAlignment - 1)) - sizeof(Block) : 0;
}

template <class Visit>
void ForEachMainSegment(Visit visit) {
    Segment* head = gHeap.main.ring;
    if (!head) return;
    Segment* segment = head;
    do {
        visit(*segment);
        segment = segment->next;
    } while (segment != head);
}

}  // namespace

bool CreateEngineHeap(size_t hostHeapBytes) {
    DestroyEngineHeap();
    gHeap.created = true;
    gHeap.limit = hostHeapBytes > kPlatformReserve ? hostHeapBytes - kPlatformReserve : 0;
    if constexpr (kSegmentsEnabled) {
        if (!NewSegment(gHeap.pool, kAlignment, kSmallPoolBytes)) return false;
    }
    return hostHeapBytes > kPlatformReserve;
}

void DestroyEngineHeap() {
    FreeMainHeap();
    FreeAuxHeap();
    FreeSmallPool();
    gHeap = Heap{};
}

void* MemAlloc(size_t n) {
    return Allocate(gHeap.main, n, OnFailure::Raise);
}
void* TryMemAlloc(size_t n) {
    return Allocate(gHeap.main, n, OnFailure::ReturnNull);
}

void* MemCalloc(size_t count, size_t size) {
    const std::optional<uint64_t> bytes = CheckedMul(count, size);
    if (!bytes || *bytes >= kLargestRequest) return nullptr;
    void* p = MemAlloc(static_cast<size_t>(*bytes));
    if (p) std::memset(p, 0, static_cast<size_t>(*bytes));
    return p;
}

void* MemRealloc(void* p, size_t n) {
    return Reallocate(gHeap.main, p, n, OnFailure::Raise);
}
void MemFree(void* p) {
    Free(gHeap.main, p);
}

void* DuplicateMemoryBlock(const void* data, size_t size) {
    void* copy = MemAlloc(size);
    if (copy) std::memcpy(copy, data, size);
    return copy;
}

void FreeDocumentBlock(void* block) {
    if (block) BFreeEx(block);
}

void* AuxMemAlloc(size_t n) {
    return Allocate(gHeap.aux, n, OnFailure::ReturnNull);
}
void* AuxMemRealloc(void* p, size_t n) {
    return Reallocate(gHeap.aux, p, n, OnFailure::ReturnNull);
}
void AuxMemFree(void* p) {
    Free(gHeap.aux, p);
}

void* PoolAlloc(size_t n) {
    return Allocate(gHeap.pool, n, OnFailure::ReturnNull);
}

void PoolFree(void* p) {
    Free(gHeap.pool, p);
}

void FreeMainHeap() {
    ReleaseArena(gHeap.main);
}
void FreeAuxHeap() {
    ReleaseArena(gHeap.aux);
}
void FreeSmallPool() {
    ReleaseArena(gHeap.pool);
}
void SetHeapEnabled(bool enabled) {
    gHeap.enabled = enabled;
}

void SetNewSegmentFirst(int documentType) {
    // The flowing-text and picture types; PowerPoint (1), PDF (6) and the rest reuse space.
    constexpr struct {
        int first, last;
    } kFreshSegmentTypes[] = {{0, 0}, {2, 5}, {7, 18}, {20, 20}, {33, 33}};
    gHeap.newSegmentFirst = std::ranges::any_of(kFreshSegmentTypes, [&](const auto& range) {
        return documentType >= range.first && documentType <= range.last;
    });
}

ScopedLargeBlockThreshold::ScopedLargeBlockThreshold(size_t threshold) : saved_(gHeap.main.largeThreshold) {
    gHeap.main.largeThreshold = std::max<size_t>(threshold, 1);
}

ScopedLargeBlockThreshold::~ScopedLargeBlockThreshold() {
    gHeap.main.largeThreshold = saved_;
}

size_t GetHeapLimit() {
    EnsureCreated();
    return gHeap.limit;
}

size_t GetHeapUsed() {
    return gHeap.used;
}

size_t GetTotalFree() {
    EnsureCreated();
    return UnreservedRest() + gHeap.main.freeBytes;
}

size_t GetLargestFreeBlock() {
    EnsureCreated();
    const size_t rest = UnreservedRest();
    Arena& main = gHeap.main;
    // While the limit leaves room for a segment, no segment holds a larger block.
    if (rest >= main.widestSegment) return rest;
    if (!main.largestKnown) {
        main.largestFree = 0;
        ForEachMainSegment([&](const Segment& segment) {
            main.largestFree = std::max(main.largestFree, segment.largestFree());
        });
        main.largestKnown = true;
    }
    return std::max(rest, main.largestFree);
}

namespace {

constexpr size_t kScreenHeadroom = 0x80000;
constexpr size_t kMinimumReserve = 0x100000;
constexpr size_t kOtherDocumentReserve = 0x200000;
constexpr size_t kTiledScreens = 10;

// Memory a tiled layout wants: ten screens less what its tiles already hold.
size_t TiledNeed(const MemoryDemand& demand, size_t reserve) {
    const size_t screens = kTiledScreens * demand.screenBytes + reserve;
    return screens > demand.tileBytes ? screens - demand.tileBytes : 0;
}

}  // namespace

MemoryPressure IsMemoryLow(const MemoryDemand& demand) {
    MemoryPressure pressure{.totalFree = GetTotalFree()};
    const bool noRoomForScreen = GetLargestFreeBlock() < demand.screenBytes + kScreenHeadroom;
    const size_t cap =
        demand.pdfDocument ? (demand.screenBytes + kMinimumReserve) * 2 : kOtherDocumentReserve;
    const size_t reserve = std::min(std::max(GetHeapLimit() / 4, kMinimumReserve), cap);
    pressure.threshold = demand.tiledLayout ? TiledNeed(demand, reserve) : demand.screenBytes + reserve;
    pressure.low = noRoomForScreen || pressure.totalFree < pressure.threshold;
    return pressure;
}

bool IsMemoryLowForConversion(const MemoryDemand& demand) {
    if (GetLargestFreeBlock() < demand.screenBytes + kScreenHeadroom) return true;
    const size_t reserve = std::min(std::max(GetHeapLimit() / 4, kMinimumReserve), kOtherDocumentReserve);
    const size_t threshold = demand.tiledLayout ? TiledNeed(demand, reserve) : demand.screenBytes + reserve;
    return GetTotalFree() < threshold;
}

}  // namespace kx
