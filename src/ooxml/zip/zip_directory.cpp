/*
 * Finds the end record at the archive's tail, checks it, and reads the whole central directory
 * into one block that is then indexed by position. The block is kept after indexing because
 * records hold only an offset to their name, which name() turns into a view of the block. read
 * must succeed before the accessors mean anything.
 */
#include "ooxml/zip/zip_directory.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/byte_reader.h"
#include "base/checked.h"

namespace kx {
namespace {

constexpr uint8_t kEndRecordSignature[4] = {'P', 'K', 5, 6};
constexpr uint32_t kDirectoryRecordSignature = 0x02014b50;
constexpr size_t kEndRecordBytes = 22;
constexpr size_t kDirectoryRecordBytes = 46;
// The end record is looked for in this many bytes at the end of the archive.
constexpr uint64_t kEndRecordSearchBytes = 65'535;

struct EndRecord {
    uint16_t disk;
    uint16_t directoryDisk;
    uint16_t entriesOnDisk;
    uint16_t entries;
    uint32_t directorySize;
    uint32_t directoryOffset;
};

// The end record's position, looked for backwards from the end of the archive.
bool ZipLocateEndRecord(ZipSource& source, uint64_t& position) {
    const uint64_t span = std::min(source.size(), kEndRecordSearchBytes);
    const uint64_t start = source.size() - span;
    ZipBlock tail;
    if (!tail.allocate(span) || !source.readAt(start, tail.span())) return false;
    // The first position tried is the last one with 4 bytes left: a span of 22 starts at 18. A
    // span below 4 runs no pass, which keeps the unsigned index from wrapping.
    for (size_t i = span >= 4 ? span - 4 + 1 : 0; i-- > 0;) {
        if (std::memcmp(tail.data() + i, kEndRecordSignature, 4) != 0) continue;
        // An end record at the very start is an archive with no entries and nothing else.
        if (start + i == 0) return false;
        position = start + i;
        return true;
    }
    return false;
}

// One record of the central directory; the reader is left past its name, extra field and comment.
std::optional<ZipDirectoryRecord> ZipReadDirectoryRecord(ByteReader& in) {
    if (in.u32() != kDirectoryRecordSignature) return std::nullopt;
    ZipDirectoryRecord record;
    record.versionMadeBy = in.u16();
    in.skip(2);  // version needed
    record.flags = in.u16();
    record.method = in.u16();
    record.dosTime = in.u32();
    record.crc = in.u32();
    record.compressedSize = in.u32();
    record.uncompressedSize = in.u32();
    record.nameLength = in.u16();
    const uint16_t extraLength = in.u16();
    const uint16_t commentLength = in.u16();
    in.skip(4);  // disk start, internal attributes
    record.externalAttributes = in.u32();
    record.localHeaderOffset = in.u32();
    // The reader runs over the directory block from its start, so its position is directly the
    // name's offset in that block.
    record.nameOffset = static_cast<uint32_t>(in.position());
    in.skip(size_t{record.nameLength} + extraLength + commentLength);
    // One check covers every read above and the skip, so an accepted record has its name wholly
    // inside the block.
    if (in.failed()) return std::nullopt;
    return record;
}

}  // namespace

bool ZipDirectory::read(ZipSource& source) {
    uint64_t endPosition = 0;
    if (!ZipLocateEndRecord(source, endPosition)) return false;
    uint8_t bytes[kEndRecordBytes];
    if (!source.readAt(endPosition, bytes)) return false;
    ByteReader in(bytes);
    in.skip(4);
    // Braced initialisers are evaluated in the order written, so these reads must stay in the
    // order of the record's fields.
    const EndRecord end{.disk = in.u16(),
                        .directoryDisk = in.u16(),
                        .entriesOnDisk = in.u16(),
                        .entries = in.u16(),
                        .directorySize = in.u32(),
                        .directoryOffset = in.u32()};
    if (end.disk != 0 || end.directoryDisk != 0 || end.entriesOnDisk != end.entries) return false;
    // Summed in 64 bits, as two 32-bit values can exceed 32 bits together.
    const uint64_t directoryEnd = uint64_t{end.directoryOffset} + end.directorySize;
    if (endPosition < directoryEnd) return false;
    // The directory is taken to end right at the end record. With the record at 1500, offset 1000
    // and size 300, the prefix is 200 and the directory is read from 1200.
    prefix_ = endPosition - directoryEnd;
    declaredCount_ = end.entries;
    if (!block_.allocate(end.directorySize) || !source.readAt(prefix_ + end.directoryOffset, block_.span()))
        return false;
    indexRecords();
    return true;
}

void ZipDirectory::indexRecords() {
    // The reservation is bounded by what the block can hold: 65,535 declared entries in a 460-byte
    // directory reserve room for 10.
    const size_t wanted = std::min<size_t>(declaredCount_, block_.size() / kDirectoryRecordBytes);
    records_.reserve(wanted);
    ByteReader in(block_.span());
    for (int32_t i = 0; i < declaredCount_; ++i) {
        const std::optional<ZipDirectoryRecord> record = ZipReadDirectoryRecord(in);
        if (!record) return;
        records_.push_back(*record);
    }
}

const ZipDirectoryRecord* ZipDirectory::record(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= records_.size()) return nullptr;
    return &records_[static_cast<size_t>(index)];
}

// The view points into block_, is not null-terminated, and lasts no longer than the directory.
std::string_view ZipDirectory::name(const ZipDirectoryRecord& record) const {
    return {reinterpret_cast<const char*>(block_.data()) + record.nameOffset, record.nameLength};
}

}  // namespace kx
