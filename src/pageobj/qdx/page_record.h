// Page records: one page (or master page) with its objects and image lists, as the page container
// and the in-memory page cache store it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/byte_reader.h"
#include "base/data_stream.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/qdx/object_codec.h"

namespace kx {

enum class QdxRecordType : uint8_t {
    Document = 1,
    Page = 2,
    PageObjects = 3,
    Images = 4,
    Background = 8,
    ExtraImages = 12,
    ImageList = 13,
    ListImages = 16,
};

inline constexpr size_t kQdxRecordHeaderBytes = 14;
inline constexpr uint32_t kMasterPageId = 0;

void PutRecordHeader(RecordWriter& out, QdxRecordType type, uint32_t id, uint32_t stored, uint32_t raw);
std::optional<QdxRecordHeader> ReadRecordHeader(ByteReader& in);

// When a page's sub-records are deflated: as they are written, or later, by
// DeflateDeferredSubRecords, for a payload that may be dropped before anyone reads it.
enum class SubRecordDeflate : uint8_t { Now, Deferred };

// Appends the whole record (header and payload) for the page with the id (0 a master page, n page
// n); false when the page cannot be stored as it is (a count or a chunk too large for its field),
// and then `out` is failed. `sources` is given only for records that stay in the open document.
bool WritePageRecord(const PageObjectPage& page, uint32_t id, RecordWriter& out,
                     const PictureSourceRegistry* sources);
// The same into a stream; the record's length with its header, or nothing (and nothing written).
std::optional<uint32_t> WritePageRecord(const PageObjectPage& page, uint32_t id, DataStream& out,
                                        const PictureSourceRegistry* sources);
// Appends only the payload, as the page table keeps it; false (and `out` failed) as above.
bool WritePagePayload(const PageObjectPage& page, RecordWriter& out, const PictureSourceRegistry* sources,
                      SubRecordDeflate deflate);

// A page record's payload written with its deflate deferred, as WritePageRecord would have written
// it at once: byte for byte the same. Nothing when no sub-record waits for its deflate, or the
// payload cannot be read. A payload read before or after reads as the same page.
std::optional<Vector<uint8_t>> DeflateDeferredSubRecords(std::span<const uint8_t> payload);

// Reads a page record's payload into an empty page. Objects are checked against the document's
// tables, so its document record is loaded first; objects that are cut off, damaged or name what
// the tables lack are left out. False only when not even the page header is there.
bool LoadPageRecord(PageObjectPage& page, ByteReader payload, const CodecContext& context);

}  // namespace kx
