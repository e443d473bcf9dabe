// The engine heap. All engine memory comes from here, under one hard limit in bytes set
// from the host's heap size. The main heap holds what belongs to the open document and
// is released whole when the document closes, so nothing that outlives a document may
// point into it; the auxiliary heap (fonts and their caches) and the small-record pool
// outlive documents.
//
// Payloads are 16-aligned. A main-heap request under kSmallRequestLimit bytes that
// cannot be served raises the engine exception and never returns null; a larger one
// returns null. The heap is single-threaded: tasks switch only at yield points, never
// inside a heap operation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

// Requests below this size raise on failure instead of returning null.
inline constexpr size_t kSmallRequestLimit = 10'240;
// Taken off the host's heap size for what the platform itself needs.
inline constexpr size_t kPlatformReserve = 492'580;

// Creates the heap with the limit drawn from the host's heap size (IInitialize).
// Returns false when the host's heap is too small to hold the reserve.
bool CreateEngineHeap(size_t hostHeapBytes);
// Releases every part of the heap (teardown). Any pointer into it is then dangling.
void DestroyEngineHeap();

void* MemAlloc(size_t n);
// The same heap, but null instead of the exception: for another library's callbacks.
void* TryMemAlloc(size_t n);
// Zeroed; null when count * size overflows or a large request fails.
void* MemCalloc(size_t count, size_t size);
// Null when n is 0 (p freed) or a large request fails (p stays valid).
void* MemRealloc(void* p, size_t n);
// Null and pointers that are not live blocks of the main heap are ignored.
void MemFree(void* p);
// A main-heap copy of `size` bytes of `data`; null for a size of 0 or when a large request fails.
void* DuplicateMemoryBlock(const void* data, size_t size);
// Returns a block that a reader took straight from the platform (BMallocEx); null is ignored.
void FreeDocumentBlock(void* block);

// The auxiliary heap; null on failure, never raises.
void* AuxMemAlloc(size_t n);
void* AuxMemRealloc(void* p, size_t n);
void AuxMemFree(void* p);

// The small-record pool (queued events and strings): a fixed region that outlives
// documents; null when it is full.
void* PoolAlloc(size_t n);
void PoolFree(void* p);

// Releases every block of the main heap at once (document close).
void FreeMainHeap();
// Releases every block of the auxiliary heap.
void FreeAuxHeap();
// Returns the small-record pool to the platform; until the heap is made again the pool
// serves nothing.
void FreeSmallPool();
// While disabled (the close path destroying the document) main-heap frees are skipped
// and allocations return null.
void SetHeapEnabled(bool enabled);

// Document types whose readers allocate mostly fresh memory put a new segment at the
// head of the ring.
void SetNewSegmentFirst(int documentType);

// Lowers the large-block threshold around one allocation so that its block comes
// straight from the platform; ScopedLargeBlockThreshold puts it back.
class ScopedLargeBlockThreshold {
  public:
    explicit ScopedLargeBlockThreshold(size_t threshold);
    ~ScopedLargeBlockThreshold();
    ScopedLargeBlockThreshold(const ScopedLargeBlockThreshold&) = delete;
    ScopedLargeBlockThreshold& operator=(const ScopedLargeBlockThreshold&) = delete;

  private:
    size_t saved_;
};

size_t GetHeapLimit();
// Bytes taken from the platform for segments and large blocks of both heaps.
size_t GetHeapUsed();
// The unreserved rest plus the free bytes of every main segment.
size_t GetTotalFree();
// The larger of the unreserved rest and the largest free block of any main segment.
size_t GetLargestFreeBlock();

// What the caller knows of the view for the memory checks: the screen's bytes and the
// memory held by the view's tile buffers.
struct MemoryDemand {
    size_t screenBytes = 0;
    size_t tileBytes = 0;
    bool pdfDocument = false;
    bool tiledLayout = false;  // a layout whose tiles count against the threshold
};

struct MemoryPressure {
    size_t totalFree = 0;
    size_t threshold = 0;
    bool low = false;
};

// Whether building pages or views now would run the heap dry.
MemoryPressure IsMemoryLow(const MemoryDemand& demand);
// The same check as the conversion driver makes it.
bool IsMemoryLowForConversion(const MemoryDemand& demand);

}  // namespace kx
