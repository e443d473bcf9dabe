// OleFile reads a compound file (the container of Word and PowerPoint binary documents) and offers its
// streams by name.
//
// All tables (DIFAT, FAT, mini-FAT, directory) are read once at open time and every stream's sector
// chain is turned into merged extents then, so that reading a stream needs no table lookups. Nothing in
// the file is trusted: every sector id is held against the bytes present, every chain is walked with a
// visited set, and the directory tree walk has a nesting limit. A damaged file opens with what can be
// read of it, or fails at once with an error word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/allocator.h"

namespace kx {

class FileObject;
class OleFile;

enum class OleError : uint32_t {
    None = 0,
    ReadFailed = 1,         // the file would not open, or a table sector lies beyond its bytes
    BadStructure = 2,       // signature, directory or tree malformed
    NoSuchStream = 3,       // OpenStream found no stream of that name
    ShortRead = 4,          // a stream read delivered fewer bytes than asked
    MiniFatOutsideFat = 5,  // the mini-FAT chain left the FAT
};

enum class OleEntryType : uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

// One 128-byte directory entry, decoded.
struct OleDirEntry {
    std::array<uint16_t, 32> name{};
    uint16_t nameLength = 0;  // in bytes, the terminating 0 unit included
    OleEntryType type = OleEntryType::Empty;
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t child = 0;
    uint32_t startSector = 0;
    uint32_t size = 0;
    uint16_t depth = 0;  // set by the tree walk: 0 for the root (and for entries it does not reach)
};

// A run of a stream's bytes that lies contiguously in the file.
struct OleExtent {
    uint64_t fileOffset = 0;
    uint32_t streamOffset = 0;
    uint32_t length = 0;
};

// A stream of an open compound file. It belongs to its OleFile and keeps its own position, so that
// several streams of one file may be read in turn.
class OleStream : public HeapObject {
  public:
    // The bytes read; fewer than n (and ShortRead in the file's error word) at the end of the stream.
    size_t Read(void* buffer, size_t n);

    // Little-endian values; a value that could not be read whole is 0.
    OleStream& ReadU8(uint8_t& value);
    OleStream& ReadU16(uint16_t& value);
    OleStream& ReadS16(int16_t& value);
    OleStream& ReadU32(uint32_t& value);
    OleStream& ReadS32(int32_t& value);
    OleStream& ReadChar(char16_t& unit);

    // Positions run from 0 to length(); a move past either end stops there.
    void Seek(uint32_t offset);
    void Skip(int64_t delta);
    uint32_t Tell() const { return position_; }
    bool AtEnd() const { return position_ == length_; }

    // The owning file's error word, which the call clears.
    OleError TakeError();

    std::string_view name() const { return {name_.data(), nameLength_}; }
    OleEntryType type() const { return type_; }
    // The size the directory states.
    uint32_t size() const { return size_; }
    // The bytes the sector chain actually holds: at most size(), less in a damaged file.
    uint32_t length() const { return length_; }

    OleStream(OleFile& owner, const OleDirEntry& entry, Vector<OleExtent> extents);

  private:
    friend class OleFile;
    size_t LocateExtent(uint32_t position);
    template <class Int>
    Int ReadLittleEndian();

    OleFile& owner_;
    Vector<OleExtent> extents_;
    std::array<char, 32> name_{};
    uint8_t nameLength_ = 0;
    OleEntryType type_ = OleEntryType::Empty;
    uint32_t size_ = 0;
    uint32_t length_ = 0;
    uint32_t position_ = 0;
    size_t extentIndex_ = 0;
};

class OleFile : public HeapObject {
  public:
    OleFile();
    ~OleFile();
    OleFile(const OleFile&) = delete;
    OleFile& operator=(const OleFile&) = delete;

    // Opens the file "rb" and loads it. A name ending in ".ppt" or ".PPT" also looks for the
    // PowerPoint dual storage, whose streams then replace the main ones for OpenStream.
    bool OpenPath(const char* path);
    // Loads from bytes the caller keeps alive while the file is open.
    bool OpenMemory(std::span<const uint8_t> image);
    void Close();

    // A file opened from a path may let its file handle go between reads and take it up again:
    // the tables and streams stay, and reads while it is let go deliver nothing. ReopenFile fails
    // when the path will not open or no longer has the size it had.
    void ReleaseFile();
    bool ReopenFile(const char* path);
    // False only while the file handle is let go.
    bool isFileOpen() const;

    // The stream of that name, at offset 0; of several with the name, a later and larger one wins.
    // Null, with NoSuchStream, when there is none.
    OleStream* OpenStream(std::string_view name);

    // The streams OpenStream chooses from, in directory order.
    std::span<const std::unique_ptr<OleStream>> streams() const {
        return dualStorage_ ? std::span(dualStreams_) : std::span(streams_);
    }

    OleError error() const { return error_; }
    OleError TakeError();
    bool usesDualStorage() const { return dualStorage_; }
    bool isFromFile() const { return file_ != nullptr; }
    uint64_t fileSize() const { return size_; }

  private:
    friend class OleStream;
    struct Header;
    class SectorSet;

    // Where a byte of the mini stream lies in the file, and how many bytes from it run on there.
    struct MappedOffset {
        uint64_t fileOffset;
        uint64_t contiguous;
    };

    // Opens the path "rb" and measures it; notes whether its name is a PowerPoint one.
    bool OpenFile(const char* path);
    bool Load();
    bool ReadHeader(Header& header);
    bool LoadDifat(const Header& header);
    bool LoadFat(const Header& header);
    bool LoadMiniFat(const Header& header);
    bool LoadDirectory(const Header& header);
    bool WalkDirectoryTree(uint32_t id, uint16_t depth, SectorSet& walked);
    void BuildStreams(const Header& header);
    bool FindDualStorage(const Header& header);
    std::unique_ptr<OleStream> BuildStream(const OleDirEntry& entry, const Header& header);
    Vector<OleExtent> FatExtents(const OleDirEntry& entry);
    Vector<OleExtent> MiniFatExtents(const OleDirEntry& entry);
    std::optional<MappedOffset> MapMiniStreamOffset(uint64_t offset) const;
    bool ReadSectorTable(uint32_t sector, Vector<uint32_t>& table, size_t entries);
    bool Fail(OleError error);
    bool MarkInChain(Vector<uint32_t>& marks, uint64_t id);

    size_t ReadAt(uint64_t offset, void* buffer, size_t n);
    uint64_t sectorCount() const;

    std::unique_ptr<FileObject> file_;
    std::span<const uint8_t> image_;
    uint64_t size_ = 0;
    uint64_t filePosition_ = 0;
    OleError error_ = OleError::None;
    bool isPowerPointName_ = false;
    bool dualStorage_ = false;
    Vector<uint32_t> difat_;
    Vector<uint32_t> fat_;
    Vector<uint32_t> miniFat_;
    Vector<OleDirEntry> entries_;
    Vector<std::unique_ptr<OleStream>> streams_;
    Vector<std::unique_ptr<OleStream>> dualStreams_;
    OleStream* rootStream_ = nullptr;
    // While streams are built: the chain that last visited each sector and mini sector, so that
    // no chain takes a sector twice and a new chain need not clear them.
    Vector<uint32_t> sectorMarks_;
    Vector<uint32_t> miniSectorMarks_;
    uint32_t chain_ = 0;
    uint32_t rememberedSlot_ = 0;
    int nesting_ = 0;
};

// Opens the document being loaded as a compound file (from the engine's memory copy of it when there
// is one). Null, with the engine error signalled, when it fails.
std::unique_ptr<OleFile> OpenDocumentCompoundFile(const char* path);

}  // namespace kx
