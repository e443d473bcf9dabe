/*
 * Reduces typed values, text and record headers to plain byte transfers, and supplies those
 * transfers for files and for memory blocks. The base class assembles values byte by byte and
 * hands them to the virtual Read and Write, while strings go through ReadUnits and WriteUnits.
 * Counts for string and buffer reads are first limited by Size and Tell, so a stream must answer
 * both truthfully. A file stream depends on its open handle; a memory stream depends on its block,
 * capacity and position, and calls Reserve before it stores anything.
 */
#include "base/data_stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <type_traits>

#include "base/checked.h"
#include "base/file_handle.h"
#include "base/heap.h"
#include "base/shared_buffer.h"

namespace kx {

namespace {

// A growing memory stream adds at least this much, so that many small writes reallocate rarely.
constexpr size_t kMemoryStreamGrowth = 32768;
constexpr uint32_t kTaggedValueMask = 0x00FFFFFF;
constexpr int kTagShift = 24;

template <class Uint>
void StoreLittleEndian(Uint value, uint8_t* out) {
    // Shifting takes the low byte first whatever the machine's own order: 0x1234 is stored as 34
    // 12.
    for (size_t i = 0; i < sizeof(Uint); ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <class Uint>
Uint LoadLittleEndian(const uint8_t* in) {
    Uint value = 0;
    // Runs from the last byte down to the first, with the decrement inside the test because an
    // unsigned index cannot go below zero. The bytes 34 12 give 0x12, then 0x1234.
    for (size_t i = sizeof(Uint); i-- > 0;)
        value = static_cast<Uint>(value << 8 | in[i]);
    return value;
}

}  // namespace

// Accepts any mode and does nothing; MemoryStream inherits this, as its block is already set up by
// the constructor.
bool DataStream::Open(const char*, int) {
    return true;
}

uint64_t DataStream::Skip(int64_t delta) {
    const uint64_t position = Tell();
    // The distance is negated as an unsigned number because negating INT64_MIN would overflow.
    // From position 10 a delta of -25 takes off min(10, 25) and lands on 0.
    if (delta < 0) return Seek(position - std::min(position, uint64_t{0} - static_cast<uint64_t>(delta)));
    return Seek(CheckedAdd(position, delta).value_or(std::numeric_limits<uint64_t>::max()));
}

template <class Uint>
Uint DataStream::ReadLittleEndian() {
    std::array<uint8_t, sizeof(Uint)> bytes;
    // A short read yields 0, yet the bytes it did obtain stay consumed and the position is not put
    // back.
    if (Read(bytes.data(), bytes.size()) != bytes.size()) return 0;
    return LoadLittleEndian<Uint>(bytes.data());
}

template <class Uint>
DataStream& DataStream::WriteLittleEndian(Uint value) {
    std::array<uint8_t, sizeof(Uint)> bytes;
    StoreLittleEndian(value, bytes.data());
    Write(bytes.data(), bytes.size());
    return *this;
}

DataStream& DataStream::ReadU8(uint8_t& value) {
    value = ReadLittleEndian<uint8_t>();
    return *this;
}

DataStream& DataStream::ReadS8(int8_t& value) {
    value = static_cast<int8_t>(ReadLittleEndian<uint8_t>());
    return *this;
}

DataStream& DataStream::ReadU16(uint16_t& value) {
    value = ReadLittleEndian<uint16_t>();
    return *this;
}

DataStream& DataStream::ReadS16(int16_t& value) {
    value = static_cast<int16_t>(ReadLittleEndian<uint16_t>());
    return *this;
}

DataStream& DataStream::ReadU32(uint32_t& value) {
    value = ReadLittleEndian<uint32_t>();
    return *this;
}

DataStream& DataStream::ReadS32(int32_t& value) {
    value = static_cast<int32_t>(ReadLittleEndian<uint32_t>());
    return *this;
}

DataStream& DataStream::Read64(uint64_t& value) {
    value = ReadLittleEndian<uint64_t>();
    return *this;
}

DataStream& DataStream::ReadTagged24(uint8_t& tag, uint32_t& value) {
    const uint32_t word = ReadLittleEndian<uint32_t>();
    tag = static_cast<uint8_t>(word >> kTagShift);
    value = word & kTaggedValueMask;
    return *this;
}

DataStream& DataStream::ReadQdxRecordHeader(QdxRecordHeader& header) {
    // Fields are read one at a time, 1 + 1 + 4 + 4 + 4 = 14 bytes, because the struct in memory
    // may hold padding. The order must match WriteQdxRecordHeader.
    ReadU8(header.type).ReadU8(header.flag).ReadU32(header.id);
    return ReadU32(header.storedSize).ReadU32(header.rawSize);
}

DataStream& DataStream::ReadUnit(char16_t& unit) {
    unit = ReadLittleEndian<uint16_t>();
    return *this;
}

uint64_t DataStream::BytesLeft() {
    const uint64_t size = Size();
    const uint64_t position = Tell();
    // The position can lie past the end after a seek, and a plain subtraction would then wrap to a
    // huge count.
    return size > position ? size - position : 0;
}

size_t DataStream::ReadWString(WString& text, size_t n) {
    if (n == 0) return 0;
    // The limit keeps a count taken from a damaged file from sizing the allocation: 1000 units
    // asked with 7 bytes left become 3.
    const size_t units = static_cast<size_t>(std::min<uint64_t>(n, BytesLeft() / 2));
    Vector<char16_t> read(units);
    const size_t bytes = units ? ReadUnits(read.data(), units) : 0;
    text.AssignUnits(read.data(), bytes / 2);
    return bytes;
}

size_t DataStream::ReadBufferUnits(SharedBuffer& buffer, size_t n) {
    if (n == 0) return 0;
    const size_t units = static_cast<size_t>(std::min<uint64_t>(n, BytesLeft() / 2));
    buffer.Resize(units * 2);
    // Clearing the lowest bit drops half a unit left by a short read, so the final Resize keeps
    // whole units only.
    const size_t bytes = Read(buffer.Data(), units * 2) & ~size_t{1};
    // The units are kept in the engine's order, which for these bytes is little-endian on every target.
    for (size_t i = 0; i < bytes / 2; ++i) {
        const char16_t unit = LoadLittleEndian<uint16_t>(buffer.At(2 * i));
        std::memcpy(buffer.At(2 * i), &unit, 2);
    }
    buffer.Resize(bytes);
    return bytes;
}

size_t DataStream::WriteWStringUnits(const WString& text, size_t n) {
    const char16_t* units = text.Units();
    const size_t present = std::min(n, text.Length());
    size_t written = present ? WriteUnits(units, present) : 0;
    // Padding goes on only while everything before it was written in full. With 3 units of text
    // and n = 5, the text gives 6 bytes and two zero units bring it to 10.
    for (size_t i = present; i < n && written == 2 * i; ++i)
        written += Write("\0\0", 2);
    return written;
}

size_t DataStream::WriteBufferUnits(const SharedBuffer& buffer, size_t n) {
    const size_t units = std::min(n, buffer.Size() / 2);
    if (units == 0) return 0;
    // The buffer holds raw bytes, so they are copied into real char16_t storage before WriteUnits
    // reads them as units.
    Vector<char16_t> copy(units);
    std::memcpy(copy.data(), buffer.Data(), units * 2);
    return WriteUnits(copy.data(), units);
}

DataStream& DataStream::WriteU8(uint8_t value) {
    return WriteLittleEndian(value);
}
DataStream& DataStream::WriteS8(int8_t value) {
    return WriteLittleEndian(static_cast<uint8_t>(value));
}
DataStream& DataStream::WriteU16(uint16_t value) {
    return WriteLittleEndian(value);
}
DataStream& DataStream::WriteS16(int16_t value) {
    return WriteLittleEndian(static_cast<uint16_t>(value));
}
DataStream& DataStream::WriteU32(uint32_t value) {
    return WriteLittleEndian(value);
}
DataStream& DataStream::WriteS32(int32_t value) {
    return WriteLittleEndian(static_cast<uint32_t>(value));
}
DataStream& DataStream::Write64(uint64_t value) {
    return WriteLittleEndian(value);
}

DataStream& DataStream::WriteTagged24(uint8_t tag, uint32_t value) {
    // The mask stops an oversized value from spilling into the tag, and widening the tag first
    // keeps the shift unsigned. Tag 2 with value 5 gives 0x02000005.
    return WriteU32(uint32_t{tag} << kTagShift | (value & kTaggedValueMask));
}

DataStream& DataStream::WriteQdxRecordHeader(const QdxRecordHeader& header) {
    WriteU8(header.type).WriteU8(header.flag).WriteU32(header.id);
    return WriteU32(header.storedSize).WriteU32(header.rawSize);
}

// FileStream

FileStream::~FileStream() {
    Close();
}

bool FileStream::Open(const char* mode, int extra) {
    // Releases the handle of an earlier Open, which the assignment below would otherwise lose.
    Close();
    handle_ = FileOpen(name_.ToCStr(), mode, extra);
    return handle_ != nullptr;
}

void FileStream::Close() {
    if (!handle_) return;
    FileClose(handle_);
    handle_ = nullptr;
}

int FileStream::Finish() {
    Close();
    return 0;
}

uint64_t FileStream::Size() {
    if (!handle_) return 0;
    const auto position = FileTell(handle_);
    if (FileSeek(handle_, 0, static_cast<int>(SeekOrigin::End)) != 0) return 0;
    const auto end = FileTell(handle_);
    // Measuring moved the file position to the end, so it is put back for the next read or write.
    FileSeek(handle_, position, static_cast<int>(SeekOrigin::Start));
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

size_t FileStream::Read(void* buffer, size_t n) {
    if (!handle_ || n == 0) return 0;
    const auto got = FileRead(handle_, buffer, static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)));
    return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t FileStream::Write(const void* buffer, size_t n) {
    if (!handle_ || n == 0) return 0;
    const auto put = FileWrite(handle_, buffer, static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)));
    return put > 0 ? static_cast<size_t>(put) : 0;
}

size_t FileStream::ReadUnits(char16_t* units, size_t n) {
    std::array<uint8_t, 512> bytes;
    size_t done = 0;
    while (done < n) {
        const size_t chunk = std::min(n - done, bytes.size() / 2);
        // Up to 256 units pass through the stack buffer at a time, so 600 go as 256, 256 and 88.
        // Halving ignores an odd last byte, and a chunk that comes up short ends the loop.
        const size_t got = Read(bytes.data(), chunk * 2) / 2;
        for (size_t i = 0; i < got; ++i)
            units[done + i] = LoadLittleEndian<uint16_t>(&bytes[2 * i]);
        done += got;
        if (got < chunk) break;
    }
    return done * 2;
}

size_t FileStream::WriteUnits(const char16_t* units, size_t n) {
    std::array<uint8_t, 512> bytes;
    size_t written = 0;
    for (size_t done = 0; done < n;) {
        const size_t chunk = std::min(n - done, bytes.size() / 2);
        for (size_t i = 0; i < chunk; ++i)
            StoreLittleEndian(uint16_t{units[done + i]}, &bytes[2 * i]);
        const size_t put = Write(bytes.data(), chunk * 2);
        written += put;
        if (put < chunk * 2) break;
        done += chunk;
    }
    return written;
}

uint64_t FileStream::Seek(uint64_t position) {
    if (!handle_) return 0;
    // FileSeek takes a signed offset, so larger positions, such as the maximum Skip passes on
    // overflow, are held to the int64_t limit.
    const auto offset = std::min<uint64_t>(position, std::numeric_limits<int64_t>::max());
    FileSeek(handle_, static_cast<int64_t>(offset), static_cast<int>(SeekOrigin::Start));
    return Tell();
}

uint64_t FileStream::Tell() {
    if (!handle_) return 0;
    const auto position = FileTell(handle_);
    return position > 0 ? static_cast<uint64_t>(position) : 0;
}

// MemoryStream

MemoryStream::MemoryStream(uint8_t* block, size_t size) : block_(block), capacity_(size) {
    // A caller's block leaves ownsBlock_ false, which is what keeps Reserve from growing it and
    // Close from freeing it.
    if (block_) return;
    // A size of 0 still allocates one byte, giving an owned block that can grow, though capacity_
    // stays 0.
    block_ = static_cast<uint8_t*>(MemCalloc(size ? size : 1, 1));
    ownsBlock_ = block_ != nullptr;
    if (!block_) capacity_ = 0;
}

void MemoryStream::Close() {
    if (ownsBlock_) MemFree(block_);
    block_ = nullptr;
    ownsBlock_ = false;
    capacity_ = position_ = length_ = 0;
}

// Makes the block hold `end` bytes: a caller's block never grows; an owned one grows by at least
// 32 KB and at least half again, so that a stream written in small pieces is copied a bounded number
// of times, and the bytes it gains read as zeros.
bool MemoryStream::Reserve(uint64_t end) {
    if (end <= capacity_) return true;
    if (!ownsBlock_) return false;
    const uint64_t step = std::max<uint64_t>(kMemoryStreamGrowth, capacity_ / 2);
    // With a capacity of 100000 and an end of 100010, the step is 50000 and the block grows to
    // 150000; from 1000 it grows to at least 33768.
    const uint64_t grown = std::max<uint64_t>(end, capacity_ + step);
    if (grown > std::numeric_limits<size_t>::max()) return false;
    auto* block = static_cast<uint8_t*>(MemRealloc(block_, static_cast<size_t>(grown)));
    // The members change only after success, so a refused growth leaves the stream on its old
    // block and capacity.
    if (!block) return false;
    std::memset(block + capacity_, 0, static_cast<size_t>(grown) - capacity_);
    block_ = block;
    capacity_ = static_cast<size_t>(grown);
    return true;
}

size_t MemoryStream::Read(void* buffer, size_t n) {
    // A read of nothing may come with no buffer at all.
    if (n == 0 || position_ >= capacity_) return 0;
    // The limit is the capacity, not length_, so bytes that were never written can be read too.
    const size_t count = std::min<size_t>(n, capacity_ - static_cast<size_t>(position_));
    std::memcpy(buffer, block_ + position_, count);
    position_ += count;
    return count;
}

size_t MemoryStream::ReadUnits(char16_t* units, size_t n) {
    if (position_ >= capacity_) return 0;
    const size_t count = std::min<size_t>(n, (capacity_ - static_cast<size_t>(position_)) / 2);
    for (size_t i = 0; i < count; ++i)
        units[i] = LoadLittleEndian<uint16_t>(block_ + position_ + 2 * i);
    position_ += 2 * count;
    return 2 * count;
}

size_t MemoryStream::Write(const void* buffer, size_t n) {
    // The position may be anything after Seek, so the sum is checked before use. A write is all or
    // nothing: 4 bytes at position 98 of a caller's 100-byte block store none.
    const auto end = CheckedAdd(position_, n);
    if (n == 0 || !end || !Reserve(*end)) return 0;
    std::memcpy(block_ + position_, buffer, n);
    position_ = *end;
    // Rewriting an earlier part must not lower the mark.
    length_ = std::max(length_, static_cast<size_t>(position_));
    return n;
}

size_t MemoryStream::WriteUnits(const char16_t* units, size_t n) {
    const auto bytes = CheckedMul(n, 2u);
    const auto end = bytes ? CheckedAdd(position_, *bytes) : std::nullopt;
    if (n == 0 || !end || !Reserve(*end)) return 0;
    for (size_t i = 0; i < n; ++i)
        StoreLittleEndian(uint16_t{units[i]}, block_ + position_ + 2 * i);
    position_ = *end;
    length_ = std::max(length_, static_cast<size_t>(position_));
    return static_cast<size_t>(*bytes);
}

uint64_t MemoryStream::Seek(uint64_t position) {
    // No bound is applied: past the capacity reads answer 0, while a write makes an owned block
    // grow to reach it.
    position_ = position;
    return position_;
}

}  // namespace kx
