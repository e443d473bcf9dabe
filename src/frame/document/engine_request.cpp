/*
 * Copies requests into pool blocks and wipes them before release; the header's size field governs
 * both, so it must cover header and payload.
 */
#include "frame/document/engine_request.h"

#include "base/heap.h"

namespace kx {

void WipeSecret(void* p, size_t n) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(p);
    while (n--)
        *bytes++ = 0;
}

void FreeEventRecord(EngineRequest* request) {
    if (!request) return;
    // The size is passed by value, so zeroing the header does not shorten the wipe.
    WipeSecret(request, request->size);
    PoolFree(request);
}

RequestPtr CopyEngineRequest(const EngineRequest& request) {
    void* block = PoolAlloc(request.size);
    if (!block) return nullptr;
    std::memcpy(block, &request, request.size);
    return RequestPtr(static_cast<EngineRequest*>(block));
}

void CopyBoundedString(char* out, size_t outCapacity, const char* field, size_t capacity) {
    if (outCapacity == 0) return;
    size_t length = strnlen(field, capacity);
    // With outCapacity 3, "abcd" is cut to "ab" plus the NUL.
    if (length > outCapacity - 1) length = outCapacity - 1;
    std::memcpy(out, field, length);
    out[length] = '\0';
}

}  // namespace kx
