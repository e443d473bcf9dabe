/*
 * Reads and writes whole page containers. Opening scans the record headers into an index of
 * payload offsets, and the read methods search that index and fetch payloads from the stream on
 * demand. Writing collects the whole container in one RecordWriter, whose failed state is checked
 * once before any byte reaches the stream. The two loaders at the end turn page payloads into
 * pages of a document, whose tables must already be loaded because objects are checked against
 * them.
 */
#include "pageobj/qdx/qdx_file.h"

#include "pageobj/model/grid_info.h"
#include "pageobj/qdx/document_record.h"
#include "pageobj/qdx/record_compression.h"

namespace kx {

namespace {

// Pages of word-processing sources are stored with their size in cell units.
constexpr int32_t kGridPageScale = 255;

// A u16 count of 16 and then 16 two-byte units, 34 bytes in all. IndexRecords uses the count to
// find the first record.
void PutMagic(RecordWriter& out) {
    out.Put(uint16_t(kQdxMagicUnits));
    out.PutUnits({kQdxMagic, kQdxMagicUnits});
}

// The object is appended first, because SetGridInfoToLast refers to the last one in the list.
void AddGridInfo(PageObjectPage& page) {
    page.objects.push_back(std::make_unique<PageGridInfo>());
    page.SetGridInfoToLast();
}

}  // namespace

bool QdxFile::OpenRead(const WString& path, int extra) {
    Close();
    path_ = path;
    auto stream = std::make_unique<FileStream>(path);
    if (!stream->Open("rb", extra)) return false;
    // The stream is kept only once it has opened, so IsOpen stays false after a failed open.
    stream_ = std::move(stream);
    IndexRecords();
    return true;
}

void QdxFile::Close() {
    if (stream_) stream_->Close();
    stream_.reset();
    entries_.clear();
    path_ = WString();
}

// The magic is not compared: a file with another text but the right count reads all the same.
void QdxFile::IndexRecords() {
    const uint64_t size = stream_->Size();
    stream_->Seek(0);
    uint16_t units = 0;
    stream_->ReadU16(units);
    // For the usual count of 16 this is 2 + 32 = 34, the offset of the first record header.
    uint64_t position = 2 + 2 * uint64_t(units);
    while (position + kQdxRecordHeaderBytes <= size) {
        uint8_t bytes[kQdxRecordHeaderBytes];
        stream_->Seek(position);
        if (stream_->Read(bytes, sizeof bytes) != sizeof bytes) return;
        ByteReader in({bytes, sizeof bytes});
        // The reader holds exactly the 14 bytes that a header takes, so the result has a value and
        // needs no test.
        const auto header = ReadRecordHeader(in);
        position += kQdxRecordHeaderBytes;
        // Only the header is stepped over here; the stored size is ignored, and the next header is
        // expected right behind.
        if (header->rawSize == 0) continue;  // a record without payload
        // The loop condition keeps `position` at or below `size`, so the subtraction cannot wrap.
        if (header->storedSize > size - position) return;
        entries_.push_back({header->type, header->id, position, header->storedSize, header->rawSize});
        position += header->storedSize;
    }
}

// Seeks before it reads, so entries can be fetched in any order.
std::optional<RecordBlock> QdxFile::ReadStored(const Entry& entry) {
    RecordBlock block(entry.stored);
    stream_->Seek(entry.offset);
    if (stream_->Read(block.data(), block.size()) != block.size()) return std::nullopt;
    return block;
}

std::optional<RecordBlock> QdxFile::ReadDocumentRecord() {
    if (!stream_) return std::nullopt;
    for (const Entry& entry : entries_) {
        if (entry.type != uint8_t(QdxRecordType::Document)) continue;
        auto stored = ReadStored(entry);
        if (!stored) return std::nullopt;
        // The inflate is tried without comparing the two sizes; a record stored raw comes back
        // through the line below.
        if (auto inflated = InflateRecord(*stored, entry.raw)) return inflated;
        return stored;
    }
    return std::nullopt;
}

// The block is returned as stored: only the sub-records inside are deflated, and
// kx::LoadPageRecord inflates them.
std::optional<RecordBlock> QdxFile::ReadPageRecord(uint32_t id) {
    if (!stream_) return std::nullopt;
    for (const Entry& entry : entries_)
        if (entry.type == uint8_t(QdxRecordType::Page) && entry.id == id) return ReadStored(entry);
    return std::nullopt;
}

Vector<RecordBlock> QdxFile::ReadMasterRecords() {
    Vector<RecordBlock> blocks;
    if (!stream_) return blocks;
    for (const Entry& entry : entries_) {
        if (blocks.size() == kMaxMasterRecords) break;
        if (entry.type != uint8_t(QdxRecordType::Page) || entry.id != kMasterPageId) continue;
        // A record that cannot be read is passed over and does not count towards the limit.
        if (auto block = ReadStored(entry)) blocks.push_back(std::move(*block));
    }
    return blocks;
}

// Counts records, not distinct ids: two records with id 3 count twice.
size_t QdxFile::PageRecordCount() const {
    size_t count = 0;
    for (const Entry& entry : entries_)
        count += entry.type == uint8_t(QdxRecordType::Page) && entry.id != 0;
    return count;
}

namespace {

// The container's records, written into `out`; false when a part cannot be stored.
bool PutQdxContent(const PageObjectDocument& document, RecordWriter& out) {
    // The results of the single writes are not tested, because a failure stays set in `out` until
    // the check at the end.
    PutMagic(out);
    WriteDocumentRecord(document, out);
    for (const auto& master : document.masterPages)
        WritePageRecord(*master, kMasterPageId, out, nullptr);
    uint32_t id = 0;
    for (const auto& page : document.pages) {
        // A null page uses up its number without writing a record: with the second of three pages
        // null, the ids written are 1 and 3.
        ++id;
        if (page) WritePageRecord(*page, id, out, nullptr);
    }
    WriteImageListRecord(document, out);
    return !out.failed();
}

}  // namespace

std::optional<Vector<uint8_t>> BuildQdxContent(const PageObjectDocument& document) {
    RecordWriter out;
    if (!PutQdxContent(document, out)) return std::nullopt;
    return out.CopyBytes();
}

std::optional<uint64_t> WriteQdxContent(const PageObjectDocument& document, DataStream& out) {
    RecordWriter content;
    if (!PutQdxContent(document, content) ||
        out.Write(content.bytes().data(), content.size()) != content.size())
        return std::nullopt;
    return content.size();
}

bool QdxFile::WriteDocument(const PageObjectDocument& document, const WString& path) {
    FileStream stream(path);
    if (!stream.Open("wb+", 0)) return false;
    const bool written = WriteQdxContent(document, stream).has_value();
    stream.Close();
    return written;
}

// The page is added before decoding, so the document holds one page even when the result is false.
bool QdxFile::LoadPageRecord(PageObjectDocument& document, std::span<const uint8_t> payload) {
    document.pages.clear();
    PageObjectPage* page = document.AddPage();
    // The qualifier is needed to reach the free function, which the member of the same name hides.
    const bool loaded = kx::LoadPageRecord(*page, ByteReader(payload), {document, &document.pictureSources});
    const SourceKind source = document.info.Source();
    const bool scaled = source == SourceKind::WordProcessing || source == SourceKind::FlowingText;
    // A page that brought its own grid information keeps its stored size. Otherwise the
    // information is added and, for scaled sources, the size is converted: a width of 2550 becomes
    // 2550 / 255 + 1 = 11, and 2549 becomes 10.
    if ((scaled || source == SourceKind::GridDocument) && !page->GetGridInfo(document.info.sourceKind)) {
        AddGridInfo(*page);
        if (scaled) {
            page->header.width = page->header.width / kGridPageScale + 1;
            page->header.height = page->header.height / kGridPageScale + 1;
        }
    }
    return loaded;
}

const Vector<PageObjectPagePtr>& LoadMasterPages(PageObjectDocument& document) {
    QdxFile file;
    // When the container cannot be opened, the list is returned as it stands.
    if (!file.OpenRead(document.containerPath, document.containerArgument)) return document.masterPages;
    for (const RecordBlock& block : file.ReadMasterRecords()) {
        auto page = std::make_unique<PageObjectPage>();
        kx::LoadPageRecord(*page, ByteReader(block), {document, nullptr});
        document.AddMasterPage(page);  // a page of an id already held is destroyed here
    }
    return document.masterPages;
}

}  // namespace kx
