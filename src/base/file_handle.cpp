/*
 * Opens, reads, writes and seeks files through the porting layer, or serves reads from one shared
 * copy of the current document in memory. FileOpen chooses the route once, and the handle's
 * inMemory flag steers the later calls. The copy's bytes, size and limit live in the engine state,
 * while the reading position lives in the handle. SetCurrentDocumentPath must run before the opens
 * that are to use the copy.
 */
#include "base/file_handle.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/engine_state.h"
#include "base/heap.h"
#include "port/porting.h"

namespace kx {
namespace {

constexpr size_t kPathCapacity = BPATH_CAPACITY;

char currentPath[kPathCapacity];

DocumentCopy& Copy() {
    return GetEngineState().docCopy;
}

// Paths are compared byte for byte, so another spelling of the same file's path is opened
// directly.
bool IsCurrentDocument(const char* path) {
    return currentPath[0] && std::strcmp(path, currentPath) == 0;
}

// Reading modes only: "r" and "rb" and the like, without '+'.
bool IsReadMode(const char* mode) {
    return mode && mode[0] == 'r' && !std::strchr(mode, '+');
}

bool FileHasCopy() {
    return Copy().data && !Copy().tooLarge;
}

// The size of an open file, or -1.
int64_t MeasureFile(void* file) {
    if (BFseek(file, 0, static_cast<int>(FileOrigin::End)) != 0) return -1;
    const int64_t size = BFtell(file);
    // The caller reads from the start next, so a failed seek back counts as a failed measurement.
    if (BFseek(file, 0, static_cast<int>(FileOrigin::Start)) != 0) return -1;
    return size;
}

// Reads the whole current document into the main heap, when it fits the limit; the
// copy goes with the heap when the document closes. A failed or short read leaves no
// copy: the file is then opened directly, and the next open tries again.
void CopyCurrentDocument(const char* path) {
    FileHandle file;
    // FileOpen would come back here through ServeFromCopy while no copy exists yet, so the
    // lower-level open is used. It may also succeed with a null file, in the zero-id case, which
    // leaves nothing to read.
    if (!OpenFileHandle(&file, path, "rb") || !file.file) return;
    const int64_t size = MeasureFile(file.file);
    // The flag lasts until the engine state is cleared, so later opens do not measure the file
    // again. With the default limit of 0, every file that is not empty counts as too large.
    if (size > Copy().limit) Copy().tooLarge = true;
    if (size > 0 && !Copy().tooLarge) {
        auto* bytes = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
        if (bytes && BFread(bytes, 1, static_cast<size_t>(size), file.file) == static_cast<size_t>(size)) {
            Copy().data = bytes;
            Copy().size = size;
        } else if (bytes) {
            MemFree(bytes);
        }
    }
    CloseFileHandle(&file);
}

bool ServeFromCopy(const char* path, const char* mode) {
    if (!IsReadMode(mode) || !IsCurrentDocument(path)) return false;
    if (!Copy().data && !Copy().tooLarge) CopyCurrentDocument(path);
    // While a conversion is running, new opens go to the file even when a copy exists.
    return FileHasCopy() && GetEngineState().convertJobState != ConvertJobState::Converting;
}

// A stale handle (its document closed, or another opened) reads nothing.
int64_t ReadCopy(FileHandle& handle, void* buffer, int64_t n) {
    const DocumentCopy& copy = Copy();
    // The handle remembers the address of the copy it was opened on, and that is compared with the
    // current one before any byte is touched.
    if (handle.copy != copy.data || !copy.data || handle.position >= copy.size) return 0;
    // The check above leaves at least one byte: at position 90 of 100, a request for 25 gives 10.
    const int64_t count = std::min(n, copy.size - handle.position);
    std::memcpy(buffer, copy.data + handle.position, static_cast<size_t>(count));
    handle.position += count;
    return count;
}

int SeekCopy(FileHandle& handle, int64_t offset, int origin) {
    int64_t base = 0;
    switch (static_cast<FileOrigin>(origin)) {
        case FileOrigin::Start:
            base = 0;
            break;
        case FileOrigin::Current:
            base = handle.position;
            break;
        case FileOrigin::End:
            base = Copy().size;
            break;
        default:
            return -1;
    }
    int64_t target = 0;
    // The end itself is a valid position, where the next read gives 0 bytes. With a size of 100,
    // End with -10 lands on 90, while End with 1 is refused. The position is stored only after the
    // checks pass.
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > Copy().size) return -1;
    handle.position = target;
    return 0;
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
        handle->copy = Copy().data;
        return handle;
    }
    // MemAlloc does not clear the block, so each route must reset the handle; OpenFileHandle does
    // it before it opens.
    if (OpenFileHandle(handle, path, mode, extra)) return handle;
    MemFree(handle);
    return nullptr;
}

int64_t FileRead(FileHandle* handle, void* buffer, int64_t n) {
    if (!handle || !buffer || n <= 0) return 0;
    if (handle->inMemory) return ReadCopy(*handle, buffer, n);
    if (!handle->file) return 0;
    return static_cast<int64_t>(BFread(buffer, 1, static_cast<size_t>(n), handle->file));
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
        // The porting layer takes a long, which has 32 bits on some platforms. There an offset of
        // 3,000,000,000 is refused instead of being cut to another position.
        if (!handle->file || offset < std::numeric_limits<long>::min() ||
            offset > std::numeric_limits<long>::max())
            return -1;
        return BFseek(handle->file, static_cast<long>(offset), origin) == 0 ? 0 : -1;
    }
    return SeekCopy(*handle, offset, origin);
}

int64_t FileTell(FileHandle* handle) {
    if (!handle) return 0;
    if (handle->inMemory) return handle->position;
    return handle->file ? BFtell(handle->file) : 0;
}

int FileClose(FileHandle* handle) {
    if (!handle) return 0;
    // A memory handle has no file to close and does not own the copy, which other handles may
    // still be reading.
    const int result = handle->inMemory ? 0 : CloseFileHandle(handle);
    MemFree(handle);
    return result;
}

void SetCurrentDocumentPath(const char* path) {
    // A null path clears the current one. A longer path is cut to leave room for the terminator,
    // and then no longer matches its full form.
    const size_t length = path ? strnlen(path, kPathCapacity - 1) : 0;
    std::memcpy(currentPath, path ? path : "", length);
    currentPath[length] = '\0';
}

}  // namespace kx
