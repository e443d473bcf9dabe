// The small files the engine keeps across sessions (the bookclip file and the info file):
// read whole into one buffer, and replaced whole. A replacement is written beside the file
// and renamed over it, so that a failure at any point, or a crash, leaves the old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace kx {

// A buffer of the main heap that fails softly: bytes() is empty when it could not be had.
class StoreBuffer {
  public:
    StoreBuffer() = default;
    explicit StoreBuffer(size_t capacity);
    ~StoreBuffer();
    StoreBuffer(const StoreBuffer&) = delete;
    StoreBuffer& operator=(const StoreBuffer&) = delete;

    bool valid() const { return data_ != nullptr; }
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    void resize(size_t size) { size_ = size <= capacity_ ? size : capacity_; }
    // Appends what fits; false when the bytes did not fit.
    bool append(const void* bytes, size_t n);
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

  private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

enum class StoreRead {
    Read,      // the file's first bytes are in the buffer
    Missing,   // the file cannot be opened
    NoMemory,  // the buffer is not valid
};

// Reads the file's first bytes, as many as the buffer holds, into it.
StoreRead ReadStoreFile(const char* path, StoreBuffer& buffer);
// Replaces the file's contents with `bytes`; false, the old file untouched, on failure.
bool ReplaceStoreFile(const char* path, std::span<const uint8_t> bytes);
// Whether the file can be opened for reading.
bool StoreFileExists(const char* path);

// Numbers in these files are big-endian.
inline void PutU16BE(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}
inline void PutU32BE(uint8_t* p, uint32_t value) {
    PutU16BE(p, static_cast<uint16_t>(value >> 16));
    PutU16BE(p + 2, static_cast<uint16_t>(value));
}
inline uint16_t GetU16BE(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t GetU32BE(const uint8_t* p) {
    return uint32_t{GetU16BE(p)} << 16 | GetU16BE(p + 2);
}

// A NUL-terminated string field: the text, or null when the field holds no NUL.
inline const char* FieldString(const uint8_t* field, size_t capacity) {
    return std::memchr(field, 0, capacity) ? reinterpret_cast<const char*>(field) : nullptr;
}
// Stores text into a zero-padded field; false (the field cleared) when it does not fit with
// its NUL.
bool PutFieldString(uint8_t* field, size_t capacity, const char* text);

}  // namespace kx
