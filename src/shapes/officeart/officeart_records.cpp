/*
 * Decodes OfficeArt records from byte spans, and finds a picture's bytes either from a header
 * already read or through a stream. Fixed fields are read in stored order and the reader's failure
 * state is checked once afterwards, while counts and lengths taken from the data are limited to
 * the bytes present. Property tables are walked by FoptEntries, which carries a running offset
 * from one complex block to the next and so has to go through the entries in order. Returned spans
 * point into the caller's bytes, which must outlive them.
 */
#include "shapes/officeart/officeart_records.h"

#include <algorithm>

#include "base/ole_file.h"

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
constexpr uint32_t kUidBytes = 16;
constexpr uint32_t kTagBytes = 1;
constexpr uint32_t kMetafileHeaderBytes = 34;  // cbSize, rcBounds, ptSize, cbSave, compression, filter

// The BLIP instances by picture kind: JPEG, CMYK JPEG, PNG, DIB, TIFF; WMF, EMF, PICT.
constexpr uint16_t kBitmapInstances[] = {0x46A, 0x6E2, 0x6E0, 0x7A8, 0x6E4};
constexpr uint16_t kMetafileInstances[] = {0x216, 0x3D4, 0x542};

bool IsOneOf(uint16_t value, std::span<const uint16_t> set) {
    return std::ranges::find(set, value) != set.end();
}

// Does not check for failure or compare the length with the bytes left; callers do.
// LocateOfficeArtBlip needs this split, as its reader holds the header alone and a body check
// would refuse each record with a body. An options word of 0x46A0 gives version 0 and instance
// 0x46A.
OfficeArtRecordHeader HeaderFields(ByteReader& in) {
    const uint16_t options = in.u16();
    return {.version = static_cast<uint16_t>(options & 0xF),
            .instance = static_cast<uint16_t>(options >> 4),
            .type = OfficeArtType{in.u16()},
            .length = in.u32()};
}

}  // namespace

std::optional<OfficeArtRecordHeader> ReadOfficeArtRecordHeader(ByteReader& in) {
    const OfficeArtRecordHeader header = HeaderFields(in);
    if (in.failed() || header.length > in.remaining()) return std::nullopt;
    return header;
}

bool OfficeArtBlipPayload::isMetafile() const {
    return IsOneOf(instance & ~1u, kMetafileInstances);
}

uint32_t OfficeArtBlipPrefixBytes(uint16_t instance) {
    // The low bit only adds a UID, so it is cleared before the kind is looked up. Instance 0x46A
    // gives 16 + 1 = 17 bytes, 0x46B gives 33 and 0x3D5 gives 32 + 34 = 66; an unlisted kind
    // counts its UIDs alone.
    const uint32_t uids = (instance & 1) ? 2 * kUidBytes : kUidBytes;
    const uint16_t kind = instance & ~1u;
    if (IsOneOf(kind, kBitmapInstances)) return uids + kTagBytes;
    if (IsOneOf(kind, kMetafileInstances)) return uids + kMetafileHeaderBytes;
    return uids;
}

std::optional<OfficeArtBlipPayload> OfficeArtBlipPayloadOf(const OfficeArtRecordHeader& header,
                                                           uint64_t position, uint64_t streamLength) {
    if (!IsOfficeArtBlip(header.type)) return std::nullopt;
    const uint32_t prefix = OfficeArtBlipPrefixBytes(header.instance);
    // Also keeps the subtraction below from wrapping. A record at 100 with instance 0x46A and
    // length 1017 has its picture at 100 + 8 + 17 = 125, 1000 bytes long.
    if (header.length <= prefix) return std::nullopt;
    const uint64_t start = position + kOfficeArtHeaderBytes + prefix;
    const uint32_t length = header.length - prefix;
    if (start + length > streamLength) return std::nullopt;
    return OfficeArtBlipPayload{.instance = header.instance,
                                .type = header.type,
                                .offset = static_cast<uint32_t>(start),
                                .length = length};
}

std::optional<OfficeArtBlipPayload> LocateOfficeArtBlip(OleStream& stream, uint32_t offset) {
    // Widened to 64 bits so that an offset near the 32-bit limit cannot wrap and pass the test.
    if (uint64_t{offset} + kOfficeArtHeaderBytes > stream.length()) return std::nullopt;
    std::array<uint8_t, kOfficeArtHeaderBytes> bytes{};
    const uint32_t kept = stream.Tell();
    stream.Seek(offset);
    const size_t got = stream.Read(bytes.data(), bytes.size());
    stream.TakeError();
    stream.Seek(kept);
    // The reader covers just the bytes that arrived, so a short read shows up as a failure below
    // instead of a header padded with zeros.
    ByteReader in(std::span<const uint8_t>(bytes.data(), got));
    const OfficeArtRecordHeader header = HeaderFields(in);
    if (in.failed()) return std::nullopt;
    return OfficeArtBlipPayloadOf(header, offset, stream.length());
}

std::optional<OfficeArtFdgg> ReadOfficeArtFdgg(std::span<const uint8_t> body) {
    ByteReader in(body);
    OfficeArtFdgg fdgg;
    fdgg.spidMax = in.u32();
    const uint32_t cidcl = in.u32();
    fdgg.cspSaved = in.u32();
    fdgg.cdgSaved = in.u32();
    if (in.failed()) return std::nullopt;
    // Zero is handled apart because cidcl - 1 would wrap to a huge count. The limit by remaining
    // bytes also bounds the reserve: cidcl 3 with 40 bytes left gives 2 clusters.
    const size_t stored = cidcl == 0 ? 0 : std::min<size_t>(cidcl - 1, in.remaining() / kIdClusterBytes);
    fdgg.clusters.reserve(stored);
    for (size_t i = 0; i < stored; ++i)
        fdgg.clusters.push_back({.dgid = in.u32(), .cspidCur = in.u32()});
    return fdgg;
}

std::optional<Fbse> ReadFbse(std::span<const uint8_t> body) {
    ByteReader in(body);
    Fbse fbse;
    fbse.btWin32 = in.u8();
    fbse.btMacOS = in.u8();
    for (uint8_t& byte : fbse.rgbUid)
        byte = in.u8();
    fbse.tag = in.u16();
    fbse.size = in.u32();
    fbse.cRef = in.u32();
    fbse.foDelay = in.u32();
    in.skip(1);
    fbse.cbName = in.u8();
    in.skip(2);
    if (in.failed()) return std::nullopt;
    // The fields and skips above add up to kFbseBytes, so a name that fits in the remaining bytes
    // keeps this subspan inside the body.
    if (fbse.cbName <= in.remaining()) fbse.embeddedBlip = body.subspan(kFbseBytes + fbse.cbName);
    return fbse;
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
    // Replaced before the size is computed, so 10 marked elements want 40 bytes, and later users
    // of elementSize see the real stride.
    if (array.elementSize == kShortElementMark) array.elementSize = kShortElementBytes;
    const size_t wanted = size_t{array.count} * array.elementSize;
    array.elements = data.subspan(kArrayHeaderBytes, std::min(wanted, in.remaining()));
    return array;
}

size_t FoptComplexLength(uint16_t id, uint32_t op, std::span<const uint8_t> block) {
    if (id == kOfficeArtVerticesId) {
        // A length equal to the elements alone shows that the header was not counted. Five 8-byte
        // points stated as 40 take 46 bytes; stated as 46 they take 46. Without the correction,
        // each later block would be placed 6 bytes early.
        if (const auto array = ReadOfficeArtArray(block);
            array && size_t{array->count} * array->elementSize == op)
            return size_t{op} + kArrayHeaderBytes;
    }
    return op;
}

// complexAt_ is computed from present_, so present_ must stay declared before it in the class.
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
        // complexAt_ may already lie past the body, where subspan would be undefined, so only this
        // view is clamped. The stored offset stays unclamped for holds() to test.
        const auto rest = body_.subspan(std::min(complexAt_, body_.size()));
        entry.complexOffset = complexAt_;
        entry.complexLength = FoptComplexLength(entry.id, entry.op, rest);
        complexAt_ += entry.complexLength;
    }
    return entry;
}

bool FoptEntries::holds(const FoptEntry& entry) const {
    // The offset is compared first so that the subtraction cannot wrap. An entry that is not
    // complex has offset and length 0 and passes.
    return entry.complexOffset <= body_.size() && entry.complexLength <= body_.size() - entry.complexOffset;
}

std::span<const uint8_t> FoptEntries::complexBytes(const FoptEntry& entry) const {
    const auto rest = body_.subspan(std::min(entry.complexOffset, body_.size()));
    return rest.first(std::min(entry.complexLength, rest.size()));
}

}  // namespace kx
