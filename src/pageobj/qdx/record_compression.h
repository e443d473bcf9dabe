// zlib compression of page-container records, with the buffer sizes the container uses and a cap
// on what a record may inflate to.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"

namespace kx {

// Deflate never shrinks data by more than this ratio, so a record claiming more is damaged.
inline constexpr uint64_t kMaxInflateRatio = 1032;
inline constexpr uint64_t kMaxInflatedRecordBytes = 64u << 20;

// How hard deflate works: the default level, or its fastest, which a page's sub-records take
// because pages are stored as they are converted and read back whole.
enum class DeflateEffort : int8_t { Default, Fastest };

// The deflated bytes when they fit in `capacity` bytes; nothing when they do not or the buffer
// cannot be had.
std::optional<Vector<uint8_t>> DeflateInto(std::span<const uint8_t> raw, uint64_t capacity,
                                           DeflateEffort effort = DeflateEffort::Default);

// The inflated bytes (at most rawSize of them); nothing when the bytes do not inflate, or the size
// is beyond what they could hold or the cap.
std::optional<Vector<uint8_t>> InflateRecord(std::span<const uint8_t> stored, uint64_t rawSize);

}  // namespace kx
