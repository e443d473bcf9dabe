// The record layer of binary decks: the 8-byte header that every record of the "PowerPoint
// Document" and "Pictures" streams starts with, searches among a container's children, and an index
// of one container's children that is built once and searched many times.
//
// Every record has the OfficeArt record header, read from a span through ByteReader. A header is
// accepted only when its body lies inside the bytes given, so a walk over a damaged container ends
// instead of wrapping or looping.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "base/byte_reader.h"
#include "base/wstring.h"
#include "shapes/officeart/officeart_records.h"

namespace kx {

// The record types the reader looks at (MS-PPT and MS-ODRAW).
enum class RecordType : uint16_t {
    Document = 1000,
    DocumentAtom = 1001,
    Slide = 1006,
    SlideAtom = 1007,
    Notes = 1008,
    NotesAtom = 1009,
    Environment = 1010,
    SlidePersistAtom = 1011,
    MainMaster = 1016,
    ExternalObjectList = 1033,
    DrawingGroup = 1035,
    Drawing = 1036,
    List = 2000,
    FontCollection = 2005,
    ColorSchemeAtom = 2032,
    ExternalObjectRefAtom = 3009,
    PlaceholderAtom = 3011,
    OutlineTextRefAtom = 3998,
    TextHeaderAtom = 3999,
    TextCharsAtom = 4000,
    StyleTextPropAtom = 4001,
    TextRulerAtom = 4006,
    TextBytesAtom = 4008,
    StyleTextProp9Atom = 4012,
    OutlineTextPropsHeader9Atom = 4015,
    SlideNumberMCAtom = 4056,
    TextInteractiveInfoAtom = 4063,
    InteractiveInfo = 4082,
    InteractiveInfoAtom = 4083,
    DateTimeMCAtom = 4087,
    GenericDateMCAtom = 4088,
    HeaderMCAtom = 4089,
    FooterMCAtom = 4090,
    TextMasterStyleAtom = 4003,
    TextMasterStyle9Atom = 4013,
    OutlineTextProps9 = 4014,
    FontEntityAtom = 4023,
    CString = 4026,
    ExternalHyperlink = 4055,
    HeadersFooters = 4057,
    HeadersFootersAtom = 4058,
    SlideListWithText = 4080,
    UserEditAtom = 4085,
    CurrentUserAtom = 4086,
    PersistDirectoryAtom = 6002,
    ProgTags = 5000,
    ProgBinaryTag = 5002,
    BinaryTagDataBlob = 5003,
    HyperlinkAtom = 4051,
    DggContainer = 0xF000,
    BStoreContainer = 0xF001,
    DgContainer = 0xF002,
    SpgrContainer = 0xF003,
    SpContainer = 0xF004,
    SolverContainer = 0xF005,
    Fdgg = 0xF006,
    Fbse = 0xF007,
    Fdg = 0xF008,
    Fspgr = 0xF009,
    Fsp = 0xF00A,
    Fopt = 0xF00B,
    ClientTextbox = 0xF00D,
    ChildAnchor = 0xF00F,
    ClientAnchor = 0xF010,
    ClientData = 0xF011,
    ConnectorRule = 0xF012,
    BlipFirst = 0xF018,
    BlipLast = 0xF117,
};

inline constexpr uint32_t kRecordHeaderSize = kOfficeArtHeaderBytes;
inline constexpr uint16_t kContainerVersion = kOfficeArtContainerVersion;

struct PptRecordHeader {
    uint16_t version = 0;   // 15 marks a container
    uint16_t instance = 0;  // 12 bits
    RecordType type{};
    uint32_t length = 0;    // body bytes after the header
    uint32_t position = 0;  // of the header, in its stream

    uint32_t bodyStart() const { return position + kRecordHeaderSize; }
    // Valid for every header ReadPptRecordHeader accepted.
    uint32_t end() const { return bodyStart() + length; }
    bool isContainer() const { return version == kContainerVersion; }
    bool is(RecordType t) const { return type == t; }
};

// Reads the header at the reader's position, leaving the reader at the body. Nothing when fewer
// than 8 bytes remain or when the body would pass the end of the reader's bytes.
std::optional<PptRecordHeader> ReadPptRecordHeader(ByteReader& in);

// A bounded view of one record's body, positioned at its start. The reader must hold the header's
// stream (positions are absolute).
ByteReader PptRecordBody(std::span<const uint8_t> stream, const PptRecordHeader& header);

// Walks the records one after the other from `begin` to `end` (direct successors only, never into
// containers) and returns the first of type `type`. Stops at the first header that does not fit.
std::optional<PptRecordHeader> FindNextRecord(std::span<const uint8_t> stream, uint32_t begin, uint32_t end,
                                              RecordType type);
// The first direct child of `container` of that type.
std::optional<PptRecordHeader> FindPptChild(std::span<const uint8_t> stream, const PptRecordHeader& container,
                                            RecordType type);
// The child after `previous` (a child of `container`) of that type.
std::optional<PptRecordHeader> FindNextPptChild(std::span<const uint8_t> stream,
                                                const PptRecordHeader& container,
                                                const PptRecordHeader& previous, RecordType type);

// The string of the text record at the reader's position: a TextCharsAtom or a CString as UTF-16,
// a TextBytesAtom as an empty string; the reader is left after the record. Any other record, or a
// header that does not fit, leaves the reader at its header and answers false.
bool ReadTextAtomString(ByteReader& in, WString& out);
// `length` bytes of a string record's body: length / 2 UTF-16 units, or nothing for a byte record.
void ReadTextUnits(ByteReader& in, WString& out, uint32_t length, bool utf16);

// Reads a little-endian value; false when the reader ran out (the value is then 0).
inline bool ReadS32Status(ByteReader& in, int32_t& out) {
    out = in.i32();
    return !in.failed();
}

// The deck's view of an OfficeArt record header that starts at `position` in its stream.
PptRecordHeader PptHeaderOf(const OfficeArtRecordHeader& header, size_t position);

// Calls visit(header) for each record from `begin` to `end` in stream order (direct successors
// only, never into containers), until it returns false. Stops at the first header that does not fit.
template <class Visit>
void ForEachPptRecord(std::span<const uint8_t> stream, uint32_t begin, uint32_t end, Visit&& visit) {
    if (end > stream.size() || begin > end) return;
    ForEachOfficeArtRecord(stream.subspan(begin, end - begin),
                           [&](const OfficeArtRecordHeader& header, size_t offset, std::span<const uint8_t>) {
                               return visit(PptHeaderOf(header, begin + offset));
                           });
}

// Calls visit(header) for each direct child of `container` in stream order, until it returns false.
template <class Visit>
void ForEachPptChild(std::span<const uint8_t> stream, const PptRecordHeader& container, Visit&& visit) {
    ForEachPptRecord(stream, container.bodyStart(), container.end(), visit);
}

// The direct children of one container, indexed once. Searches keep a cursor, so that a reader may
// look for one record after another or wrap around to find one it has passed.
class RecordIndex {
  public:
    enum class From : uint8_t {
        Start,   // the first entry on
        After,   // the entry after the cursor to the last
        Around,  // the entry after the cursor to the last, then the first up to the cursor
    };

    // Indexes the children of `container`, replacing what the index held.
    void build(std::span<const uint8_t> stream, const PptRecordHeader& container);
    // Indexes the records from `begin` to `end` (the stream's top level).
    void build(std::span<const uint8_t> stream, uint32_t begin, uint32_t end);
    void clear();

    // The entry found is where the cursor stays; nothing found leaves the cursor as it was.
    const PptRecordHeader* find(RecordType type, From from = From::Start);
    // The body of the child that find() finds; nothing when there is none.
    std::optional<ByteReader> seekToChild(std::span<const uint8_t> stream, RecordType type,
                                          From from = From::Start);

    std::span<const PptRecordHeader> entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

  private:
    Vector<PptRecordHeader> entries_;
    size_t cursor_ = 0;
};

}  // namespace kx
