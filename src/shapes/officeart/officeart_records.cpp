#include "shapes/officeart/officeart_records.h"

#include <algorithm>

namespace kx {

namespace {

constexpr size_t kIdClusterBytes = 8;
constexpr size_t kArrayHeaderBytes = 6;
constexpr uint16_t kShortElementMark = 0xFFF0;
constexpr uint16_t kShortElementBytes = 4;
constexpr size_t kFoptEntryBytes = 6;
constexpr uint16_t kIdMask = 0x3FFF;
constexpr uint16_t kBidBit = 0x4000;
constexpr uint16_t kComplexBit = 0x8000;

}  // namespace

std::optional<OfficeArtRecordHeader> ReadOfficeArtRecordHeader(ByteReader& in) {
    const uint16_t options = in.u16();
    OfficeArtRecordHeader header{.version = static_cast<uint16_t>(options & 0xF),
                                 .instance = static_cast<uint16_t>(options >> 4),
                                 .type = OfficeArtType{in.u16()},
                                 .length = in.u32()};
    if (in.failed() || header.length > in.remaining()) return std::nullopt;
    return header;
}

std::optional<OfficeArtFdgg> ReadOfficeArtFdgg(std::span<const uint8_t> body) {
    ByteReader in(body);
    OfficeArtFdgg fdgg;
    fdgg.spidMax = in.u32();
    const uint32_t cidcl = in.u32();
    fdgg.cspSaved = in.u32();
    fdgg.cdgSaved = in.u32();
    if (in.failed()) return std::nullopt;
    const size_t stored = cidcl == 0 ? 0 : std::min<size_t>(cidcl - 1, in.remaining() / kIdClusterBytes);
    fdgg.clusters.reserve(stored);
    for (size_t i = 0; i < stored; ++i)
        fdgg.clusters.push_back({.dgid = in.u32(), .cspidCur = in.u32()});
    return fdgg;
}

size_t OfficeArtArray::wholeCount() const {
    return elementSize == 0 ? 0 : std::min<size_t>(count, elements.size() / elementSize);
}

std::optional<OfficeArtArray> ReadOfficeArtArray(std::span<const uint8_t> data) {
    ByteReader in(data);
    OfficeArtArray array;
    array.count = in.u16();
    in.skip(2);
    array.elementSize = in.u16();
    if (in.failed()) return std::nullopt;
    if (array.elementSize == kShortElementMark) array.elementSize = kShortElementBytes;
    const size_t wanted = size_t{array.count} * array.elementSize;
    array.elements = data.subspan(kArrayHeaderBytes, std::min(wanted, in.remaining()));
    return array;
}

size_t FoptComplexLength(uint16_t id, uint32_t op, std::span<const uint8_t> block) {
    if (id == kOfficeArtVerticesId) {
        if (const auto array = ReadOfficeArtArray(block);
            array && size_t{array->count} * array->elementSize == op)
            return size_t{op} + kArrayHeaderBytes;
    }
    return op;
}

FoptEntries::FoptEntries(std::span<const uint8_t> body, uint16_t count)
    : body_(body),
      claimed_(count),
      present_(std::min<size_t>(count, body.size() / kFoptEntryBytes)),
      complexAt_(present_ * kFoptEntryBytes) {}

std::optional<FoptEntry> FoptEntries::next() {
    if (read_ == present_) return std::nullopt;
    ByteReader in(body_.subspan(read_ * kFoptEntryBytes, kFoptEntryBytes));
    ++read_;
    const uint16_t word = in.u16();
    FoptEntry entry{.id = static_cast<uint16_t>(word & kIdMask),
                    .fBid = (word & kBidBit) != 0,
                    .fComplex = (word & kComplexBit) != 0,
                    .op = in.u32()};
    if (entry.fComplex) {
        const auto rest = body_.subspan(std::min(complexAt_, body_.size()));
        entry.complexOffset = complexAt_;
        entry.complexLength = FoptComplexLength(entry.id, entry.op, rest);
        complexAt_ += entry.complexLength;
    }
    return entry;
}

bool FoptEntries::holds(const FoptEntry& entry) const {
    return entry.complexOffset <= body_.size() && entry.complexLength <= body_.size() - entry.complexOffset;
}

std::span<const uint8_t> FoptEntries::complexBytes(const FoptEntry& entry) const {
    const auto rest = body_.subspan(std::min(entry.complexOffset, body_.size()));
    return rest.first(std::min(entry.complexLength, rest.size()));
}

}  // namespace kx
