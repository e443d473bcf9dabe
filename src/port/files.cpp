// File and directory services over stdio and POSIX.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "port/porting.h"
#include "port/system_root.h"

namespace {

using kx::port::SystemPath;

FILE* Stream(void* file) {
    return static_cast<FILE*>(file);
}

// Read-only is judged by the owner's permission bits, not by what this process may do: mode 0444
// counts as read-only, 0644 does not.
int KindOf(const struct stat& info) {
    int kind = S_ISDIR(info.st_mode) ? BFILE_KIND_DIRECTORY : 0;
    if ((info.st_mode & S_IRUSR) && !(info.st_mode & S_IWUSR)) kind |= BFILE_KIND_READ_ONLY;
    return kind;
}

}  // namespace

extern "C" {

void* BFopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(SystemPath(path).c_str(), mode);
}

int BFclose(void* file) {
    return file ? std::fclose(Stream(file)) : EOF;
}

size_t BFread(void* buffer, size_t size, size_t count, void* file) {
    if (!buffer || !file) return 0;
    return std::fread(buffer, size, count, Stream(file));
}

// Returns bytes, where BFread returns items: 3 items of 4 bytes give 12. Count and size also come
// in the opposite order to BFread. Each write is flushed, and a failed flush returns 0 even if
// items were accepted.
size_t BFwrite(const void* buffer, size_t count, size_t size, void* file) {
    if (!buffer || !file || size == 0) return 0;
    const size_t written = std::fwrite(buffer, size, count, Stream(file));
    if (written == 0 || std::fflush(Stream(file)) != 0) return 0;
    return written * size;
}

int BFseek(void* file, long offset, int origin) {
    if (!file) return -1;
    return std::fseek(Stream(file), offset, origin) == 0 ? 0 : -1;
}

long BFtell(void* file) {
    return file ? std::ftell(Stream(file)) : -1;
}

// Tests by opening for reading, so a file that exists but may not be read counts as absent.
int BFileExist(const char* path) {
    FILE* file = path ? std::fopen(SystemPath(path).c_str(), "rb") : nullptr;
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

int BRemove(const char* path) {
    return path ? std::remove(path) : -1;
}

int BRename(const char* oldPath, const char* newPath) {
    return oldPath && newPath ? std::rename(oldPath, newPath) : -1;
}

// Returns 0 on success and -1 on failure, the reverse sense of BGetFileInfoEx. The size keeps only
// its low 32 bits, so 5 GiB reads as 1 GiB.
int BGetFileInfo(const char* path, uint32_t* size, int64_t* time) {
    struct stat info;
    if (!path) return -1;
    if (const int failed = stat(SystemPath(path).c_str(), &info); failed != 0) return failed;
    if (size) *size = static_cast<uint32_t>(info.st_size);
    if (time) *time = info.st_mtime;
    return 0;
}

// Returns 1 on success and 0 on failure; the outputs are optional and stay untouched on failure.
int BGetFileInfoEx(const char* path, int* kind, uint64_t* size, int64_t* time) {
    struct stat info;
    if (!path || stat(SystemPath(path).c_str(), &info) != 0) return 0;
    if (size) *size = static_cast<uint64_t>(info.st_size);
    if (time) *time = info.st_mtime;
    if (kind) *kind = KindOf(info);
    return 1;
}

int BFgetc(void*) {
    return 0;
}
int BFputc(int, void*) {
    return 0;
}
int Bungetc(int, void*) {
    return 0;
}
int BSetFileTime(const char*, int64_t) {
    return 0;
}
int BUseZeroFileID(void) {
    return 0;
}

// A name that already exists counts as success. mkdir makes only the last part of the path, so its
// parent must exist.
int BMakeDirectory(const char* path) {
    if (!path) return 0;
    return mkdir(path, 0777) == 0 || errno == EEXIST ? 1 : 0;
}

int BDeleteDirectory(const char*) {
    return 1;
}

}  // extern "C"
