// Memory services: the C library's allocator, with a trace of every failure.
#include <cstdlib>
#include <cstring>

#include "port/porting.h"

namespace {

void* TracedMalloc(const char* format, size_t size) {
    void* p = std::malloc(size);
    if (!p) BTrace(format, static_cast<int>(size), static_cast<unsigned>(size));
    return p;
}

}  // namespace

extern "C" {

void* BMalloc(size_t size) {
    return TracedMalloc("BMalloc [%d][0x%x]", size);
}
void* BMallocEx(size_t size) {
    return TracedMalloc("BMallocEx [%d][0x%x]", size);
}
void* BFileMapMalloc(size_t size) {
    return TracedMalloc("BFileMapMalloc [%d][0x%x]", size);
}

void BFree(void* p) {
    std::free(p);
}
void BFreeEx(void* p) {
    std::free(p);
}
void BFileMapFree(void* p) {
    std::free(p);
}

void* BRealloc(void* p, size_t size) {
    return std::realloc(p, size);
}

void* BMmemmove(void* destination, const void* source, size_t n) {
    return std::memmove(destination, source, n);
}

void* BGetStackAddress(void) {
    return nullptr;
}

}  // extern "C"
