/*
 * Builds pages and documents in memory, writes them as records and loads them back, checking
 * sizes, counts and field values on the way. PagePayload and Reload are the two halves of the
 * round trip: one strips the record header, the other hands the remaining bytes to the loader
 * along with the document whose tables the objects index. SubRecords and DocumentChunks look at
 * the bytes in between, to show how they are split and deflated. Some tests assemble or alter the
 * bytes by hand to get short, damaged or differently declared input.
 */
#include "pageobj/qdx/page_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pageobj/qdx/document_record.h"
#include "pageobj/qdx/record_compression.h"
#include "support/qdx_builder.h"

namespace kx {
namespace {

// The payload of a page record written for `page`.
Vector<uint8_t> PagePayload(const PageObjectPage& page, const PictureSourceRegistry* sources = nullptr) {
    // The id 1 goes into the record header, which is cut off below, so it has no effect on the
    // result.
    RecordWriter out;
    EXPECT_TRUE(WritePageRecord(page, 1, out, sources));
    const auto payload = out.bytes().subspan(kQdxRecordHeaderBytes);
    // The payload is a view into `out`, which ends with this function, so the bytes have to be
    // copied.
    return Vector<uint8_t>(payload.begin(), payload.end());
}

// The sub-records of a page payload, after its page-header chunk.
Vector<QdxRecordHeader> SubRecords(std::span<const uint8_t> payload) {
    ByteReader in(payload);
    // The page header is a chunk and not a sub-record. Left in place, its tag and length would be
    // read as a sub-record header.
    NextChunk(in);
    Vector<QdxRecordHeader> headers;
    // The walk advances by storedSize, the bytes really present. For a deflated sub-record,
    // rawSize would jump past the next header.
    while (auto header = ReadRecordHeader(in)) {
        headers.push_back(*header);
        in.skip(header->storedSize);
    }
    return headers;
}

// Loads into a fresh page, so fields the payload lacks show their defaults. A failed load is
// reported but the page still comes back, so the tests check list sizes with ASSERT before they
// index.
std::unique_ptr<PageObjectPage> Reload(const PageObjectDocument& document, std::span<const uint8_t> payload,
                                       const PictureSourceRegistry* sources = nullptr) {
    auto page = std::make_unique<PageObjectPage>();
    EXPECT_TRUE(LoadPageRecord(*page, ByteReader(payload), {document, sources}));
    return page;
}

// The tag picks the class that the factory makes, and T must be that class, because the result of
// ObjectAs is dereferenced without a null check. The page owns the object, so the reference is
// good only while the page holds it.
template <class T>
T& AddObject(PageObjectPage& page, char code) {
    return *ObjectAs<T>(page.Append(PageObjectFactory(uint8_t(code))));
}

// Each case overfills one stored field: an 8-bit count ends at 255, a 16-bit count at 65535 and a
// chunk's 24-bit length at 16777215. The writer must refuse the page, since keeping only the low
// bits would store 256 as 0 and the reader would lose its place.
TEST(PageRecord, ValuesTooLargeForTheirFieldsFailTheWriter) {
    const struct {
        const char* what;
        void (*fill)(PageObjectPage&);
    } cases[] = {
        {"256 runs in a box",
         [](PageObjectPage& page) {
             auto& box = AddObject<PageTextBox>(page, '7');
             for (int i = 0; i < 256; ++i)
                 box.AddRun();
         }},
        {"65536 characters in a run",
         [](PageObjectPage& page) { AddObject<PageTextBox>(page, '7').AddRun()->chars.resize(65536, u'a'); }},
        {"a chunk of 16 MB",
         [](PageObjectPage& page) { AddObject<PageDataObject>(page, 'j').bytes.resize(1u << 24); }},
        {"256 segments in a string",
         [](PageObjectPage& page) {
             auto& text = AddObject<PageTextString>(page, '^');
             for (int i = 0; i < 256; ++i)
                 text.segments.push_back(std::make_unique<PageTextSegment>());
         }},
        {"a glyph position beyond 16 bits",
         [](PageObjectPage& page) {
             auto segment = std::make_unique<PageTextSegment>();
             segment->chars = {u'a'}, segment->glyphs = {0};
             // 40000 would fit an unsigned 16-bit field but is above 32767, where a signed one
             // ends. All four lists have one entry, so the position is the only thing wrong with
             // the segment.
             segment->glyphPositions = {{40000, 0}}, segment->glyphOffsets = {{0, 0}};
             AddObject<PageTextString>(page, '^').segments.push_back(std::move(segment));
         }},
    };
    for (const auto& c : cases) {
        PageObjectPage page;
        c.fill(page);
        RecordWriter out;
        EXPECT_FALSE(WritePageRecord(page, 1, out, nullptr)) << c.what;
        // The stream form must refuse before its first byte goes out, so that a failed page leaves
        // no partial record behind.
        MemoryStream stream(nullptr, 0);
        EXPECT_FALSE(WritePageRecord(page, 1, stream, nullptr)) << c.what;
        EXPECT_EQ(stream.length(), 0u) << c.what << ": nothing is written";
    }
}

// The limit applies to the size before deflating: 12 + 1012 = 1024 bytes are stored as they are,
// 12 + 1013 = 1025 are deflated.
TEST(PageRecord, SubRecordsOverOneKilobyteAreDeflated) {
    const struct {
        size_t dataBytes;
        bool deflated;
    } cases[] = {{1012, false}, {1013, true}};  // an object chunk of 12 + n bytes
    for (const auto& c : cases) {
        PageObjectDocument document;
        PageObjectPage& page = *document.AddPage();
        // A run of zeros shrinks well, so a deflate is sure to show as a stored size below the raw
        // size.
        AddObject<PageDataObject>(page, 'j').bytes.resize(c.dataBytes, 0);
        const auto payload = PagePayload(page);
        const auto headers = SubRecords(payload);
        // A page with a single object still has five sub-records, because empty lists are written
        // too, and their types come in a fixed order. The assertion also guards the indexing
        // below.
        ASSERT_EQ(headers.size(), 5u);
        const uint8_t order[] = {3, 4, 16, 8, 12};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(headers[i].type, order[i]);
        EXPECT_EQ(headers[0].rawSize, 12 + c.dataBytes);
        EXPECT_EQ(headers[0].storedSize < headers[0].rawSize, c.deflated) << c.dataBytes;
        const auto loaded = Reload(document, payload);
        ASSERT_EQ(loaded->objects.size(), 1u);
        EXPECT_EQ(ObjectAs<PageDataObject>(loaded->objects[0].get())->bytes.size(), c.dataBytes);
    }
}

// Putting the deflate off and doing it later must give the same bytes as deflating while writing,
// and the record must be readable in both states.
TEST(PageRecord, ADeferredDeflateStoresWhatTheWriterStoresAtOnce) {
    PageObjectDocument document;
    PageObjectPage& page = *document.AddPage();
    page.header.width = 12240;
    // The name and the data bytes together take the object sub-record past 1024 bytes, so there is
    // a deflate to put off.
    AddObject<PageAnchor>(page, 'N').name = WString::FromCStr(std::string(700, 'w').c_str());
    AddObject<PageDataObject>(page, 'j').bytes.assign(5000, 'q');
    page.images.push_back(std::make_unique<PageImage>());
    const Vector<uint8_t> picture(2000, 7);
    ASSERT_TRUE(page.images.back()->CopyData(picture));  // and so does the first image list
    const auto atOnce = PagePayload(page);
    RecordWriter out;
    // WritePagePayload writes no record header, and PagePayload has cut its header off, so both
    // byte sequences start at the page-header chunk.
    ASSERT_TRUE(WritePagePayload(page, out, nullptr, SubRecordDeflate::Deferred));
    const auto deferred = out.bytes();
    for (const auto& header : SubRecords(deferred))
        EXPECT_EQ(header.storedSize, header.rawSize) << int(header.type);
    // Read before its deflate, the record gives the same page.
    const auto early = Reload(document, deferred);
    ASSERT_EQ(early->objects.size(), 2u);
    EXPECT_EQ(ObjectAs<PageDataObject>(early->objects[1].get())->bytes.size(), 5000u);
    ASSERT_EQ(early->images.size(), 1u);
    EXPECT_EQ(early->images[0]->Data().size(), 2000u);
    // The result is empty both when no sub-record is left to deflate and when the record ends too
    // early, as the last two checks show. A caller can't tell these cases apart by the result
    // alone.
    const auto deflated = DeflateDeferredSubRecords(deferred);
    ASSERT_TRUE(deflated);
    EXPECT_TRUE(std::equal(deflated->begin(), deflated->end(), atOnce.begin(), atOnce.end()));
    EXPECT_FALSE(DeflateDeferredSubRecords(atOnce)) << "nothing is left to deflate";
    EXPECT_FALSE(DeflateDeferredSubRecords(deferred.first(deferred.size() - 1))) << "a cut record";
}

TEST(PageRecord, DeflatedSubRecordWithTheRawSizeMarkedReadsBack) {
    PageObjectDocument document;
    RecordWriter objects;
    auto anchor = PageObjectFactory('N');
    ObjectAs<PageAnchor>(anchor.get())->name = WString::FromCStr("place");
    SaveObject(*anchor, objects);
    const auto deflated = DeflateInto(objects.bytes(), 1024);
    ASSERT_TRUE(deflated);
    RecordWriter payload;
    // Two four-byte fields make a chunk of 8 bytes. The loader has to stop at the chunk's end and
    // not take further header fields from the sub-record behind it.
    payload.Chunk('6', [&] { payload.Put(int32_t(100)), payload.Put(int32_t(200)); });
    // The raw size is declared 32 bytes above what the data inflates to, so the loader must accept
    // the shorter result and not demand the declared count. This is also the only sub-record: a
    // payload without the other lists still loads.
    PutRecordHeader(payload, QdxRecordType::PageObjects, 0, uint32_t(deflated->size()),
                    uint32_t(objects.size()) + 32);
    payload.PutBytes(*deflated);
    const auto page = Reload(document, payload.bytes());
    EXPECT_EQ(page->header.width, 100);
    EXPECT_EQ(page->header.masterId, -1) << "a short header keeps the fields it lacks";
    ASSERT_EQ(page->objects.size(), 1u);
    EXPECT_TRUE(ObjectAs<PageAnchor>(page->objects[0].get())->name.EqualsCStr("place"));
}

// The document has one character format, one line format and no glyphs, so 0 is the only valid
// format index and even glyph 0 is out of range. The writer accepts such references; it is the
// loader that drops the object.
TEST(PageRecord, ObjectsNamingWhatTheDocumentLacksAreSkipped) {
    PageObjectDocument document;
    document.charFormats.resize(1);
    document.lineFormats.resize(1);
    const struct {
        const char* what;
        void (*fill)(PageObjectPage&);
    } cases[] = {
        {"a run's format",
         [](PageObjectPage& page) { AddObject<PageTextBox>(page, '7').AddRun()->formatIndex = 1; }},
        {"a glyph",
         [](PageObjectPage& page) {
             auto segment = std::make_unique<PageTextSegment>();
             segment->chars = {u'a'}, segment->glyphs = {0}, segment->glyphPositions = {{0, 0}};
             segment->glyphOffsets = {{0, 0}};
             AddObject<PageTextString>(page, '^').segments.push_back(std::move(segment));
         }},
        {"a primitive's line format",
         [](PageObjectPage& page) { AddObject<PagePrimitive>(page, '9').lineFormat = 1; }},
        {"a path's line format",
         [](PageObjectPage& page) { AddObject<PagePathCommand>(page, '@').lineFormat = 2; }},
        {"an adjust value slot",
         [](PageObjectPage& page) {
             // Property 8 is the Adjust kind. A slot out of range costs the whole shape, not just
             // this property.
             AddObject<PageShape>(page, 'e').AddProperty(8)->As<ShapePropertyKind::Adjust>().slot = 10;
         }},
        {"a zero cell size",
         [](PageObjectPage& page) { AddObject<PageGridInfo>(page, ':').defaultRowHeight = 0; }},
    };
    for (const auto& c : cases) {
        PageObjectPage page;
        // A valid object goes in first. Finding exactly this one afterwards shows that the bad
        // object is dropped alone and does not fail the page.
        AddObject<PagePrimitive>(page, '9').lineFormat = 0;
        c.fill(page);
        const auto loaded = Reload(document, PagePayload(page));
        ASSERT_EQ(loaded->objects.size(), 1u) << c.what;
        EXPECT_EQ(loaded->objects[0]->GetKind(), ObjectKind::Primitive) << c.what;
    }
}

TEST(PageRecord, ObjectChunksCutOrDamagedAtAnyByteAreReadSafely) {
    PageObjectDocument document;
    test::FillEveryKind(document);
    RecordWriter objects;
    for (const auto& object : document.pages[0]->objects)
        SaveObject(*object, objects);
    const auto whole = objects.bytes();
    // Counts the chunks that give an object. A refused chunk is passed over, and the next one is
    // found by the declared length, however far the object's own reading got.
    auto load = [&](std::span<const uint8_t> bytes) {
        ByteReader in(bytes);
        size_t count = 0;
        while (auto chunk = NextChunk(in))
            count += LoadObject(*chunk, {document, nullptr}) != nullptr;
        return count;
    };
    const size_t all = load(whole);
    EXPECT_EQ(all, document.pages[0]->objects.size());
    // A shorter prefix cuts into at least the last chunk, so the count must be strictly lower at
    // each length, 0 included.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_LT(load(whole.first(length)), all) << length;
    Vector<uint8_t> damaged(whole.begin(), whole.end());
    for (size_t at = 0; at < damaged.size(); ++at) {
        const uint8_t kept = damaged[at];
        // 0x00 and 0xFF are the ends of a byte's range; 0x80 sets just the sign bit when it lands
        // on the top byte of a signed field.
        for (uint8_t value : {0x00, 0xFF, 0x80}) {
            damaged[at] = value;
            // The count is not checked, since damage to a plain value can leave all objects
            // loadable. The test passes if each read comes to its end.
            load(damaged);
        }
        // The byte is put back before the next one is changed, so there is only one wrong byte at
        // a time.
        damaged[at] = kept;
    }
}

// The chunks of an inflated document record: (tag, length) in order.
Vector<std::pair<char, uint32_t>> DocumentChunks(const PageObjectDocument& document) {
    RecordWriter out;
    EXPECT_TRUE(WriteDocumentRecord(document, out));
    ByteReader in(out.bytes());
    // Reading the header moves `in` to the first payload byte, so the next storedSize bytes are
    // the deflated tables.
    const auto header = ReadRecordHeader(in);
    const auto tables = InflateRecord(in.bytes(header->storedSize), header->rawSize);
    EXPECT_TRUE(tables);
    EXPECT_EQ(tables->size(), header->rawSize);
    Vector<std::pair<char, uint32_t>> chunks;
    // The lengths collected here leave out each chunk's own four-byte header, so an empty table
    // counts as 0.
    ByteReader chunkReader(*tables);
    while (auto chunk = NextChunk(chunkReader))
        chunks.push_back({char(chunk->tag), uint32_t(chunk->payload.size())});
    return chunks;
}

TEST(DocumentRecord, EmptyTablesAreOneEmptyChunkEach) {
    PageObjectDocument document;
    document.info.charset = WString::FromCStr("UNICODE");
    // The information chunk takes 1 + 3 * 4 bytes of numbers, 2 for the name's count and 2 * 7 for
    // "UNICODE", 29 in all. The 'a' chunk has 2 bytes even when there is nothing to list.
    const Vector<std::pair<char, uint32_t>> expected = {{'2', 29}, {'3', 0}, {'4', 0}, {'5', 0},
                                                        {'M', 0},  {'S', 0}, {'_', 0}, {'a', 2}};
    EXPECT_EQ(DocumentChunks(document), expected);
    RecordWriter out;
    WriteDocumentRecord(document, out);
    ByteReader in(out.bytes());
    const auto header = ReadRecordHeader(in);
    PageObjectDocument loaded;
    // The inflated block is a temporary that lives to the end of this statement, so the whole load
    // has to happen inside it.
    LoadDocumentRecord(loaded, ByteReader(*InflateRecord(in.bytes(header->storedSize), header->rawSize)));
    EXPECT_TRUE(loaded.info.charset.EqualsCStr("UNICODE"));
    EXPECT_TRUE(loaded.charFormats.empty() && loaded.lineFormats.empty() && loaded.glyphs.empty());
}

TEST(DocumentRecord, TableEntriesHaveTheirStoredLengths) {
    PageObjectDocument document;
    test::FillEveryKind(document);
    const auto chunks = DocumentChunks(document);
    // Gives the length of the first chunk with the tag. An absent tag gives 0xFFFFFFFF, which a
    // 24-bit length can't reach, so it fails the comparison.
    auto lengthOf = [&](char tag) {
        for (const auto& [t, length] : chunks)
            if (t == tag) return length;
        return uint32_t(~0u);
    };
    EXPECT_EQ(lengthOf('3'), 88u);
    EXPECT_EQ(lengthOf('4'), 14u);
    EXPECT_EQ(lengthOf('5'), 46u);
    EXPECT_EQ(lengthOf('M'), 5u + 2 * 19);
    EXPECT_EQ(lengthOf('S'), 4u);
    EXPECT_EQ(lengthOf('_'), 8u);
}

TEST(DocumentRecord, ChunksFromOlderWritersAreFollowedByTheirDeclaredLengths) {
    // An information chunk declared 9 + 2n, and the line format that follows it at that end.
    // Its name's count says 7 units, of which the older length holds 4.
    RecordWriter tables;
    // The tag takes the top 8 bits and the length the low 24. The length 23 is 9 + 2 * 7, and the
    // fields written below fill it exactly: 1 + 12 + 2 + 8.
    tables.Put(uint32_t('2') << 24 | 23);
    tables.Put(uint8_t(11)), tables.Put(int32_t(3)), tables.Put(int32_t(96)), tables.Put(int32_t(0));
    tables.Put(uint16_t(7));
    tables.PutUnits(std::u16string_view(u"UNIC"));
    // A reader that trusted the count of 7 would take 14 bytes: the 8 that are there and the 6 of
    // this chunk, and the line format would be lost. The entry itself is short as well, 2 bytes
    // against the 14 of a full one.
    tables.Chunk('4', [&] { tables.Put(uint16_t(40)); });
    PageObjectDocument loaded;
    LoadDocumentRecord(loaded, ByteReader(tables.bytes()));
    EXPECT_EQ(loaded.info.pageCount, 3);
    ASSERT_EQ(loaded.lineFormats.size(), 1u);
    EXPECT_EQ(loaded.lineFormats[0].width, 40);
}

TEST(ObjectRecords, KindSpecificLayouts) {
    PageObjectDocument document;
    PageObjectPage page;
    auto& value = AddObject<PageValueObject>(page, 'k');
    value.type = uint32_t(ValueType::Blob);
    value.bytes.resize(10, 1);
    RecordWriter out;
    SaveObject(value, out);
    // 4 bytes of chunk header, 8 of fixed fields and the 10 of the value.
    EXPECT_EQ(out.size(), 4u + 18) << "a value of 10 bytes is a chunk of 18";

    // Children of a group are shapes whatever their tags say.
    RecordWriter group;
    group.Chunk('f', [&] {
        group.Put(int32_t(10)), group.Put(int32_t(20)), group.Put(uint32_t(0));
        // At the top level the tag '9' makes a PagePrimitive. Inside a group the same tag is read
        // as a shape, whose first two bytes are its type.
        group.Chunk('9', [&] {
            group.Put(uint16_t(5));
            for (int i = 0; i < 20; ++i)
                group.Put(uint8_t(0));
        });
    });
    ByteReader in(group.bytes());
    auto loaded = LoadObject(*NextChunk(in), {document, nullptr});
    ASSERT_TRUE(loaded);
    const auto& children = ObjectAs<PageShapeGroup>(loaded.get())->children;
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->type, 5);
}

TEST(ObjectRecords, GridCellListsBeyondTheCountAreIgnored) {
    PageObjectDocument document;
    PageObjectPage page;
    auto& grid = AddObject<PageGridInfo>(page, ':');
    // The count is a field of its own beside the vector, so both are set to 3.
    grid.cellListCount = 3;
    for (int i = 0; i < 3; ++i)
        grid.cellLists.push_back(std::make_unique<GridCellList>());
    RecordWriter out;
    SaveObject(grid, out);
    // Lower the stored count to 2: the third list is then ignored.
    Vector<uint8_t> bytes = out.CopyBytes();
    // Byte 21 of the chunk, 17 into the payload after the four-byte chunk header, holds the count.
    // The third list's bytes stay in the chunk, and the reader has to leave them alone.
    bytes[4 + 4 + 13] = 2;
    ByteReader in(bytes);
    auto loaded = LoadObject(*NextChunk(in), {document, nullptr});
    ASSERT_TRUE(loaded);
    const auto* reloaded = ObjectAs<PageGridInfo>(loaded.get());
    EXPECT_EQ(reloaded->GetListCount(), 2u);
    EXPECT_EQ(reloaded->cellLists.size(), 2u);
}

}  // namespace
}  // namespace kx
