// The record format of OfficeArt drawings, wherever a document keeps them: the 8-byte record
// header, the drawing records' types, the FSP flags, the drawing group's FDGG, and a shape's
// property table (FOPT) with its complex data and the arrays that complex data holds.
//
// Everything reads from a span: a record is accepted only when its body lies inside the bytes
// given, and a complex block is placed where the table's order puts it whether or not the record
// holds it, so that each reader can decide what to make of a block that is cut short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "base/byte_reader.h"

namespace kx {

class OleStream;

enum class OfficeArtType : uint16_t {
    DggContainer = 0xF000,
    BStoreContainer = 0xF001,
    DgContainer = 0xF002,
    SpgrContainer = 0xF003,
    SpContainer = 0xF004,
    SolverContainer = 0xF005,
    Dgg = 0xF006,
    Bse = 0xF007,
    Dg = 0xF008,
    Spgr = 0xF009,
    Sp = 0xF00A,
    Opt = 0xF00B,
    ClientTextbox = 0xF00D,
    ChildAnchor = 0xF00F,
    ClientAnchor = 0xF010,
    ClientData = 0xF011,
    FirstBlip = 0xF018,
    LastBlip = 0xF117,
    SecondaryOpt = 0xF121,
    TertiaryOpt = 0xF122,
};

inline constexpr size_t kOfficeArtHeaderBytes = 8;
inline constexpr uint16_t kOfficeArtContainerVersion = 0xF;

struct OfficeArtRecordHeader {
    uint16_t version = 0;   // 0xF marks a container
    uint16_t instance = 0;  // 12 bits
    OfficeArtType type{};
    uint32_t length = 0;  // body bytes after the header

    bool is(OfficeArtType t) const { return type == t; }
    bool isContainer() const { return version == kOfficeArtContainerVersion; }
};

// The header at the reader's position, leaving the reader at the body. Nothing when fewer than 8
// bytes remain or when the body would pass the end of the reader's bytes.
std::optional<OfficeArtRecordHeader> ReadOfficeArtRecordHeader(ByteReader& in);

// Calls visit(header, offset, body) for each record that follows another in `bytes`, offset being
// where the record's header starts in `bytes`, until visit returns false. True when every visit
// went on and the records end exactly where `bytes` ends; false when visit stopped the walk or a
// record does not fit in what is left.
template <class Visit>
bool ForEachOfficeArtRecord(std::span<const uint8_t> bytes, Visit&& visit) {
    ByteReader in(bytes);
    while (in.remaining() >= kOfficeArtHeaderBytes) {
        const size_t offset = in.position();
        const auto header = ReadOfficeArtRecordHeader(in);
        if (!header) return false;
        if (!visit(*header, offset, in.bytes(header->length))) return false;
    }
    return in.remaining() == 0;
}

// FSP flags.
enum class FspFlag : uint32_t {
    Group = 1 << 0,
    Child = 1 << 1,
    Patriarch = 1 << 2,
    Deleted = 1 << 3,
    OleShape = 1 << 4,
    HaveMaster = 1 << 5,
    FlipH = 1 << 6,
    FlipV = 1 << 7,
    Connector = 1 << 8,
    HaveAnchor = 1 << 9,
    Background = 1 << 10,
    HaveSpt = 1 << 11,
};

// The drawing group's FDGG: its counts and the shape-id clusters (one per 1024 ids) that give each
// id range its drawing.
struct OfficeArtIdCluster {
    uint32_t dgid = 0;
    uint32_t cspidCur = 0;
};
struct OfficeArtFdgg {
    uint32_t spidMax = 0;
    uint32_t cspSaved = 0;
    uint32_t cdgSaved = 0;
    Vector<OfficeArtIdCluster> clusters;
};
// cidcl counts one more cluster than the record stores; whatever it says, only the clusters the
// record holds are read. Nothing when the record is shorter than its four counts.
std::optional<OfficeArtFdgg> ReadOfficeArtFdgg(std::span<const uint8_t> body);

// A picture of the drawing group's store (a BSE record's FBSE).
struct Fbse {
    uint8_t btWin32 = 0;
    uint8_t btMacOS = 0;
    std::array<uint8_t, 16> rgbUid{};
    uint16_t tag = 0;
    uint32_t size = 0;
    uint32_t cRef = 0;
    uint32_t foDelay = 0;  // where the BLIP lies in the stream that holds the pictures
    uint8_t cbName = 0;
    // A BLIP stored inside the BSE record itself rather than in a stream: the bytes after the
    // name, empty when the name runs past the record.
    std::span<const uint8_t> embeddedBlip;
};
inline constexpr size_t kFbseBytes = 36;

// The body of a BSE record; nothing when it is shorter than the FBSE.
std::optional<Fbse> ReadFbse(std::span<const uint8_t> body);

// Where a BLIP record's picture bytes lie in the stream that holds the record.
struct OfficeArtBlipPayload {
    uint16_t instance = 0;  // its even value names the picture's kind; an odd one adds a second UID
    OfficeArtType type{};
    uint32_t offset = 0;  // of the picture bytes
    uint32_t length = 0;

    // A WMF, EMF or PICT picture.
    bool isMetafile() const;
};
inline bool IsOfficeArtBlip(OfficeArtType type) {
    return type >= OfficeArtType::FirstBlip && type <= OfficeArtType::LastBlip;
}
// The bytes between a BLIP record's header and its picture: one UID (two for an odd instance), then
// a tag byte for a bitmap or the metafile header for a metafile.
uint32_t OfficeArtBlipPrefixBytes(uint16_t instance);
// The picture of the BLIP record whose header starts at `position` in a stream of `streamLength`
// bytes. Nothing for a record that is not a picture, an empty picture, or one that passes the end.
std::optional<OfficeArtBlipPayload> OfficeArtBlipPayloadOf(const OfficeArtRecordHeader& header,
                                                           uint64_t position, uint64_t streamLength);
// The same for the record at `offset` in `stream`, whose position is kept.
std::optional<OfficeArtBlipPayload> LocateOfficeArtBlip(OleStream& stream, uint32_t offset);

// An IMsoArray in complex data: u16 count, u16 allocated count, u16 element size (0xFFF0: elements
// of 4 bytes, the low halves of 8-byte points).
struct OfficeArtArray {
    uint16_t count = 0;
    uint16_t elementSize = 0;
    std::span<const uint8_t> elements;  // count x elementSize bytes, or fewer when the data is short

    // The elements that `elements` holds whole.
    size_t wholeCount() const;
};
std::optional<OfficeArtArray> ReadOfficeArtArray(std::span<const uint8_t> data);

// The property id whose complex data some writers store with its array header left out of the
// stated length.
inline constexpr uint16_t kOfficeArtVerticesId = 0x0145;

// One entry of an FOPT: the id word split, the operand, and for a complex property where its block
// lies in the record's body (which may be beyond what the body holds).
struct FoptEntry {
    uint16_t id = 0;  // bits 0 to 13 of the id word
    bool fBid = false;
    bool fComplex = false;
    uint32_t op = 0;
    size_t complexOffset = 0;
    size_t complexLength = 0;
};

// The bytes that a complex block stated as `op` bytes takes at the start of `block`: op, or op + 6
// for a vertex list whose array header was left out of its length.
size_t FoptComplexLength(uint16_t id, uint32_t op, std::span<const uint8_t> block);

// The entries of an FOPT body, in order; complex blocks follow the table in the order of the
// complex entries.
class FoptEntries {
  public:
    FoptEntries(std::span<const uint8_t> body, uint16_t count);

    // The entries the body holds (at most the count claimed) and whether it holds them all.
    size_t size() const { return present_; }
    bool complete() const { return present_ == claimed_; }

    // The next entry, or nothing after the last the body holds.
    std::optional<FoptEntry> next();
    // Whether the entry's complex block lies whole in the body.
    bool holds(const FoptEntry& entry) const;
    // The entry's complex block, cut to what the body holds.
    std::span<const uint8_t> complexBytes(const FoptEntry& entry) const;

  private:
    std::span<const uint8_t> body_;
    size_t claimed_ = 0;
    size_t present_ = 0;
    size_t read_ = 0;
    size_t complexAt_ = 0;
};

}  // namespace kx
