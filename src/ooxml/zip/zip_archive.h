// The zip archives that OOXML packages live in, read only.
//
// An archive is opened from a path or a memory block; its central directory is read and
// indexed once, so that describing or extracting an entry by index costs no walk. Entries
// are stored or deflated, optionally under the traditional PKWARE encryption. An entry's
// bytes come out into a caller's block, whose size must hold the entry's declared size,
// or into a file. Declared sizes are never trusted further than the block or the file
// they are written to: an entry whose data ends before its declared size is an error, and
// no entry writes past its declared size. The CRC is not checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kx {

class ZipArchive;

// Results of the public operations.
enum class ZipResult : uint32_t {
    Ok = 0,
    CannotOpen = 0x200,
    WriteFailed = 0x400,
    BlockTooSmall = 0x600,
    CorruptEntry = 0x700,
    ReadError = 0x800,
    BadPassword = 0x1000,
    BadArgument = 0x10000,
    NotReadable = 0x80000,
    AlreadyOpen = 0x1000000,
    InflateFailed = 0x5000000,
};

namespace ZipAttribute {
inline constexpr uint32_t ReadOnly = 1;
inline constexpr uint32_t Hidden = 2;
inline constexpr uint32_t System = 4;
inline constexpr uint32_t Folder = 16;
inline constexpr uint32_t Archive = 32;
}  // namespace ZipAttribute

inline constexpr size_t kZipNameBytes = 260;
// The room of a target path of ZipExtractEntryToFile, terminator included.
inline constexpr size_t kZipPathBytes = 512;

// One entry, as described to callers. For index -1 the index field holds the entry count.
struct ZipEntryInfo {
    int32_t index = 0;
    // Sanitised: no drive prefix, no leading separators, no "/../" steps.
    char name[kZipNameBytes] = {};
    uint32_t attributes = 0;
    uint32_t accessTime = 0;        // DOS date-time, or the Unix time of a "UT" extra block
    uint32_t modificationTime = 0;  // the same
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
};

struct ZipArchiveDeleter {
    void operator()(ZipArchive* zip) const;
};
using ZipArchivePtr = std::unique_ptr<ZipArchive, ZipArchiveDeleter>;

// Null when the file is missing or not a zip archive (or a multi-disk one).
ZipArchivePtr ZipOpenArchiveFile(const char* path, const char* password);
// A zip held in memory, which must outlive the archive; a length of 0 takes `block` as a path.
ZipArchivePtr ZipOpenArchive(const void* block, size_t length, const char* password);
ZipResult ZipCloseArchive(ZipArchivePtr zip);

int32_t ZipGetEntryCount(const ZipArchive* zip);
// Fills `info`; index -1 gives the count. A failed call leaves index 0, an empty name and size 0.
ZipResult ZipGetEntryInfo(ZipArchive* zip, int32_t index, ZipEntryInfo* info);
// The declared uncompressed size; 0 for an index out of range or an entry that cannot be described.
uint32_t ZipGetEntrySize(ZipArchive* zip, int32_t index);

// Inflates the entry into `block`, which must hold its declared size. A non-null password
// replaces the stored one first. 1 on success, 0 otherwise.
int ZipExtractEntryToMemory(const char* password, ZipArchive* zip, int32_t index, std::span<uint8_t> block);
// The same with the full result code, and the stored password.
ZipResult ZipExtractEntry(ZipArchive* zip, int32_t index, std::span<uint8_t> block);

// Writes the entry into a new file; 1 on success, 0 otherwise. `path` (a buffer of
// kZipPathBytes) is the whole target path, or with dropFolder set a folder to which the
// entry's file name (what follows its last '/' or '\') is appended; on success it holds
// the final path. The file is created exclusively: an existing file is never replaced.
// A file name that is empty, "." or "..", and a path that does not fit, are refused.
int ZipExtractEntryToFile(const char* password, ZipArchive* zip, int32_t index, char* path, bool dropFolder);

}  // namespace kx
