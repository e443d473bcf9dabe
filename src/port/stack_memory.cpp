#include "port/stack_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kx::port {
namespace {

size_t PageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t RoundUpToPages(size_t size) {
    const size_t page = PageSize();
    return (size + page - 1) / page * page;
}

}  // namespace

StackRegion ReserveStack(size_t size) {
    const size_t page = PageSize();
    if (size == 0 || size > (size_t{1} << 40)) return {};
    const size_t usable = RoundUpToPages(size);
    void* mapping = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return {};
    if (mprotect(mapping, page, PROT_NONE) != 0) {
        munmap(mapping, usable + page);
        return {};
    }
    return {.base = static_cast<char*>(mapping) + page, .size = usable};
}

void ReleaseStack(StackRegion region) {
    if (!region.base) return;
    const size_t page = PageSize();
    munmap(static_cast<char*>(region.base) - page, region.size + page);
}

}  // namespace kx::port
