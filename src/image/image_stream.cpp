/*
 * Gives decoders clamped, region-relative reads over files, memory and compound-file streams, and
 * inflates zlib data through a movable window. The opening functions check their source first; for
 * files and compound-file streams they also copy the compressed region into the stream before zlib
 * starts. Seek and the value readers rest on the virtual Read, Tell and SeekTo, so they work alike
 * on each kind. A failed opening goes to the engine error word through Fail, while a short read
 * shows in its count. The writers at the end go the other way, into a file or a growing block.
 */
#include "image/image_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/file_handle.h"
#include "base/heap.h"
#include "base/ole_file.h"
#include "base/zem_try.h"

namespace kx {
namespace {

constexpr int32_t kUnreadable = -4;
constexpr int32_t kOutOfMemory = -1;

// The code is stored before the signal, so the error word already holds it when SignalEngineError
// runs.
void Fail(int32_t code) {
    GetEngineState().lastError = code;
    SignalEngineError();
}

// A heap block that never raises: the streams report a lack of memory in their own way.
struct HeapBlock {
    uint8_t* bytes = nullptr;
    size_t size = 0;

    HeapBlock() = default;
    // A copy would make two owners free the same bytes.
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    ~HeapBlock() { MemFree(bytes); }
    void Free() {
        MemFree(bytes);
        bytes = nullptr;
        size = 0;
    }
    // The old block goes before the new one is requested, so its contents never survive, and a
    // failure leaves the block empty with size 0. InflateImageStream::Start relies on that to try
    // again with smaller sizes.
    bool Allocate(size_t n) {
        MemFree(bytes);
        bytes = static_cast<uint8_t*>(TryMemAlloc(n));
        size = bytes ? n : 0;
        return bytes != nullptr;
    }
};

// ---- Plain streams --------------------------------------------------------------------------------

class FileImageStream final : public ImageStream {
  public:
    FileImageStream(FileHandle* file, uint64_t start, uint64_t length)
        : ImageStream(ImageStreamKind::File, length), file_(file), start_(start) {}

    size_t Read(void* buffer, size_t n) override {
        // With a length of 100 and position 90, a request for 32 bytes is cut to 10; past the end
        // it becomes 0.
        n = size_t(std::min<uint64_t>(n, RemainingFrom(position_)));
        int64_t got = 0;
        // Seeking before each read lets other users of the handle move it in between. A failed
        // seek or a negative count is taken as 0 bytes.
        if (n > 0 && FileSeek(file_, int64_t(start_ + position_), int(StreamOrigin::Start)) == 0)
            got = std::max<int64_t>(FileRead(file_, buffer, int64_t(n)), 0);
        position_ += uint64_t(got);
        // n is already clamped here: with 10 bytes left, a request for 32 that gets all 10 leaves
        // atEnd() false, and the next read, which gets nothing, sets it.
        setAtEnd(got == 0 || size_t(got) < n);
        return size_t(got);
    }
    uint64_t Tell() const override { return position_; }
    bool SeekTo(uint64_t position) override {
        if (position > size()) return false;
        // Only the number changes; the file itself is moved by the next Read. A position equal to
        // size() is accepted.
        position_ = position;
        setAtEnd(false);
        return true;
    }

  private:
    FileHandle* file_;
    uint64_t start_;
    uint64_t position_ = 0;
};

class MemoryImageStream final : public ImageStream {
  public:
    MemoryImageStream(const uint8_t* data, uint64_t length)
        : ImageStream(ImageStreamKind::Memory, length), data_(data) {}

    size_t Read(void* buffer, size_t n) override {
        n = size_t(std::min<uint64_t>(n, RemainingFrom(position_)));
        if (n > 0) std::memcpy(buffer, data_ + position_, n);
        position_ += n;
        // Unlike in the file stream, atEnd() turns true as soon as the last byte is taken, without
        // a further empty read.
        setAtEnd(position_ >= size());
        return n;
    }
    uint64_t Tell() const override { return position_; }
    bool SeekTo(uint64_t position) override {
        if (position > size()) return false;
        position_ = position;
        setAtEnd(position_ >= size());
        return true;
    }
    // The opening function has already added the start offset, so this is the region's first byte,
    // not the block's.
    const uint8_t* DataPointer() const override { return data_; }

  private:
    const uint8_t* data_;
    uint64_t position_ = 0;
};

// A compound-file stream may be read by others between two reads, so every read seeks first.
class OleImageStream final : public ImageStream {
  public:
    OleImageStream(OleStream* stream, uint64_t start, uint64_t length)
        : ImageStream(ImageStreamKind::Ole, length), stream_(stream), start_(start) {}

    size_t Read(void* buffer, size_t n) override {
        n = size_t(std::min<uint64_t>(n, RemainingFrom(position_)));
        size_t got = 0;
        if (n > 0) {
            stream_->Seek(uint32_t(start_ + position_));
            got = stream_->Read(buffer, n);
            // The result is dropped: a failed read is reported only through the count.
            stream_->TakeError();
        }
        position_ += got;
        setAtEnd(got == 0 || got < n);
        return got;
    }
    uint64_t Tell() const override { return position_; }
    bool SeekTo(uint64_t position) override {
        if (position > size()) return false;
        position_ = position;
        setAtEnd(false);
        stream_->Seek(uint32_t(start_ + position));
        return true;
    }

  private:
    OleStream* stream_;
    uint64_t start_;
    uint64_t position_ = 0;
};

// ---- Inflating streams ----------------------------------------------------------------------------

constexpr size_t kLargeWindow = 0x80000;
constexpr size_t kProbeBytes = 8192;
constexpr size_t kWindowPerCompressedByte = 10;
constexpr int kWindowHalvings = 2;

// zlib takes a null return as lack of memory, so a product that overflows is reported in the same
// way as a failed allocation.
voidpf ZlibAlloc(voidpf, uInt items, uInt size) {
    const auto bytes = CheckedMul(items, size);
    return bytes ? TryMemAlloc(size_t(*bytes)) : nullptr;
}
void ZlibFree(voidpf, voidpf block) {
    MemFree(block);
}

bool StartInflate(z_stream& zs) {
    // inflateInit reads the input and allocator fields, so they must be cleared and set before the
    // call.
    zs = {};
    zs.zalloc = ZlibAlloc;
    zs.zfree = ZlibFree;
    return inflateInit(&zs) == Z_OK;
}

// Decompresses a zlib stream held in `input` through a window. Positions are offsets into the
// decompressed bytes; the window holds [windowBase_, windowBase_ + windowFill_).
class InflateImageStream final : public ImageStream {
  public:
    InflateImageStream(ImageStreamKind kind, uint64_t length) : ImageStream(kind, length) {}
    ~InflateImageStream() override { FreeOwnedBuffer(); }

    // Takes the compressed bytes (borrowed when `ownedInput` is empty) and a window.
    bool Start(std::span<const uint8_t> input, size_t windowBytes) {
        // The span is kept, not copied: the bytes must outlive the stream, or lie in ownedInput_.
        input_ = input;
        // Up to three sizes are tried: a wanted 524288 falls to 262144 and then to 131072 before
        // the opening fails.
        for (int halving = 0; halving <= kWindowHalvings && !window_.Allocate(windowBytes); ++halving)
            windowBytes /= 2;
        if (!window_.bytes) {
            Fail(kOutOfMemory);
            return false;
        }
        if (!Restart()) {
            Fail(kUnreadable);
            return false;
        }
        return true;
    }
    HeapBlock& ownedInput() { return ownedInput_; }

    size_t Read(void* buffer, size_t n) override {
        auto* out = static_cast<uint8_t*>(buffer);
        size_t delivered = 0;
        // A request larger than the window is met in several rounds, each draining the window
        // before Refill overwrites it.
        while (delivered < n) {
            if (readPos_ == windowFill_ && !Refill()) break;
            const size_t take = std::min(n - delivered, windowFill_ - readPos_);
            std::memcpy(out + delivered, window_.bytes + readPos_, take);
            readPos_ += take;
            delivered += take;
        }
        // A read that ends exactly on the last byte leaves atEnd() false; only a short one sets
        // it.
        setAtEnd(delivered < n);
        return delivered;
    }
    uint64_t Tell() const override { return windowBase_ + readPos_; }

    bool SeekTo(uint64_t position) override {
        const uint64_t from = Tell();
        if (MoveTo(position)) return true;
        // If the failed move has pushed the window beyond this position, getting back means
        // decompressing from the first byte again.
        MoveTo(from);  // the data ended first: back to where the stream was
        return false;
    }
    // This restarts zlib even when the window still holds the first byte, a case in which
    // SeekTo(0) would only move readPos_.
    bool Rewind() override {
        setAtEnd(false);
        return Restart();
    }

  private:
    // Ends the decompression and gives back the window and the copied compressed bytes; the stream
    // delivers nothing afterwards.
    void FreeOwnedBuffer() {
        if (started_) inflateEnd(&zs_);
        started_ = false;
        finished_ = true;
        window_.Free();
        ownedInput_.Free();
        input_ = {};
        // With an empty window, Read turns to Refill at once, and finished_ stops it there.
        windowBase_ += windowFill_;
        windowFill_ = readPos_ = 0;
    }

    bool Restart() {
        // The running state must end first: StartInflate clears zs_, and zlib's own allocations
        // could then no longer be freed.
        if (started_) inflateEnd(&zs_);
        started_ = StartInflate(zs_);
        zs_.next_in = const_cast<Bytef*>(input_.data());
        zs_.avail_in = uInt(std::min<size_t>(input_.size(), UINT32_MAX));
        windowBase_ = 0;
        windowFill_ = 0;
        readPos_ = 0;
        // When zlib did not start, this keeps Refill from calling inflate on an unusable state.
        finished_ = !started_;
        return started_;
    }

    // Moves the window on by decompressing the next bytes into it; false at the end of the data.
    bool Refill() {
        if (finished_) return false;
        // The base moves by the old fill before the window is overwritten, which keeps Tell()
        // steady: after 8192 bytes read from the first window, 0 + 8192 becomes 8192 + 0.
        windowBase_ += windowFill_;
        readPos_ = 0;
        zs_.next_out = window_.bytes;
        zs_.avail_out = uInt(window_.size);
        const int result = inflate(&zs_, Z_NO_FLUSH);
        windowFill_ = window_.size - zs_.avail_out;
        // Any result but Z_OK, be it the stream's end or damaged data, makes this the last refill.
        // Bytes produced by the same call are still delivered, so damage looks like an early end
        // of the data.
        if (result != Z_OK || windowFill_ == 0) finished_ = true;
        return windowFill_ > 0;
    }

    // Suppose the window holds 8192 to 16384. Position 9000 just sets readPos_ to 808, position
    // 20000 refills until the window reaches it, and position 100 restarts from the beginning.
    bool MoveTo(uint64_t position) {
        setAtEnd(false);
        if (position < windowBase_ && !Restart()) return false;
        // The test is strict, so the position just behind the last decompressed byte can be
        // reached without another refill, which would fail there.
        while (position > windowBase_ + windowFill_)
            if (!Refill()) return false;
        readPos_ = size_t(position - windowBase_);
        return true;
    }

    // This points into ownedInput_ for copied input and into the caller's memory otherwise.
    std::span<const uint8_t> input_;
    HeapBlock ownedInput_;
    HeapBlock window_;
    z_stream zs_{};
    uint64_t windowBase_ = 0;
    size_t windowFill_ = 0;
    size_t readPos_ = 0;
    bool started_ = false;
    bool finished_ = false;
};

// 3000 compressed bytes ask for a window of 30000; from 52429 bytes on, the result stays at
// 524288. An overflowing product also gives the large window, and the lower bound keeps the size
// from being 0.
size_t WindowFor(uint64_t compressedBytes) {
    const uint64_t wanted = CheckedMul(compressedBytes, kWindowPerCompressedByte).value_or(kLargeWindow);
    return size_t(std::clamp<uint64_t>(wanted, 1, kLargeWindow));
}

// Reads the compressed bytes of a file or compound-file region into the stream's own input buffer.
template <class ReadAt>
ImageStreamPtr InflateCopied(ImageStreamKind kind, uint64_t length, InflateWindow window, ReadAt&& readAt) {
    const bool probe = window == InflateWindow::Probe;
    const uint64_t inputBytes = probe ? std::min<uint64_t>(length, kProbeBytes) : length;
    if (inputBytes == 0 || inputBytes > SIZE_MAX) {
        Fail(kUnreadable);
        return nullptr;
    }
    // The stream exists before its input is read, so the compressed bytes live in the stream and
    // last as long as zlib needs them.
    auto stream = std::make_unique<InflateImageStream>(kind, length);
    HeapBlock& input = stream->ownedInput();
    if (!input.Allocate(size_t(inputBytes))) {
        Fail(kOutOfMemory);
        return nullptr;
    }
    // A short read is no error here: zlib is given only the bytes that came. Even with none the
    // stream opens, and its first Read returns 0.
    const size_t got = readAt(input.bytes, input.size);
    if (!stream->Start({input.bytes, got}, probe ? kProbeBytes : WindowFor(inputBytes))) return nullptr;
    return stream;
}

bool RegionFits(uint64_t start, uint64_t length, uint64_t sourceSize) {
    // A sum that overflows counts as not fitting, so a huge start cannot wrap round to a small
    // end.
    const auto end = CheckedAdd(start, length);
    return end && *end <= sourceSize;
}

}  // namespace

// ---- ImageStream ----------------------------------------------------------------------------------

bool ImageStream::Seek(int64_t offset, StreamOrigin origin) {
    int64_t base = 0;
    switch (origin) {
        case StreamOrigin::Start:
            break;
        case StreamOrigin::Current:
            base = int64_t(Tell());
            break;
        case StreamOrigin::End:
            base = int64_t(size());
            break;
    }
    // An overflowing or negative target is refused here; the upper bound is left to SeekTo. From
    // position 100, an offset of -101 fails and nothing moves.
    const auto target = CheckedAdd(base, offset);
    return target && *target >= 0 && SeekTo(uint64_t(*target));
}

// The result is an int so that -1 stays distinct from the byte 255.
int ImageStream::ReadU8() {
    uint8_t byte = 0;
    if (Read(&byte, 1) != 1) {
        setAtEnd(true);
        return -1;
    }
    return byte;
}

uint16_t ImageStream::ReadU16() {
    uint8_t b[2] = {};
    Read(b, 2);
    // The bytes 34 12 give 0x1234 in little-endian order and 0x3412 in big-endian order. If only
    // 12 is left, the results are 0x0012 and 0x1200.
    return littleEndian_ ? uint16_t(b[0] | b[1] << 8) : uint16_t(b[1] | b[0] << 8);
}

uint32_t ImageStream::ReadU32() {
    uint8_t b[4] = {};
    Read(b, 4);
    return littleEndian_ ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24
                         : uint32_t(b[3]) | uint32_t(b[2]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 24;
}

bool ImageStream::CompareBytes(std::span<const uint8_t> expected) {
    constexpr size_t kLongestSignature = 64;
    if (expected.size() > kLongestSignature) return false;
    uint8_t got[kLongestSignature];
    const uint64_t from = Tell();
    const size_t n = Read(got, expected.size());
    // In an inflating stream whose read went on into a new window, this step back restarts the
    // decompression.
    SeekTo(from);
    return n == expected.size() && std::equal(expected.begin(), expected.end(), got);
}

// ---- Opening --------------------------------------------------------------------------------------

ImageStreamPtr OpenFileImageStream(FileHandle* file, uint64_t start, uint64_t length) {
    if (!file) {
        Fail(kUnreadable);
        return nullptr;
    }
    return std::make_unique<FileImageStream>(file, start, length);
}

ImageStreamPtr OpenMemoryImageStream(const uint8_t* data, uint64_t start, uint64_t length) {
    if (!data) {
        Fail(kOutOfMemory);
        return nullptr;
    }
    // The block's size is not known here, so the caller must pass a region that lies inside it.
    return std::make_unique<MemoryImageStream>(data + start, length);
}

ImageStreamPtr OpenOleImageStream(OleStream* stream, uint64_t start, uint64_t length) {
    if (!stream || !RegionFits(start, length, stream->length())) {
        Fail(kUnreadable);
        return nullptr;
    }
    return std::make_unique<OleImageStream>(stream, start, length);
}

ImageStreamPtr OpenInflateMemoryImageStream(const uint8_t* data, uint64_t start, uint64_t length,
                                            InflateWindow window) {
    if (!data) {
        Fail(kOutOfMemory);
        return nullptr;
    }
    if (length == 0 || length > SIZE_MAX) {
        Fail(kUnreadable);
        return nullptr;
    }
    auto stream = std::make_unique<InflateImageStream>(ImageStreamKind::InflateMemory, length);
    const bool probe = window == InflateWindow::Probe;
    // For memory, probing shrinks only the window; the compressed bytes are borrowed in full, as
    // nothing is copied.
    if (!stream->Start({data + start, size_t(length)}, probe ? kProbeBytes : kLargeWindow)) return nullptr;
    return stream;
}

ImageStreamPtr OpenInflateFileImageStream(FileHandle* file, uint64_t start, uint64_t length) {
    if (!file) {
        Fail(kUnreadable);
        return nullptr;
    }
    return InflateCopied(ImageStreamKind::InflateFile, length, InflateWindow::Whole,
                         [&](uint8_t* to, size_t n) {
                             if (FileSeek(file, int64_t(start), int(StreamOrigin::Start)) != 0)
                                 return size_t(0);
                             return size_t(std::max<int64_t>(FileRead(file, to, int64_t(n)), 0));
                         });
}

ImageStreamPtr OpenInflateOleImageStream(OleStream* stream, uint64_t start, uint64_t length,
                                         InflateWindow window) {
    if (!stream || !RegionFits(start, length, stream->length())) {
        Fail(kUnreadable);
        return nullptr;
    }
    return InflateCopied(ImageStreamKind::InflateOle, length, window, [&](uint8_t* to, size_t n) {
        stream->Seek(uint32_t(start));
        const size_t got = stream->Read(to, n);
        stream->TakeError();
        return got;
    });
}

bool InflateToFile(std::span<const uint8_t> compressed, const char* path) {
    constexpr size_t kChunk = 32768;
    // Opening comes first and empties an existing file, so even a call that fails later has
    // replaced its contents.
    FileHandle* file = FileOpen(path, "wb+");
    if (!file) return false;
    HeapBlock chunk;
    z_stream zs;
    // zlib starts only if the chunk was allocated, so inflateEnd below runs only on a started
    // stream.
    bool ok = chunk.Allocate(kChunk) && StartInflate(zs);
    if (ok) {
        zs.next_in = const_cast<Bytef*>(compressed.data());
        zs.avail_in = uInt(std::min<size_t>(compressed.size(), UINT32_MAX));
        int result = Z_OK;
        while (ok && result == Z_OK) {
            zs.next_out = chunk.bytes;
            zs.avail_out = uInt(kChunk);
            result = inflate(&zs, Z_NO_FLUSH);
            const size_t produced = kChunk - zs.avail_out;
            // The chunk that arrives with Z_STREAM_END still has to be written; the loop stops
            // only after that.
            ok = (result == Z_OK || result == Z_STREAM_END) &&
                 FileWrite(file, chunk.bytes, int64_t(produced)) == int64_t(produced);
            if (result == Z_OK && produced == 0) ok = false;  // no progress: the compressed data ended early
        }
        inflateEnd(&zs);
    }
    // FileClose stands first so that the file is closed after a failure too, and a failing close
    // makes the result false.
    return FileClose(file) == 0 && ok;
}

// ---- Writers --------------------------------------------------------------------------------------

FileRowWriter::FileRowWriter(FileHandle* file, int64_t start) : file_(file) {
    // A null file, or a failed seek below, leaves file_ null: Write and SeekTo then return false
    // and Tell returns 0.
    if (!file_) return;
    if (start == 0)
        start_ = std::max<int64_t>(FileTell(file_), 0);
    else if (FileSeek(file_, start, int(StreamOrigin::Start)) == 0)
        start_ = start;
    else
        file_ = nullptr;
}

bool FileRowWriter::Write(const void* bytes, size_t n) {
    return file_ && FileWrite(file_, bytes, int64_t(n)) == int64_t(n);
}

int64_t FileRowWriter::Tell() const {
    const int64_t at = file_ ? FileTell(file_) : -1;
    // This also turns the -1 of a missing file or a failed FileTell into 0.
    return at < start_ ? 0 : at - start_;
}

bool FileRowWriter::SeekTo(int64_t position) {
    return file_ && position >= 0 && FileSeek(file_, start_ + position, int(StreamOrigin::Start)) == 0;
}

MemoryWriter::~MemoryWriter() {
    MemFree(buffer_);
}

bool MemoryWriter::Write(const void* bytes, size_t n) {
    // If position plus size overflows, the write is refused before anything changes.
    const auto end = CheckedAdd(position_, n);
    if (!end) return false;
    if (*end > capacity_) {
        constexpr size_t kInitialCapacity = 4096;
        size_t grown = std::max(capacity_, kInitialCapacity);
        // With a capacity of 4096 and 10000 bytes needed, the size doubles to 8192 and then 16384.
        // Where doubling would overflow, it jumps to the exact end instead.
        while (grown < *end)
            grown = grown > SIZE_MAX / 2 ? size_t(*end) : grown * 2;
        // The result goes into a separate pointer, so buffer_ still names the old block when
        // growing fails.
        void* moved = MemRealloc(buffer_, grown);
        if (!moved) return false;
        buffer_ = static_cast<uint8_t*>(moved);
        capacity_ = grown;
    }
    if (n > 0) std::memcpy(buffer_ + position_, bytes, n);
    position_ = size_t(*end);
    // Overwriting earlier bytes does not shorten the content: at length 100, four bytes written at
    // position 10 leave the length at 100.
    length_ = std::max(length_, position_);
    return true;
}

bool MemoryWriter::SeekTo(size_t position) {
    if (position > length_) return false;
    position_ = position;
    return true;
}

uint8_t* MemoryWriter::TakeBuffer(size_t& size) {
    uint8_t* taken = buffer_;
    size = taken ? length_ : 0;
    buffer_ = nullptr;
    // With all fields cleared, the destructor has nothing left to free and the writer can start
    // again from empty.
    capacity_ = length_ = position_ = 0;
    return taken;
}

}  // namespace kx
