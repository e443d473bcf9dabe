// Opens each input as a zip package from memory, lists its entries and extracts each one that
// fits a small buffer, as the package readers do.
#include <cstddef>
#include <cstdint>
#include <span>

#include "heap_scope.h"
#include "ooxml/zip/zip_archive.h"

namespace {

constexpr uint32_t kLargestExtract = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx;
    static uint8_t block[kLargestExtract];
    // The entry point takes a block of no length as a path: no package comes that way.
    if (size == 0) return 0;
    fuzz::RunOnFreshHeap([&] {
        ZipArchivePtr zip = ZipOpenArchive(data, size, nullptr);
        if (!zip) return;
        const int32_t count = ZipGetEntryCount(zip.get());
        for (int32_t i = 0; i < count; ++i) {
            ZipEntryInfo info;
            if (ZipGetEntryInfo(zip.get(), i, &info) != ZipResult::Ok) continue;
            const uint32_t bytes = ZipGetEntrySize(zip.get(), i);
            if (bytes <= kLargestExtract) ZipExtractEntry(zip.get(), i, std::span(block, bytes));
        }
        ZipCloseArchive(std::move(zip));
    });
    return 0;
}
