// FileObject: a file opened through the engine's file handles, for positioned reads.
//
// The compound-file reader and readers that need plain seek-and-read access use it. Every operation
// on a closed object answers 0 or false.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"

namespace kx {

struct FileHandle;

enum class SeekOrigin : int { Start = 0, Current = 1, End = 2 };

class FileObject : public HeapObject {
  public:
    FileObject() = default;
    ~FileObject() { Close(); }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    bool Open(const char* path, const char* mode);
    void Close();
    bool isOpen() const { return handle_ != nullptr; }

    // The bytes read: fewer than n at the end of the file, 0 on failure.
    size_t Read(void* buffer, size_t n);

    // An origin other than the three named ones counts as Current.
    bool Seek(SeekOrigin origin, int64_t offset);
    bool SeekToStart() { return Seek(SeekOrigin::Start, 0); }
    bool SeekToEnd() { return Seek(SeekOrigin::End, 0); }
    int64_t Tell();
    // The file's length; the position is kept.
    int64_t GetSize();

  private:
    FileHandle* handle_ = nullptr;
};

}  // namespace kx
