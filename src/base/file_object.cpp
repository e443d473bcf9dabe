/*
 * Owns one engine file handle and turns the results of the handle layer into byte counts and
 * booleans. Open first closes a file still held, so a failed Open leaves the object closed.
 */
#include "base/file_object.h"

#include <algorithm>
#include <cstdint>

#include "base/file_handle.h"

namespace kx {

namespace {

constexpr int kOpenExtraNone = -1;

int FileOriginOf(SeekOrigin origin) {
    switch (origin) {
        case SeekOrigin::Start:
        case SeekOrigin::Current:
        case SeekOrigin::End:
            return static_cast<int>(origin);
    }
    return static_cast<int>(SeekOrigin::Current);
}

}  // namespace

bool FileObject::Open(const char* path, const char* mode) {
    Close();
    handle_ = FileOpen(path, mode, kOpenExtraNone);
    return handle_ != nullptr;
}

void FileObject::Close() {
    if (!handle_) return;
    FileClose(handle_);
    handle_ = nullptr;
}

size_t FileObject::Read(void* buffer, size_t n) {
    if (!handle_ || n == 0) return 0;
    // The clamp keeps a count above INT64_MAX from becoming negative in the cast.
    const auto got = FileRead(handle_, buffer, static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)));
    return got > 0 ? static_cast<size_t>(got) : 0;
}

bool FileObject::Seek(SeekOrigin origin, int64_t offset) {
    return handle_ && FileSeek(handle_, offset, FileOriginOf(origin)) == 0;
}

int64_t FileObject::Tell() {
    return handle_ ? static_cast<int64_t>(FileTell(handle_)) : 0;
}

int64_t FileObject::GetSize() {
    if (!handle_) return 0;
    const int64_t position = Tell();
    if (!SeekToEnd()) return 0;
    const int64_t end = Tell();
    // Measuring left the position at the end; without this step the caller's next Read would find
    // nothing.
    Seek(SeekOrigin::Start, position);
    return end;
}

}  // namespace kx
