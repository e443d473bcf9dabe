// The engine's files. A handle is a porting-layer file or, for the document being shown,
// a read handle on a copy of it in memory: readers open the same document many times,
// and all but the first open are then served without touching the file system.
//
// The copy (the engine state's docCopy, which every open clears) is made by the first
// read open of the current document when it is no larger than the copy limit, or handed
// over by the host as a memory image. Each memory handle keeps its own position; writing
// never goes to the copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

struct FileHandle {
    void* file = nullptr;  // the porting-layer file; null for a memory handle
    bool inMemory = false;
    bool zeroId = false;            // the open failed but the platform asked to keep the handle
    int64_t position = 0;           // of a memory handle
    const uint8_t* copy = nullptr;  // the copy a memory handle reads
};

enum class FileOrigin : int { Start = 0, Current = 1, End = 2 };

// A new handle (from the engine heap) or null. `extra` is carried for the platform and
// not used by the open itself.
FileHandle* FileOpen(const char* path, const char* mode, int extra = 0);
// Bytes read; 0 at the end, on failure and for a null handle.
int64_t FileRead(FileHandle* handle, void* buffer, int64_t n);
// Bytes written; -1 for a memory handle, which cannot be written.
int64_t FileWrite(FileHandle* handle, const void* buffer, int64_t n);
// 0, or -1 (the position unchanged) when the new position is not in the file.
int FileSeek(FileHandle* handle, int64_t offset, int origin);
int64_t FileTell(FileHandle* handle);
// Closes the file and frees the handle; returns the close's result.
int FileClose(FileHandle* handle);

// Opens `path` into a cleared handle: 1 on success, or when the platform keeps handles
// of failed opens (then with a null file and the zero-id flag); else 0.
int OpenFileHandle(FileHandle* handle, const char* path, const char* mode, int extra = 0);
int CloseFileHandle(FileHandle* handle);

// The path of the document being opened, whose read opens the copy serves; null or
// empty when no document is open.
void SetCurrentDocumentPath(const char* path);

}  // namespace kx
