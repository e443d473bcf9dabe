// DataStream: the byte stream under the engine's own files (the page container and its records) and
// the page cache, with FileStream over a file and MemoryStream over a heap block.
//
// Typed values are always little-endian. A typed read that runs out of bytes yields 0 for the value;
// the byte operations answer the count they actually moved, so a short read or write is never
// reported as whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "base/file_object.h"
#include "base/wstring.h"

namespace kx {

struct FileHandle;
class SharedBuffer;

// The 14-byte header of a record of the page container.
struct QdxRecordHeader {
    uint8_t type = 0;
    uint8_t flag = 0;
    uint32_t id = 0;
    uint32_t storedSize = 0;
    uint32_t rawSize = 0;
};

class DataStream : public HeapObject {
  public:
    DataStream() = default;
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;
    virtual ~DataStream() = default;

    virtual bool Open(const char* mode, int extra);
    virtual void Close() {}
    // Ends the use of the stream; a file stream closes and answers 0.
    virtual int Finish() { return 1; }
    virtual void SetName(const WString&) {}
    virtual uint64_t Size() { return 0; }
    virtual WString Name() const { return {}; }
    // The memory behind the stream, or null.
    virtual uint8_t* Block() { return nullptr; }

    virtual size_t Read(void* buffer, size_t n) = 0;
    // Reads up to n 16-bit units; answers the bytes read (2 for each whole unit).
    virtual size_t ReadUnits(char16_t* units, size_t n) = 0;
    virtual size_t Write(const void* buffer, size_t n) = 0;
    // Writes n 16-bit units; answers the bytes written.
    virtual size_t WriteUnits(const char16_t* units, size_t n) = 0;
    // Absolute seek; answers the position reached.
    virtual uint64_t Seek(uint64_t position) = 0;
    // Relative seek (never before 0); answers the position reached.
    uint64_t Skip(int64_t delta);
    virtual uint64_t Tell() = 0;

    DataStream& ReadU8(uint8_t& value);
    DataStream& ReadS8(int8_t& value);
    DataStream& ReadU16(uint16_t& value);
    DataStream& ReadS16(int16_t& value);
    DataStream& ReadU32(uint32_t& value);
    DataStream& ReadS32(int32_t& value);
    DataStream& Read64(uint64_t& value);
    // A u32 whose top byte is a tag and whose low 24 bits are a value.
    DataStream& ReadTagged24(uint8_t& tag, uint32_t& value);
    DataStream& ReadQdxRecordHeader(QdxRecordHeader& header);
    DataStream& ReadUnit(char16_t& unit);
    // Replace the text or buffer with up to n units read (n = 0 leaves it as it was); answer the
    // bytes read. A count beyond the bytes left is held to them before anything is allocated.
    size_t ReadWString(WString& text, size_t n);
    size_t ReadBufferUnits(SharedBuffer& buffer, size_t n);

    DataStream& WriteU8(uint8_t value);
    DataStream& WriteS8(int8_t value);
    DataStream& WriteU16(uint16_t value);
    DataStream& WriteS16(int16_t value);
    DataStream& WriteU32(uint32_t value);
    DataStream& WriteS32(int32_t value);
    DataStream& Write64(uint64_t value);
    // value must be below 2^24.
    DataStream& WriteTagged24(uint8_t tag, uint32_t value);
    DataStream& WriteQdxRecordHeader(const QdxRecordHeader& header);
    // Write n units: the text's, then 0 units past its end; the buffer's, at most as many as it holds.
    // Answer the bytes written.
    size_t WriteWStringUnits(const WString& text, size_t n);
    size_t WriteBufferUnits(const SharedBuffer& buffer, size_t n);

  private:
    uint64_t BytesLeft();
    template <class Uint>
    Uint ReadLittleEndian();
    template <class Uint>
    DataStream& WriteLittleEndian(Uint value);
};

// A stream over a file, opened by Open with a mode such as "rb" or "wb+". The owner closes it before
// deleting it. Without an open file every operation answers 0.
class FileStream : public DataStream {
  public:
    explicit FileStream(const WString& name) : name_(name) {}
    ~FileStream() override;

    bool Open(const char* mode, int extra) override;
    void Close() override;
    int Finish() override;
    void SetName(const WString& name) override { name_ = name; }
    uint64_t Size() override;
    WString Name() const override { return name_; }

    size_t Read(void* buffer, size_t n) override;
    size_t ReadUnits(char16_t* units, size_t n) override;
    size_t Write(const void* buffer, size_t n) override;
    size_t WriteUnits(const char16_t* units, size_t n) override;
    uint64_t Seek(uint64_t position) override;
    uint64_t Tell() override;

  private:
    WString name_;
    FileHandle* handle_ = nullptr;
};

// A stream over a heap block. Over a caller's block it reads (and writes in place, within the
// block); over a block of its own it also grows, by at least 32 KB at a time.
class MemoryStream : public DataStream {
  public:
    // Over `block` (not owned) when it is given, else over a new block of `size` bytes.
    MemoryStream(uint8_t* block, size_t size);
    ~MemoryStream() override { Close(); }

    // Frees an owned block; the stream is then empty.
    void Close() override;
    uint64_t Size() override { return capacity_; }
    uint8_t* Block() override { return block_; }
    // The highest position that writing reached.
    size_t length() const { return length_; }

    size_t Read(void* buffer, size_t n) override;
    size_t ReadUnits(char16_t* units, size_t n) override;
    size_t Write(const void* buffer, size_t n) override;
    size_t WriteUnits(const char16_t* units, size_t n) override;
    uint64_t Seek(uint64_t position) override;
    uint64_t Tell() override { return position_; }

  private:
    bool Reserve(uint64_t end);

    uint8_t* block_ = nullptr;
    size_t capacity_ = 0;
    uint64_t position_ = 0;
    size_t length_ = 0;
    bool ownsBlock_ = false;
};

}  // namespace kx
