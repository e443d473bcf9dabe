// The central directory of an archive, read once when the archive opens.
//
// The end record is searched backwards from the end of the archive; the directory it
// points to is read in one piece and each record's fields are kept, so that entries are
// found by index without walking. Data prepended to the archive (a self-extractor's
// stub) shifts every offset and is accounted for. A record that cannot be read ends the
// index there: the entries before it are usable, the later ones are not.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/zip/zip_source.h"

namespace kx {

struct ZipDirectoryRecord {
    uint16_t versionMadeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosTime = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
    uint32_t nameOffset = 0;  // into the directory block
    uint16_t nameLength = 0;
};

namespace ZipFlag {
inline constexpr uint16_t Encrypted = 1 << 0;
inline constexpr uint16_t DataDescriptor = 1 << 3;
}  // namespace ZipFlag

enum class ZipMethod : uint16_t { Stored = 0, Deflated = 8 };

class ZipDirectory {
  public:
    // False when the archive has no usable end record: none within reach of its end, a
    // multi-disk archive, or a directory that does not lie before the end record.
    bool read(ZipSource& source);

    // The count the end record declares.
    int32_t declaredCount() const { return declaredCount_; }
    // Null past the last record that could be read.
    const ZipDirectoryRecord* record(int32_t index) const;
    std::string_view name(const ZipDirectoryRecord& record) const;
    // Added to every offset of the archive.
    uint64_t prefixBytes() const { return prefix_; }

  private:
    void indexRecords();

    ZipBlock block_;
    Vector<ZipDirectoryRecord> records_;
    int32_t declaredCount_ = 0;
    uint64_t prefix_ = 0;
};

}  // namespace kx
