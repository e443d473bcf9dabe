/*
 * Opens zip archives from a path or a memory block, describes their entries and extracts them to a
 * caller's block or a new file. The free functions at the end check their arguments and forward to
 * ZipArchive, which holds the source, the directory, the password and a one-entry cache. Both
 * extractions call describe first: it checks the local header against the directory and leaves the
 * data's location in cachedLocation_, from which a ZipEntryReader then decodes. Describing and
 * extracting both change this state, and nothing here locks it.
 */
#include "ooxml/zip/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/allocator.h"
#include "base/byte_reader.h"
#include "base/file_handle.h"
#include "base/porting_wrappers.h"
#include "ooxml/zip/zip_directory.h"
#include "ooxml/zip/zip_entry_names.h"
#include "ooxml/zip/zip_entry_reader.h"
#include "ooxml/zip/zip_source.h"

namespace kx {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kLocalHeaderBytes = 30;
constexpr size_t kOutputBytes = 16'384;
constexpr uint16_t kUnixTimeBlock = 0x5455;  // "UT"
constexpr uint32_t kUnixFolderBit = 1u << 30;
constexpr uint32_t kUnixOwnerWriteBit = 1u << 23;

// Hosts (the high byte of "version made by") whose attributes are DOS attribute bits.
bool HasDosAttributes(uint16_t versionMadeBy) {
    // The shift leaves the host byte alone: 0x031E gives 3, which is not in the list, so
    // EntryAttributes goes on to the Unix mode bits.
    const int host = versionMadeBy >> 8;
    return host == 0 || host == 7 || host == 11 || host == 14;
}

uint32_t EntryAttributes(const ZipDirectoryRecord& record) {
    if (HasDosAttributes(record.versionMadeBy)) {
        const uint32_t dos = record.externalAttributes & 0xff;
        return dos & (ZipAttribute::ReadOnly | ZipAttribute::Hidden | ZipAttribute::System |
                      ZipAttribute::Folder | ZipAttribute::Archive);
    }
    // The Unix mode sits in the high 16 bits. 0x41ED0000 (mode 040755) gives Archive | Folder =
    // 48; 0x81240000 (mode 0100444) lacks the owner's write bit and gives Archive | ReadOnly = 33.
    uint32_t attributes = ZipAttribute::Archive;
    if (record.externalAttributes & kUnixFolderBit) attributes |= ZipAttribute::Folder;
    if (!(record.externalAttributes & kUnixOwnerWriteBit)) attributes |= ZipAttribute::ReadOnly;
    return attributes;
}

// The first "UT" block of a local extra field: a flag byte, then the times it announces.
void ReadUnixTimes(std::span<const uint8_t> extra, ZipEntryInfo& info) {
    ByteReader in(extra);
    // Four bytes are the id and length of a block; a shorter rest cannot start another one.
    while (in.remaining() >= 4) {
        const uint16_t id = in.u16();
        ByteReader block = in.sub(in.u16());
        // A length that runs past the extra field ends the search, and the times already in `info`
        // stay.
        if (block.failed()) return;
        if (id != kUnixTimeBlock) continue;
        const uint8_t flags = block.u8();
        // The times are packed without gaps in flag order: with flags 3 the access time follows
        // the modification time, with flags 2 it comes right after the flag byte. A time cut short
        // by the block's end is not stored.
        if (flags & 1) {
            const uint32_t modified = block.u32();
            if (!block.failed()) info.modificationTime = modified;
        }
        if (flags & 2) {
            const uint32_t accessed = block.u32();
            if (!block.failed()) info.accessTime = accessed;
        }
        return;
    }
}

// Where an entry's data starts, as its local header places it. The location points at the
// directory's own record, so it is valid only as long as the ZipDirectory is.
struct LocalHeader {
    ZipEntryLocation location;
    uint16_t extraLength = 0;
};

// The local header must agree with the directory on method, name length and (unless a
// data descriptor follows the data) sizes and CRC; the data must lie inside the archive.
std::optional<LocalHeader> ZipCheckLocalHeader(ZipSource& source, uint64_t prefixBytes,
                                               const ZipDirectoryRecord& record) {
    const uint64_t offset = prefixBytes + record.localHeaderOffset;
    uint8_t bytes[kLocalHeaderBytes];
    if (!source.readAt(offset, bytes)) return std::nullopt;
    ByteReader in(bytes);
    if (in.u32() != kLocalHeaderSignature) return std::nullopt;
    in.skip(2);  // version needed
    const uint16_t flags = in.u16();
    const uint16_t method = in.u16();
    in.skip(4);  // date and time
    const uint32_t crc = in.u32();
    const uint32_t compressedSize = in.u32();
    const uint32_t uncompressedSize = in.u32();
    const uint16_t nameLength = in.u16();
    const uint16_t extraLength = in.u16();
    if (method != record.method || (method != static_cast<uint16_t>(ZipMethod::Stored) &&
                                    method != static_cast<uint16_t>(ZipMethod::Deflated)))
        return std::nullopt;
    // With a data descriptor the local sizes and CRC are not compared; the directory's values are
    // the ones used from here on.
    if (!(flags & ZipFlag::DataDescriptor) && (crc != record.crc || compressedSize != record.compressedSize ||
                                               uncompressedSize != record.uncompressedSize))
        return std::nullopt;
    if (nameLength != record.nameLength) return std::nullopt;
    // The extra field's length is the local one, which may differ from the directory's. A header
    // at 100 with an 8-byte name and 28 extra bytes puts the data at 100 + 30 + 8 + 28 = 166.
    LocalHeader header{
        .location = {.record = &record, .dataStart = offset + kLocalHeaderBytes + nameLength + extraLength},
        .extraLength = extraLength};
    if (header.location.dataStart + record.compressedSize > source.size()) return std::nullopt;
    return header;
}

}  // namespace

class ZipArchive : public HeapObject {
  public:
    bool open(const char* path, std::span<const uint8_t> block, const char* password);

    int32_t count() const { return directory_.declaredCount(); }
    ZipResult describe(int32_t index, ZipEntryInfo& info);
    ZipResult extractToMemory(int32_t index, std::span<uint8_t> block);
    ZipResult extractToFile(int32_t index, char* path, bool dropFolder);
    void setPassword(const char* password);

  private:
    ZipResult writeEntry(const ZipEntryLocation& entry, FileHandle* file);

    ZipSource source_;
    ZipDirectory directory_;
    // Kept null-terminated by setPassword, which open calls before anything else, because the
    // reader takes data() as a C string.
    Vector<char> password_;
    ZipEntryInfo cached_;
    // The entry that cached_ and cachedLocation_ belong to, or -1 before the first successful
    // describe. The three change together.
    int32_t cachedIndex_ = -1;
    std::optional<ZipEntryLocation> cachedLocation_;
    // Allocated by the first extraction to a file and reused by later ones.
    ZipBlock output_;
};

bool ZipArchive::open(const char* path, std::span<const uint8_t> block, const char* password) {
    setPassword(password);
    if (path) {
        if (!source_.openFile(path)) return false;
    } else {
        source_.openMemory(block);
    }
    // Only the end record and the directory are read here; a bad local header shows up later, when
    // its entry is described.
    return directory_.read(source_);
}

void ZipArchive::setPassword(const char* password) {
    password_.clear();
    if (password) password_.assign(password, password + std::strlen(password));
    password_.push_back('\0');
}

ZipResult ZipArchive::describe(int32_t index, ZipEntryInfo& info) {
    // These fields are cleared before any check, so that each failing return below leaves them
    // that way.
    info.index = 0;
    info.name[0] = '\0';
    info.uncompressedSize = 0;
    if (index < -1 || index >= count()) return ZipResult::BadArgument;
    if (index == -1) {
        info = ZipEntryInfo{};
        info.index = count();
        return ZipResult::Ok;
    }
    // The initial cachedIndex_ of -1 cannot match here, since index -1 has already returned.
    if (index == cachedIndex_) {
        info = cached_;
        return ZipResult::Ok;
    }
    const ZipDirectoryRecord* record = directory_.record(index);
    // The range check above uses the declared count, which can exceed the records that were
    // readable. With 10 declared and 7 read, index 8 fails here as CorruptEntry, while 12 is a
    // BadArgument.
    if (!record) return ZipResult::CorruptEntry;
    const std::optional<LocalHeader> header = ZipCheckLocalHeader(source_, directory_.prefixBytes(), *record);
    if (!header) return ZipResult::CorruptEntry;
    ZipBlock extraField;
    // The extra field ends where the data starts, so stepping back by its length finds it: 166 -
    // 28 = 138 for a header at 100 with an 8-byte name.
    if (!extraField.allocate(header->extraLength) ||
        !source_.readAt(header->location.dataStart - header->extraLength, extraField.span()))
        return ZipResult::ReadError;

    ZipEntryInfo described;
    described.index = index;
    std::string_view name = directory_.name(*record);
    // The cut to 259 bytes leaves room for the terminator. Sanitising only removes leading bytes,
    // so the result still fits.
    name = SanitizeEntryName(name.substr(0, kZipNameBytes - 1));
    std::memcpy(described.name, name.data(), name.size());
    described.name[name.size()] = '\0';
    described.attributes = EntryAttributes(*record);
    // Both times start as the directory's DOS value; ReadUnixTimes then replaces those that a "UT"
    // block supplies.
    described.accessTime = described.modificationTime = record->dosTime;
    ReadUnixTimes(extraField.span(), described);
    described.compressedSize = record->compressedSize;
    described.uncompressedSize = record->uncompressedSize;

    // The cache is written only once every check has passed, so a failed call leaves the
    // previously cached entry intact and consistent.
    cached_ = described;
    cachedIndex_ = index;
    cachedLocation_ = header->location;
    info = described;
    return ZipResult::Ok;
}

ZipResult ZipArchive::extractToMemory(int32_t index, std::span<uint8_t> block) {
    ZipEntryInfo info;
    // A successful describe guarantees that cachedLocation_ is set and belongs to this index, on a
    // cache hit as well.
    if (const ZipResult described = describe(index, info); described != ZipResult::Ok) return described;
    if (block.size() < info.uncompressedSize) return ZipResult::BlockTooSmall;
    ZipEntryReader reader(source_, *cachedLocation_, password_.data());
    // The reader gets exactly the declared size even if the block is larger, so a good entry fills
    // the span and reports End in this one call.
    const ZipReadResult result = reader.read(block.first(info.uncompressedSize));
    switch (result.status) {
        case ZipReadStatus::End:
            return ZipResult::Ok;
        case ZipReadStatus::BadPassword:
            return ZipResult::BadPassword;
        case ZipReadStatus::ReadFailed:
            return ZipResult::ReadError;
        default:
            return ZipResult::InflateFailed;
    }
}

ZipResult ZipArchive::writeEntry(const ZipEntryLocation& entry, FileHandle* file) {
    // An output buffer that cannot be had is reported as InflateFailed too.
    if (!output_.data() && !output_.allocate(kOutputBytes)) return ZipResult::InflateFailed;
    ZipEntryReader reader(source_, entry, password_.data());
    for (;;) {
        const ZipReadResult result = reader.read(output_.span());
        // The bytes are written before the status is looked at, because the last read can bring
        // data together with End: a 20,000-byte entry comes as 16,384 bytes with More, then 3,616
        // with End.
        if (result.produced > 0 && FileWrite(file, output_.data(), static_cast<int64_t>(result.produced)) !=
                                       static_cast<int64_t>(result.produced))
            return ZipResult::WriteFailed;
        if (result.status == ZipReadStatus::End) return ZipResult::Ok;
        if (result.status == ZipReadStatus::BadPassword) return ZipResult::BadPassword;
        if (result.status != ZipReadStatus::More) return ZipResult::InflateFailed;
    }
}

namespace {

// Creates every folder of `path` up to its last separator, from the top.
void ZipEnsureFolder(const char* path, size_t length) {
    char folder[kZipPathBytes];
    // Starting at 1 skips a leading separator, which has no folder name before it. For
    // "out/a/b.txt" this makes "out" and then "out/a". Results are ignored, so a folder that
    // already exists does not stop the walk.
    for (size_t i = 1; i < length; ++i) {
        if (path[i] != '/' && path[i] != '\\') continue;
        std::memcpy(folder, path, i);
        folder[i] = '\0';
        MakeDirectory(folder);
    }
}

// The target of an extraction, or false when it would not fit or names no file.
bool TargetPath(const char* path, std::string_view entryName, bool dropFolder,
                char (&target)[kZipPathBytes]) {
    std::string_view base(path);
    std::string_view fileName;
    const char* separator = "";
    if (dropFolder) {
        fileName = EntryFileName(entryName);
        if (fileName.empty()) return false;
        // An empty base gets no separator, which would otherwise turn a relative target into one
        // at the root. "out" and "a/b.txt" give "out/b.txt".
        if (!base.empty() && base.back() != '/' && base.back() != '\\') separator = "/";
    }
    const size_t length = base.size() + std::strlen(separator) + fileName.size();
    // One byte is kept for the terminator: 500 + 1 + 10 = 511 characters fit, 512 do not.
    if (length >= kZipPathBytes) return false;
    char* out = target;
    out = std::copy(base.begin(), base.end(), out);
    out = std::copy(separator, separator + std::strlen(separator), out);
    out = std::copy(fileName.begin(), fileName.end(), out);
    *out = '\0';
    return true;
}

}  // namespace

ZipResult ZipArchive::extractToFile(int32_t index, char* path, bool dropFolder) {
    ZipEntryInfo info;
    if (const ZipResult described = describe(index, info); described != ZipResult::Ok) return described;
    char target[kZipPathBytes];
    if (!TargetPath(path, info.name, dropFolder, target)) return ZipResult::BadArgument;
    const size_t length = std::strlen(target);
    ZipEnsureFolder(target, length);
    // A folder entry ends here, with no file opened and no data read.
    if (info.attributes & ZipAttribute::Folder) {
        if (!dropFolder) MakeDirectory(target);
        return ZipResult::Ok;
    }
    // "x" makes the open fail on an existing file, so that nothing there is replaced.
    FileHandle* file = FileOpen(target, "wbx");
    if (!file) return ZipResult::CannotOpen;
    const ZipResult written = writeEntry(*cachedLocation_, file);
    FileClose(file);
    // The caller's buffer changes only on success. The target was limited to kZipPathBytes with
    // its terminator, hence the size required of `path`.
    if (written == ZipResult::Ok) std::memcpy(path, target, length + 1);
    return written;
}

// Defined here because ZipArchive is a complete type only in this file; callers see just its
// declaration.
void ZipArchiveDeleter::operator()(ZipArchive* zip) const {
    delete zip;
}

namespace {

ZipArchivePtr ZipOpenHandle(const char* path, std::span<const uint8_t> block, const char* password) {
    ZipArchivePtr zip(new ZipArchive);
    // On failure the local pointer destroys the half-opened archive together with its source.
    if (!zip->open(path, block, password)) return nullptr;
    return zip;
}

}  // namespace

ZipArchivePtr ZipOpenArchiveFile(const char* path, const char* password) {
    if (!path) return nullptr;
    return ZipOpenHandle(path, {}, password);
}

ZipArchivePtr ZipOpenArchive(const void* block, size_t length, const char* password) {
    if (!block) return nullptr;
    if (length == 0) return ZipOpenHandle(static_cast<const char*>(block), {}, password);
    return ZipOpenHandle(nullptr, {static_cast<const uint8_t*>(block), length}, password);
}

ZipResult ZipCloseArchive(ZipArchivePtr zip) {
    // The parameter owns the archive, so it is destroyed as this call ends.
    return zip ? ZipResult::Ok : ZipResult::BadArgument;
}

int32_t ZipGetEntryCount(const ZipArchive* zip) {
    return zip ? zip->count() : 0;
}

ZipResult ZipGetEntryInfo(ZipArchive* zip, int32_t index, ZipEntryInfo* info) {
    if (!zip || !info) return ZipResult::BadArgument;
    return zip->describe(index, *info);
}

uint32_t ZipGetEntrySize(ZipArchive* zip, int32_t index) {
    ZipEntryInfo info;
    // Callers cannot tell a failure from an empty entry by the result, as both give 0.
    if (!zip || index < 0 || zip->describe(index, info) != ZipResult::Ok) return 0;
    return info.uncompressedSize;
}

ZipResult ZipExtractEntry(ZipArchive* zip, int32_t index, std::span<uint8_t> block) {
    if (!zip) return ZipResult::BadArgument;
    return zip->extractToMemory(index, block);
}

int ZipExtractEntryToMemory(const char* password, ZipArchive* zip, int32_t index, std::span<uint8_t> block) {
    if (!zip) return 0;
    // The new password stays for later calls; null keeps the stored one. The cached description
    // remains valid, since it does not depend on the password.
    if (password) zip->setPassword(password);
    return ZipExtractEntry(zip, index, block) == ZipResult::Ok ? 1 : 0;
}

int ZipExtractEntryToFile(const char* password, ZipArchive* zip, int32_t index, char* path, bool dropFolder) {
    if (!zip || !path) return 0;
    if (password) zip->setPassword(password);
    return zip->extractToFile(index, path, dropFolder) == ZipResult::Ok ? 1 : 0;
}

}  // namespace kx
