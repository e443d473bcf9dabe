/*
 * Bounds-checks a place in the table stream and views the bytes there as a PLC, without copying
 * them.
 */
#include "doc/file/plc.h"

#include "base/checked.h"
#include "doc/file/little_endian.h"

namespace kx {

namespace {

constexpr size_t kCpBytes = 4;

}  // namespace

std::optional<std::span<const uint8_t>> PairBytes(std::span<const uint8_t> table, FcLcb pair) {
    // A sum that overflows gives nothing, rather than a small wrapped end that would pass the size
    // test.
    const auto end = CheckedAdd(pair.fc, pair.lcb);
    if (!end || *end > table.size()) return std::nullopt;
    return table.subspan(pair.fc, pair.lcb);
}

std::optional<Plc> Plc::At(std::span<const uint8_t> table, FcLcb pair, size_t dataSize) {
    const auto bytes = PairBytes(table, pair);
    if (!bytes || bytes->size() < kCpBytes) return std::nullopt;
    Plc plc;
    plc.bytes_ = *bytes;
    plc.dataSize_ = dataSize;
    // With 8-byte data, 28 bytes give (28 - 4) / 12 = 2 elements; leftover bytes are ignored.
    plc.count_ = (bytes->size() - kCpBytes) / (kCpBytes + dataSize);
    return plc;
}

uint32_t Plc::cp(size_t i) const {
    return ReadLE32(bytes_, kCpBytes * i);
}

std::span<const uint8_t> Plc::data(size_t i) const {
    return bytes_.subspan(kCpBytes * (count_ + 1) + dataSize_ * i, dataSize_);
}

}  // namespace kx
