#include "base/file_handle.h"

#include <cstring>
#include <limits>

#include "base/engine_state.h"
#include "base/heap.h"
#include "port/porting.h"

namespace kx {
namespace {

constexpr size_t kPathCapacity = BPATH_CAPACITY;
// The background conversion opens the document's file itself while it runs.
constexpr int kConversionRunning = 16386;

struct DocumentCopy {
    char path[kPathCapacity] = {};
    const uint8_t* bytes = nullptr;
    uint64_t size = 0;
    uint64_t limit = 0;
    bool ownsBytes = false;  // made here, in the main heap
    bool tooLarge = false;
    uint32_t document = 0;  // counts the documents set, so that a stale handle reads nothing
};

DocumentCopy current;

bool IsCurrentDocument(const char* path) {
    return current.path[0] && std::strcmp(path, current.path) == 0;
}

// Reading modes only: "r" and "rb" and the like, without '+'.
bool IsReadMode(const char* mode) {
    return mode && mode[0] == 'r' && !std::strchr(mode, '+');
}

bool FileHasCopy() {
    return current.bytes && !current.tooLarge;
}

// The size of an open file, or -1.
int64_t MeasureFile(void* file) {
    if (BFseek(file, 0, static_cast<int>(FileOrigin::End)) != 0) return -1;
    const int64_t size = BFtell(file);
    if (BFseek(file, 0, static_cast<int>(FileOrigin::Start)) != 0) return -1;
    return size;
}

// Reads the whole current document into the main heap, when it fits the limit. A
// failed or short read leaves no copy: the file is then opened directly.
void CopyCurrentDocument(const char* path) {
    FileHandle file;
    if (!OpenFileHandle(&file, path, "rb") || !file.file) return;
    const int64_t size = MeasureFile(file.file);
    if (size >= 0 && static_cast<uint64_t>(size) > current.limit) current.tooLarge = true;
    if (size > 0 && !current.tooLarge) {
        auto* bytes = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
        if (bytes && BFread(bytes, 1, static_cast<size_t>(size), file.file) == static_cast<size_t>(size)) {
            current.bytes = bytes;
            current.size = static_cast<uint64_t>(size);
            current.ownsBytes = true;
        } else if (bytes) {
            MemFree(bytes);
        }
    }
    CloseFileHandle(&file);
}

bool ServeFromCopy(const char* path, const char* mode) {
    if (!IsReadMode(mode) || !IsCurrentDocument(path)) return false;
    if (!current.bytes && !current.tooLarge) CopyCurrentDocument(path);
    return FileHasCopy() && GetEngineState().convertJobState != kConversionRunning;
}

}  // namespace

int OpenFileHandle(FileHandle* handle, const char* path, const char* mode, int) {
    if (!handle || !path || !*path) return 0;
    *handle = {};
    handle->file = BFopen(path, mode);
    if (handle->file) return 1;
    if (!BUseZeroFileID()) return 0;
    handle->zeroId = true;
    return 1;
}

int CloseFileHandle(FileHandle* handle) {
    return handle ? BFclose(handle->file) : 0;
}

FileHandle* FileOpen(const char* path, const char* mode, int extra) {
    if (!path || !*path) return nullptr;
    auto* handle = static_cast<FileHandle*>(MemAlloc(sizeof(FileHandle)));
    if (!handle) return nullptr;
    if (ServeFromCopy(path, mode)) {
        *handle = {};
        handle->inMemory = true;
        handle->document = current.document;
        return handle;
    }
    if (OpenFileHandle(handle, path, mode, extra)) return handle;
    MemFree(handle);
    return nullptr;
}

int64_t FileRead(FileHandle* handle, void* buffer, int64_t n) {
    if (!handle || !buffer || n <= 0) return 0;
    if (!handle->inMemory)
        return handle->file ? static_cast<int64_t>(BFread(buffer, 1, static_cast<size_t>(n), handle->file))
                            : 0;
    if (handle->document != current.document || !current.bytes || handle->position >= current.size) return 0;
    const uint64_t count = std::min(static_cast<uint64_t>(n), current.size - handle->position);
    std::memcpy(buffer, current.bytes + handle->position, count);
    handle->position += count;
    return static_cast<int64_t>(count);
}

int64_t FileWrite(FileHandle* handle, const void* buffer, int64_t n) {
    if (!handle) return 0;
    if (handle->inMemory) return -1;
    if (!handle->file || !buffer || n <= 0) return 0;
    return static_cast<int64_t>(BFwrite(buffer, 1, static_cast<size_t>(n), handle->file));
}

int FileSeek(FileHandle* handle, int64_t offset, int origin) {
    if (!handle) return -1;
    if (!handle->inMemory) {
        if (!handle->file || offset < std::numeric_limits<long>::min() ||
            offset > std::numeric_limits<long>::max())
            return -1;
        return BFseek(handle->file, static_cast<long>(offset), origin) == 0 ? 0 : -1;
    }
    int64_t base = 0;
    switch (static_cast<FileOrigin>(origin)) {
        case FileOrigin::Start:
            base = 0;
            break;
        case FileOrigin::Current:
            base = static_cast<int64_t>(handle->position);
            break;
        case FileOrigin::End:
            base = static_cast<int64_t>(current.size);
            break;
        default:
            return -1;
    }
    // Both terms lie within the copy's size or an int64_t, so only the sum needs a check.
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0 ||
        static_cast<uint64_t>(target) > current.size)
        return -1;
    handle->position = static_cast<uint64_t>(target);
    return 0;
}

int64_t FileTell(FileHandle* handle) {
    if (!handle) return 0;
    if (handle->inMemory) return static_cast<int64_t>(handle->position);
    return handle->file ? BFtell(handle->file) : 0;
}

int FileClose(FileHandle* handle) {
    if (!handle) return 0;
    const int result = handle->inMemory ? 0 : CloseFileHandle(handle);
    MemFree(handle);
    return result;
}

void SetCurrentDocument(const char* path, std::span<const uint8_t> image, size_t copyLimit) {
    ForgetCurrentDocument();
    const size_t length = path ? strnlen(path, kPathCapacity - 1) : 0;
    std::memcpy(current.path, path ? path : "", length);
    current.path[length] = '\0';
    current.bytes = image.empty() ? nullptr : image.data();
    current.size = image.size();
    current.limit = copyLimit;
}

void ForgetCurrentDocument() {
    if (current.ownsBytes) MemFree(const_cast<uint8_t*>(current.bytes));
    const uint32_t next = current.document + 1;
    current = {};
    current.document = next;
}

}  // namespace kx
