/*
 * Serves exact reads at a given offset from a file or from a memory block. The open call records
 * the size, and readAt checks each request against it before it touches any bytes.
 */
#include "ooxml/zip/zip_source.h"

#include <cstring>

#include "base/file_handle.h"

namespace kx {

bool ZipBlock::allocate(uint64_t size) {
    // The old block goes before the limit is tested, so a refused request loses the former
    // contents too.
    MemFree(data_);
    data_ = nullptr;
    size_ = 0;
    if (size == 0) return true;
    if (size > GetHeapLimit()) return false;
    data_ = static_cast<uint8_t*>(TryMemAlloc(static_cast<size_t>(size)));
    if (!data_) return false;
    size_ = static_cast<size_t>(size);
    return true;
}

ZipSource::~ZipSource() {
    if (file_) FileClose(file_);
}

bool ZipSource::openFile(const char* path) {
    file_ = FileOpen(path, "rb");
    if (!file_) return false;
    if (FileSeek(file_, 0, static_cast<int>(FileOrigin::End)) != 0) return false;
    const int64_t end = FileTell(file_);
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    return end >= 0;
}

void ZipSource::openMemory(std::span<const uint8_t> block) {
    memory_ = block;
    size_ = block.size();
}

bool ZipSource::readAt(uint64_t offset, std::span<uint8_t> out) {
    // Subtracting after the offset check cannot wrap: with size_ 100, offset 90 and 20 bytes
    // wanted, 20 > 10 fails.
    if (offset > size_ || out.size() > size_ - offset) return false;
    if (out.empty()) return true;
    if (!file_) {
        std::memcpy(out.data(), memory_.data() + offset, out.size());
        return true;
    }
    if (FileSeek(file_, static_cast<int64_t>(offset), static_cast<int>(FileOrigin::Start)) != 0) return false;
    return FileRead(file_, out.data(), static_cast<int64_t>(out.size())) == static_cast<int64_t>(out.size());
}

}  // namespace kx
