#include "frame/store/store_file.h"

#include "base/fault_injection.h"
#include "base/file_handle.h"
#include "base/heap.h"
#include "kxengine/events.h"
#include "kxengine/porting.h"

namespace kx {
namespace {

constexpr char kReplacementSuffix[] = ".new";

// The name the replacement is written under: beside the file, so that the rename stays
// inside one file system.
bool ReplacementPath(const char* path, char (&out)[KX_PATH_BYTES + sizeof kReplacementSuffix]) {
    const size_t length = std::strlen(path);
    if (length == 0 || length >= KX_PATH_BYTES) return false;
    std::memcpy(out, path, length);
    std::memcpy(out + length, kReplacementSuffix, sizeof kReplacementSuffix);
    return true;
}

bool WriteAll(FileHandle* file, std::span<const uint8_t> bytes) {
    if (detail::TakeFileWriteFault()) return false;
    return bytes.empty() || FileWrite(file, bytes.data(), static_cast<int64_t>(bytes.size())) ==
                                static_cast<int64_t>(bytes.size());
}

}  // namespace

StoreBuffer::StoreBuffer(size_t capacity)
    : data_(static_cast<uint8_t*>(TryMemAlloc(capacity ? capacity : 1))), capacity_(data_ ? capacity : 0) {}

StoreBuffer::~StoreBuffer() {
    if (data_) MemFree(data_);
}

bool StoreBuffer::append(const void* bytes, size_t n) {
    if (n > capacity_ - size_) return false;
    std::memcpy(data_ + size_, bytes, n);
    size_ += n;
    return true;
}

bool PutFieldString(uint8_t* field, size_t capacity, const char* text) {
    std::memset(field, 0, capacity);
    const size_t length = text ? std::strlen(text) : 0;
    if (length >= capacity) return false;
    // The field was cleared above, so the copy stays terminated; a null text copies nothing.
    if (length) std::memcpy(field, text, length);  // NOLINT(bugprone-not-null-terminated-result)
    return true;
}

bool StoreFileExists(const char* path) {
    if (!path || !*path) return false;
    FileHandle* file = FileOpen(path, "rb");
    if (!file) return false;
    FileClose(file);
    return true;
}

StoreRead ReadStoreFile(const char* path, StoreBuffer& buffer) {
    if (!path || !*path) return StoreRead::Missing;
    if (!buffer.valid()) return StoreRead::NoMemory;
    FileHandle* file = FileOpen(path, "rb");
    if (!file) return StoreRead::Missing;
    const size_t limit = buffer.capacity();
    int64_t got = 0;
    while (static_cast<size_t>(got) < limit) {
        const int64_t n = FileRead(file, buffer.data() + got, static_cast<int64_t>(limit) - got);
        if (n <= 0) break;
        got += n;
    }
    FileClose(file);
    buffer.resize(static_cast<size_t>(got));
    return StoreRead::Read;
}

bool ReplaceStoreFile(const char* path, std::span<const uint8_t> bytes) {
    char replacement[KX_PATH_BYTES + sizeof kReplacementSuffix];
    if (!path || !ReplacementPath(path, replacement)) return false;
    FileHandle* file = detail::TakeFileWriteFault() ? nullptr : FileOpen(replacement, "wb");
    if (!file) return false;
    const bool written = WriteAll(file, bytes);
    const bool closed = FileClose(file) == 0 && !detail::TakeFileWriteFault();
    if (!written || !closed || detail::TakeFileWriteFault() || BRename(replacement, path) != 0) {
        BRemove(replacement);
        return false;
    }
    return true;
}

}  // namespace kx
