/*
 * Turns OfficeArt record headers into deck headers that carry their offset in the stream, and
 * finds records by walking from one header to the next. The child searches go through
 * FindNextRecord, which walks the stream again on each call, while RecordIndex walks a range once
 * and answers later searches from its list. Headers hold offsets and no bytes, so a body must be
 * read from the same stream that the header came from.
 */
#include "present/ppt/record.h"

#include "present/ppt/read_step.h"

namespace kx {

// The position is taken before the read, because reading moves the reader on to the body.
std::optional<PptRecordHeader> ReadPptRecordHeader(ByteReader& in) {
    const size_t position = in.position();
    const auto header = ReadOfficeArtRecordHeader(in);
    if (!header) return std::nullopt;
    return PptHeaderOf(*header, position);
}

PptRecordHeader PptHeaderOf(const OfficeArtRecordHeader& header, size_t position) {
    return {.version = header.version,
            .instance = header.instance,
            .type = static_cast<RecordType>(header.type),
            .length = header.length,
            .position = static_cast<uint32_t>(position)};
}

ByteReader PptRecordBody(std::span<const uint8_t> stream, const PptRecordHeader& header) {
    if (header.end() > stream.size()) return ByteReader{}.sub(1);  // a failed, empty reader
    return ByteReader(stream.subspan(header.bodyStart(), header.length));
}

std::optional<PptRecordHeader> FindNextRecord(std::span<const uint8_t> stream, uint32_t begin, uint32_t end,
                                              RecordType type) {
    std::optional<PptRecordHeader> found;
    // The visitor answers false as soon as a record matches, so the walk ends at the first match.
    ForEachPptRecord(stream, begin, end, [&](const PptRecordHeader& header) {
        if (header.is(type)) found = header;
        return !found;
    });
    return found;
}

std::optional<PptRecordHeader> FindPptChild(std::span<const uint8_t> stream, const PptRecordHeader& container,
                                            RecordType type) {
    return FindNextRecord(stream, container.bodyStart(), container.end(), type);
}

// The walk starts at the end of `previous`, which may therefore be a child of another type.
std::optional<PptRecordHeader> FindNextPptChild(std::span<const uint8_t> stream,
                                                const PptRecordHeader& container,
                                                const PptRecordHeader& previous, RecordType type) {
    return FindNextRecord(stream, previous.end(), container.end(), type);
}

void RecordIndex::build(std::span<const uint8_t> stream, const PptRecordHeader& container) {
    build(stream, container.bodyStart(), container.end());
}

// Clearing also puts the cursor on entry 0, so a From::After search straight after a build starts
// at entry 1.
void RecordIndex::build(std::span<const uint8_t> stream, uint32_t begin, uint32_t end) {
    clear();
    ForEachPptRecord(stream, begin, end, [&](const PptRecordHeader& header) {
        PptReadStep();
        entries_.push_back(header);
        return true;
    });
}

void RecordIndex::clear() {
    entries_.clear();
    cursor_ = 0;
}

const PptRecordHeader* RecordIndex::find(RecordType type, From from) {
    const size_t count = entries_.size();
    const size_t first = from == From::Start ? 0 : cursor_ + 1;
    // With 5 entries and the cursor at 3, Around visits 4, 0, 1, 2, 3, the cursor's own entry
    // last, and After visits 4 alone. An empty index gives a span of 0, so the modulo below never
    // divides by zero.
    const size_t span = from == From::Around ? count : (first < count ? count - first : 0);
    for (size_t step = 0; step < span; ++step) {
        const size_t i = (first + step) % count;
        if (entries_[i].is(type)) {
            cursor_ = i;
            return &entries_[i];
        }
    }
    return nullptr;
}

std::optional<ByteReader> RecordIndex::seekToChild(std::span<const uint8_t> stream, RecordType type,
                                                   From from) {
    const PptRecordHeader* child = find(type, from);
    if (!child) return std::nullopt;
    return PptRecordBody(stream, *child);
}

void ReadTextUnits(ByteReader& in, WString& out, uint32_t length, bool utf16) {
    out = WString();
    if (!utf16 || length == 0) return;
    out = WString::WithCapacity(length / 2);
    // Halving drops an odd last byte: 7 bytes give 3 units.
    for (uint32_t i = 0; i < length / 2 && !in.failed(); ++i)
        out.AppendChar(in.u16());
}

bool ReadTextAtomString(ByteReader& in, WString& out) {
    const size_t start = in.position();
    auto header = ReadPptRecordHeader(in);
    const bool text = header && (header->is(RecordType::TextCharsAtom) || header->is(RecordType::CString) ||
                                 header->is(RecordType::TextBytesAtom));
    if (!text) {
        in.seek(start);
        return false;
    }
    ReadTextUnits(in, out, header->length, !header->is(RecordType::TextBytesAtom));
    // The text may leave bytes unread (a byte record, an odd length), so the reader is moved to
    // the record's end explicitly.
    in.seek(header->end());
    return true;
}

}  // namespace kx
