/*
 * Writes whole container files into a scratch folder and reads them back through QdxFile, checking
 * the byte layout, the lookup of records and the answers to cut, damaged or absent files.
 * WriteEveryKind supplies a file with all the content the builder knows, and CountContent reduces
 * a loaded document to one number, so that losses can be compared. HandBuiltFile puts records
 * together directly, for sequences that are simpler to build by hand than through a document. A
 * file is a 34-byte magic followed by records, each with a 14-byte header.
 */
#include "pageobj/qdx/qdx_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "pageobj/qdx/document_record.h"
#include "pageobj/qdx/record_compression.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using test::ScratchFolder;

// Binary mode keeps line-end bytes as they are, which the byte comparisons need. A file that can't
// be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a reader gets of the pages: objects, images and backgrounds.
size_t CountContent(const PageObjectDocument& document) {
    size_t count = 0;
    // Only content is counted, so the loss of a page that holds none would not change the result.
    for (const auto* list : {&document.pages, &document.masterPages}) {
        for (const auto& page : *list) {
            count += page->objects.size() + page->images.size() + page->listImages.size();
            count += page->extraImages.size() + (page->background ? 1 : 0);
        }
    }
    return count;
}

std::string WriteEveryKind(const ScratchFolder& folder, const std::string& name) {
    PageObjectDocument document;
    test::FillEveryKind(document);
    const std::string path = folder / name;
    EXPECT_TRUE(QdxFile::WriteDocument(document, WString::FromCStr(path.c_str())));
    return path;
}

// Equal bytes after a second write show that loading kept everything the writer stores. A field
// that the writer left out would not show up here, as both files would lack it.
TEST(QdxFile, EveryKindSurvivesWriteReadWriteByteForByte) {
    ScratchFolder folder;
    const std::string first = WriteEveryKind(folder, "first.qdx");
    auto document = test::ReadQdxDocument(first);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pages.size(), 1u);
    ASSERT_EQ(document->masterPages.size(), 1u);
    const PageObjectPage& page = *document->pages[0];
    // The set folds repeated kinds together, so 17 is the number of different kinds on the page
    // and not of its objects.
    std::set<uint8_t> kinds;
    for (const auto& object : page.objects)
        kinds.insert(uint8_t(object->GetKind()));
    EXPECT_EQ(kinds.size(), 17u);
    const std::string second = folder / "second.qdx";
    ASSERT_TRUE(QdxFile::WriteDocument(*document, WString::FromCStr(second.c_str())));
    EXPECT_EQ(ReadFile(first), ReadFile(second));
}

TEST(QdxFile, StartsWithTheMagicAndTheDocumentRecordHeader) {
    ScratchFolder folder;
    const std::string bytes = ReadFile(WriteEveryKind(folder, "doc.qdx"));
    ASSERT_GT(bytes.size(), 48u);
    // The length 16 as a little-endian 16-bit number, then 16 characters of two bytes each: 2 + 32
    // = 34 bytes, which is where the first record header starts.
    std::string magic = {16, 0};
    for (char c : std::string("QDX-Harnwick-1.0"))
        magic += {c, 0};
    EXPECT_EQ(bytes.substr(0, 34), magic);
    EXPECT_EQ(bytes[34], 1) << "document record type";
    EXPECT_EQ(bytes[35], 1) << "flag";
    EXPECT_EQ(bytes.substr(36, 4), std::string(4, '\0')) << "id";
    // The header runs from 34 to 47: type, flag, a four-byte id, the stored size at 40 and the raw
    // size at 44. The payload starts at 48, so the next record is at 48 + stored and its id two
    // bytes further on.
    ByteReader sizes({reinterpret_cast<const uint8_t*>(bytes.data()) + 40, 8});
    // The declarators are evaluated from left to right, so the stored size is read first, as the
    // file has it.
    const uint32_t stored = sizes.u32(), raw = sizes.u32();
    EXPECT_LT(stored, raw) << "the document record is deflated";
    EXPECT_EQ(bytes[48 + stored], 2) << "a master-page record follows";
    ByteReader masterId({reinterpret_cast<const uint8_t*>(bytes.data()) + 50 + stored, 4});
    EXPECT_EQ(masterId.u32(), 0u);
}

TEST(QdxFile, CutOffAtAnyByteGivesAnErrorOrFewerObjects) {
    ScratchFolder folder;
    const std::string whole = ReadFile(WriteEveryKind(folder, "whole.qdx"));
    const size_t content = CountContent(*test::ReadQdxDocument(folder / "whole.qdx"));
    // The image-list record (an empty list) ends the file; no reader takes it.
    const size_t pagesEnd = whole.size() - kQdxRecordHeaderBytes - 2;
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::string path = folder.Write("cut.qdx", whole.substr(0, length));
        // No document at all is an accepted answer at any length. Only a document that does load
        // has its content checked.
        if (auto document = test::ReadQdxDocument(path)) {
            if (length < pagesEnd)
                EXPECT_LT(CountContent(*document), content) << length;
            else
                EXPECT_EQ(CountContent(*document), content) << length;
        }
    }
}

// Nothing is checked about the result, since a damaged file may still load. The test passes if
// each read returns.
TEST(QdxFile, DamageAtAnyByteIsReadSafely) {
    ScratchFolder folder;
    const std::string whole = ReadFile(WriteEveryKind(folder, "whole.qdx"));
    for (size_t at = 0; at < whole.size(); ++at) {
        for (char value : {'\x00', '\xFF', '\x7F'}) {
            std::string damaged = whole;
            // A byte that already has the value would leave the file undamaged, so that pass is
            // left out.
            if (damaged[at] == value) continue;
            damaged[at] = value;
            test::ReadQdxDocument(folder.Write("damaged.qdx", damaged));
        }
    }
}

// The first path can't be opened. On Linux /dev/full does open and then fails each write for lack
// of space, so the second check covers errors that come after a successful open; systems without
// that device skip it.
TEST(QdxFile, WriteErrorsAnswerFalse) {
    PageObjectDocument document;
    test::FillEveryKind(document);
    EXPECT_FALSE(QdxFile::WriteDocument(document, WString::FromCStr("/nonexistent-folder/doc.qdx")));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(QdxFile::WriteDocument(document, WString::FromCStr("/dev/full")));
    }
}

// A header, records built by hand after it.
struct HandBuiltFile {
    // The constructor puts the magic in first, so records can be appended at once. The tests open
    // these files successfully, which shows that the reader does not insist on the usual magic
    // text.
    RecordWriter out;
    HandBuiltFile() {
        out.Put(uint16_t(16));
        for (int i = 0; i < 16; ++i)
            out.Put(uint16_t(u"QDX-XXXXXXXX-9.9"[i]));  // another magic text
    }
    // Stored and raw size are equal, which marks the payload as not deflated.
    void Record(QdxRecordType type, uint32_t id, std::span<const uint8_t> payload) {
        PutRecordHeader(out, type, id, uint32_t(payload.size()), uint32_t(payload.size()));
        out.PutBytes(payload);
    }
    std::string Write(const ScratchFolder& folder) const {
        return folder.Write("hand.qdx", std::string(out.bytes().begin(), out.bytes().end()));
    }
};

// Of two page records with the same id the first one in the file is answered, so id 3 gives {1}
// and not {2, 2}.
TEST(QdxFile, FindsRecordsByTypeAndId) {
    ScratchFolder folder;
    HandBuiltFile file;
    const uint8_t first[] = {1}, second[] = {2, 2};
    // A record without payload is passed over without skipping anything.
    PutRecordHeader(file.out, QdxRecordType::Page, 7, 0, 0);
    file.Record(QdxRecordType::Page, 3, first);
    file.Record(QdxRecordType::Page, 3, second);
    // A master page is a page record under the id kMasterPageId. All 300 share that id, so repeats
    // are not dropped and the result stops at kMaxMasterRecords.
    for (int i = 0; i < 300; ++i)
        file.Record(QdxRecordType::Page, kMasterPageId, second);
    QdxFile qdx;
    ASSERT_TRUE(qdx.OpenRead(WString::FromCStr(file.Write(folder).c_str()), -1));
    const auto page = qdx.ReadPageRecord(3);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, RecordBlock({1}));
    EXPECT_FALSE(qdx.ReadPageRecord(4));
    EXPECT_FALSE(qdx.ReadDocumentRecord());
    EXPECT_EQ(qdx.ReadMasterRecords().size(), kMaxMasterRecords);
}

// A file with only the magic opens but holds no records. Reading from an object whose open failed
// gives the same empty answer, so callers may ask without testing the open first.
TEST(QdxFile, MagicOnlyOrMissingFileAnswersNothing) {
    ScratchFolder folder;
    QdxFile qdx;
    ASSERT_TRUE(qdx.OpenRead(WString::FromCStr(HandBuiltFile().Write(folder).c_str()), -1));
    EXPECT_FALSE(qdx.ReadDocumentRecord());
    EXPECT_FALSE(qdx.ReadPageRecord(1));
    EXPECT_TRUE(qdx.ReadMasterRecords().empty());
    QdxFile missing;
    EXPECT_FALSE(missing.OpenRead(WString::FromCStr((folder / "none.qdx").c_str()), -1));
    EXPECT_FALSE(missing.ReadDocumentRecord());
}

TEST(QdxFile, StoredDocumentRecordIsAnsweredAsStored) {
    ScratchFolder folder;
    PageObjectDocument document;
    document.info.pageCount = 4;
    RecordWriter tables;
    WriteDocumentRecord(document, tables);
    // Re-store the tables raw, as a writer whose deflate failed does.
    ByteReader in(tables.bytes());
    const auto header = ReadRecordHeader(in);
    const auto raw = InflateRecord(in.bytes(header->storedSize), header->rawSize);
    ASSERT_TRUE(raw);
    HandBuiltFile file;
    // Record writes equal sizes, so the reader has to hand these bytes back without trying to
    // inflate them.
    file.Record(QdxRecordType::Document, 0, *raw);
    QdxFile qdx;
    ASSERT_TRUE(qdx.OpenRead(WString::FromCStr(file.Write(folder).c_str()), -1));
    const auto record = qdx.ReadDocumentRecord();
    ASSERT_TRUE(record);
    PageObjectDocument loaded;
    LoadDocumentRecord(loaded, ByteReader(*record));
    EXPECT_EQ(loaded.info.pageCount, 4);
}

// The id in each page's header tells master pages apart when they are loaded, not their place in
// the file.
TEST(QdxFile, MasterPagesLoadOncePerId) {
    ScratchFolder folder;
    PageObjectDocument document;
    for (int32_t id : {5, 6}) {
        auto master = std::make_unique<PageObjectPage>();
        master->header.masterId = id;
        document.AddMasterPage(master);
    }
    const std::string path = folder / "masters.qdx";
    ASSERT_TRUE(QdxFile::WriteDocument(document, WString::FromCStr(path.c_str())));
    PageObjectDocument reader;
    // LoadMasterPages finds the file through this path; the document itself starts without any
    // pages.
    reader.containerPath = WString::FromCStr(path.c_str());
    EXPECT_EQ(LoadMasterPages(reader).size(), 2u);
    EXPECT_EQ(LoadMasterPages(reader).size(), 2u) << "a second load adds no page of an id already held";
}

// The page is written with no grid object, so the grid information found after loading was made by
// the load, according to the document's source kind.
TEST(QdxFile, GridSourcesGetGridInformation) {
    PageObjectDocument writer;
    PageObjectPage& page = *writer.AddPage();
    page.header.width = 2550, page.header.height = 510;
    RecordWriter out;
    ASSERT_TRUE(WritePageRecord(page, 1, out, nullptr));
    // A view into `out`, which has to stay unchanged while the loop loads the same bytes for each
    // kind.
    const auto payload = out.bytes().subspan(kQdxRecordHeaderBytes);
    const struct {
        SourceKind source;
        bool grid;
        int32_t width;
    } cases[] = {{SourceKind::WordProcessing, true, 11},
                 {SourceKind::FlowingText, true, 11},
                 {SourceKind::GridDocument, true, 2550},
                 {SourceKind::Pptx, false, 2550}};
    for (const auto& c : cases) {
        PageObjectDocument document;
        document.info.sourceKind = uint8_t(c.source);
        ASSERT_TRUE(QdxFile::LoadPageRecord(document, payload));
        ASSERT_EQ(document.pages.size(), 1u);
        EXPECT_EQ(document.pages[0]->GetGridInfo(document.info.sourceKind) != nullptr, c.grid)
            << int(c.source);
        EXPECT_EQ(document.pages[0]->header.width, c.width) << int(c.source);
    }
}

}  // namespace
}  // namespace kx
