/*
 * Wraps zlib's one-call compress and uncompress. Each function checks the sizes, works in a
 * temporary heap block and copies out only the bytes produced; any failure gives an empty
 * optional.
 */
#include "pageobj/qdx/record_compression.h"

#include <zlib.h>

#include <memory>

#include "base/heap.h"

namespace kx {

namespace {

struct BlockDeleter {
    void operator()(uint8_t* block) const { MemFree(block); }
};
using Block = std::unique_ptr<uint8_t, BlockDeleter>;

Vector<uint8_t> CopyOut(const uint8_t* bytes, size_t n) {
    return Vector<uint8_t>(bytes, bytes + n);
}

}  // namespace

std::optional<Vector<uint8_t>> DeflateInto(std::span<const uint8_t> raw, uint64_t capacity,
                                           DeflateEffort effort) {
    // Raw data above the 64 MB cap is refused because InflateRecord would not read it back; page
    // sub-records are then stored raw.
    if (capacity == 0 || capacity > kMaxInflatedRecordBytes || raw.size() > kMaxInflatedRecordBytes)
        return std::nullopt;
    Block buffer(static_cast<uint8_t*>(TryMemAlloc(capacity)));
    if (!buffer) return std::nullopt;
    // Goes in as the buffer's size and comes back as the number of bytes written.
    uLongf length = static_cast<uLongf>(capacity);
    const int level = effort == DeflateEffort::Fastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
    if (compress2(buffer.get(), &length, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK)
        return std::nullopt;
    return CopyOut(buffer.get(), length);
}

std::optional<Vector<uint8_t>> InflateRecord(std::span<const uint8_t> stored, uint64_t rawSize) {
    // Tested before allocating, so a damaged size cannot demand a huge buffer: 100 stored bytes
    // may claim at most 103264.
    if (rawSize == 0 || rawSize > kMaxInflatedRecordBytes || rawSize > stored.size() * kMaxInflateRatio + 64)
        return std::nullopt;
    Block buffer(static_cast<uint8_t*>(TryMemAlloc(rawSize)));
    if (!buffer) return std::nullopt;
    uLongf length = static_cast<uLongf>(rawSize);
    // Producing fewer than rawSize bytes still succeeds, which sizes raised by the equal-size
    // marker rely on.
    if (uncompress(buffer.get(), &length, stored.data(), static_cast<uLong>(stored.size())) != Z_OK)
        return std::nullopt;
    return CopyOut(buffer.get(), length);
}

}  // namespace kx
