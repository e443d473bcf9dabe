// QdxFile: the page container, the engine's own file of converted pages. It holds a document
// record (the page-object document's tables), a record per master page and per page, and the
// document's image list, after a 34-byte magic.
//
// Opening indexes the records once; a record that the file does not hold whole ends the index, so
// a cut-off file answers with the records before the cut. Each read answers a block the caller
// owns, or nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/data_stream.h"
#include "base/wstring.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/qdx/page_record.h"

namespace kx {

inline constexpr char16_t kQdxMagic[] = u"QDX-Harnwick-1.0";
inline constexpr size_t kQdxMagicUnits = 16;
inline constexpr size_t kMaxMasterRecords = 256;

using RecordBlock = Vector<uint8_t>;

class QdxFile {
  public:
    QdxFile() = default;
    ~QdxFile() { Close(); }
    QdxFile(const QdxFile&) = delete;
    QdxFile& operator=(const QdxFile&) = delete;

    // `extra` is passed to the file layer (-1, or the document's container argument).
    bool OpenRead(const WString& path, int extra);
    void Close();
    bool IsOpen() const { return stream_ != nullptr; }

    // The document record, inflated (as stored when it does not inflate).
    std::optional<RecordBlock> ReadDocumentRecord();
    // The first page record with the id: 0 a master page, n page n.
    std::optional<RecordBlock> ReadPageRecord(uint32_t id);
    // Every master-page record in file order, at most kMaxMasterRecords.
    Vector<RecordBlock> ReadMasterRecords();
    size_t PageRecordCount() const;

    // Writes the whole container; false when the file cannot be created or written whole.
    static bool WriteDocument(const PageObjectDocument& document, const WString& path);
    // Makes a new page from a page record's payload the document's only page (the caller has
    // emptied the page list); grid sources get the grid information they rely on, and images get
    // back the picture sources of the document that the record names.
    static bool LoadPageRecord(PageObjectDocument& document, std::span<const uint8_t> payload);

  private:
    struct Entry {
        uint8_t type;
        uint32_t id;
        uint64_t offset;  // of the payload
        uint32_t stored, raw;
    };
    void IndexRecords();
    std::optional<RecordBlock> ReadStored(const Entry& entry);

    WString path_;
    std::unique_ptr<FileStream> stream_;
    Vector<Entry> entries_;
};

// The container's bytes: the magic, then the document, master-page, page and image-list records.
// Nothing when a part cannot be stored.
std::optional<Vector<uint8_t>> BuildQdxContent(const PageObjectDocument& document);
// Writes them to the stream; the number of bytes written, or nothing.
std::optional<uint64_t> WriteQdxContent(const PageObjectDocument& document, DataStream& out);

// Reads the master pages of the document's container into its master-page list (one per id).
const Vector<PageObjectPagePtr>& LoadMasterPages(PageObjectDocument& document);

}  // namespace kx
