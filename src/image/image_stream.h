// ImageStream: the one way a decoder reads a picture, whether it sits in an engine file, a memory
// block or a compound-file stream, plain or wrapped in a zlib stream.
//
// A stream covers one region [start, start + length) of its source. Every position is relative to
// the region's start; for the inflating kinds it is the position in the decompressed bytes, and any
// position may be sought: backwards within the window in place, further back by decompressing again
// from the first compressed byte, forwards by decompressing and skipping. End of data is seen in the
// counts that Read returns, in -1 from ReadU8 and in atEnd(); nothing is thrown. The source stays
// the caller's: a stream never closes the file, frees the block or closes the compound-file stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"

namespace kx {

struct FileHandle;
class OleStream;

enum class ImageStreamKind : uint8_t {
    File = 1,
    Memory = 2,
    Ole = 3,
    InflateOle = 4,
    InflateMemory = 5,
    InflateFile = 6,
};

enum class StreamOrigin : int { Start = 0, Current = 1, End = 2 };

class ImageStream : public HeapObject {
  public:
    virtual ~ImageStream() = default;
    ImageStream(const ImageStream&) = delete;
    ImageStream& operator=(const ImageStream&) = delete;

    ImageStreamKind kind() const { return kind_; }
    // The region's length (for the inflating kinds: of the compressed bytes).
    uint64_t size() const { return length_; }
    bool atEnd() const { return atEnd_; }
    void setLittleEndian(bool on) { littleEndian_ = on; }
    bool littleEndian() const { return littleEndian_; }

    // The bytes delivered, fewer than n at the end of the data.
    virtual size_t Read(void* buffer, size_t n) = 0;
    virtual uint64_t Tell() const = 0;
    // Moves to a position inside the region (or, for the inflating kinds, inside the decompressed
    // bytes); false, with the position unchanged, when it is outside. Moving clears atEnd().
    virtual bool SeekTo(uint64_t position) = 0;
    // End counts from size(), which the inflating kinds do not know for their decompressed bytes.
    bool Seek(int64_t offset, StreamOrigin origin);
    bool Skip(uint64_t n) { return Seek(int64_t(n), StreamOrigin::Current); }
    // The picture's first byte in memory for a plain memory stream, else null.
    virtual const uint8_t* DataPointer() const { return nullptr; }
    // Back to the first byte; the inflating kinds restart decompression. False when that fails.
    virtual bool Rewind() { return SeekTo(0); }

    // The next byte, or -1 (and atEnd()) when none is left.
    int ReadU8();
    // Values in the stream's byte order; bytes that are missing count as 0 and set atEnd().
    uint16_t ReadU16();
    uint32_t ReadU32();
    // True when the next bytes equal `expected`; the position does not change.
    bool CompareBytes(std::span<const uint8_t> expected);

  protected:
    ImageStream(ImageStreamKind kind, uint64_t length) : kind_(kind), length_(length) {}
    void setAtEnd(bool on) { atEnd_ = on; }
    // The bytes left from `position` to the region's end.
    uint64_t RemainingFrom(uint64_t position) const { return position < length_ ? length_ - position : 0; }

  private:
    ImageStreamKind kind_;
    uint64_t length_;
    bool littleEndian_ = true;
    bool atEnd_ = false;
};

using ImageStreamPtr = std::unique_ptr<ImageStream>;

// Plain streams; null (with -4 for a missing file or compound-file stream, -1 for missing data, in
// the engine error word) when the source is null or does not hold the region.
ImageStreamPtr OpenFileImageStream(FileHandle* file, uint64_t start, uint64_t length);
ImageStreamPtr OpenMemoryImageStream(const uint8_t* data, uint64_t start, uint64_t length);
ImageStreamPtr OpenOleImageStream(OleStream* stream, uint64_t start, uint64_t length);

// Inflating streams over a zlib stream held in the region: null with -1 when memory is short, -4
// when the source is missing or zlib refuses to start.
enum class InflateWindow : uint8_t {
    Whole,  // all compressed bytes are read at once; a window of up to 512 KB
    Probe,  // only the first 8192 compressed bytes, into an 8192-byte window: for detection
};
ImageStreamPtr OpenInflateFileImageStream(FileHandle* file, uint64_t start, uint64_t length);
ImageStreamPtr OpenInflateMemoryImageStream(const uint8_t* data, uint64_t start, uint64_t length,
                                            InflateWindow window = InflateWindow::Whole);
ImageStreamPtr OpenInflateOleImageStream(OleStream* stream, uint64_t start, uint64_t length,
                                         InflateWindow window = InflateWindow::Whole);
// The probing inflate stream over a compound-file region, for telling a picture's type from the first
// bytes it inflates to: never more than the first 8192 compressed bytes are read.
inline ImageStreamPtr InitProbe(OleStream* stream, uint64_t start, uint64_t length) {
    return OpenInflateOleImageStream(stream, start, length, InflateWindow::Probe);
}

// Writes the whole decompressed content of a zlib stream in memory into a new file; true when the
// data inflated to its end and the file was written and closed.
bool InflateToFile(std::span<const uint8_t> compressed, const char* path);

// The writers' side: an engine file at a base position, positions relative to it.
class FileRowWriter {
  public:
    // `start` 0 means the file's current position; otherwise the file is moved there.
    explicit FileRowWriter(FileHandle* file, int64_t start = 0);
    bool valid() const { return file_ != nullptr; }
    bool Write(const void* bytes, size_t n);
    int64_t Tell() const;
    bool SeekTo(int64_t position);

  private:
    FileHandle* file_;
    int64_t start_ = 0;
};

// A growable memory block written like a file.
class MemoryWriter {
  public:
    MemoryWriter() = default;
    MemoryWriter(const MemoryWriter&) = delete;
    MemoryWriter& operator=(const MemoryWriter&) = delete;
    ~MemoryWriter();

    // False, with nothing written, when the block cannot grow.
    bool Write(const void* bytes, size_t n);
    // Any position up to the furthest one written.
    bool SeekTo(size_t position);
    size_t Tell() const { return position_; }
    std::span<const uint8_t> bytes() const { return {buffer_, length_}; }
    // Hands the block (MemFree it) and its written size to the caller; null when nothing was written.
    uint8_t* TakeBuffer(size_t& size);

  private:
    uint8_t* buffer_ = nullptr;
    size_t capacity_ = 0;
    size_t position_ = 0;
    size_t length_ = 0;
};

}  // namespace kx
