// .doc pictures: BLIP records found in their stream, sources shared by key, decoded when drawn and
// kept across tiles, and the model's picture holders.
#include <gtest/gtest.h>

#include <cstring>

#include "base/ole_file.h"
#include "graphics/bitmap/dib.h"
#include "image/decode.h"
#include "page_fixture.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/picture_decoding.h"
#include "support/compound_file_builder.h"
#include "wordproc/output/embedded_object.h"
#include "wordproc/output/wp_picture_source.h"

namespace kx {
namespace {

// Checks how pictures of a .doc file travel from record bytes to a drawn bitmap. The helpers write
// picture records into a byte vector, a compound file built in memory serves them as streams, and
// the tests look up payloads at record offsets, compare the sources handed out for equal and
// different keys, and draw through a source. Streams are lent to the output by pointer, so a test
// that sets them also takes them back before they go out of scope. The last test covers the
// model's holder, which keeps bitmaps, raw data or a compressed form.
constexpr uint16_t kBlipType = 0xF01E;

using PictureSourceTest = test::PageOutputTest;

// Low byte first: 0xF01E goes out as 1E F0. PutU32 builds on this and writes its low half first,
// so both are little-endian on any host.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, uint16_t(v)), PutU16(out, uint16_t(v >> 16));
}

// A record of the type and instance whose length says `length`, followed by `body`.
void Record(std::vector<uint8_t>& out, uint16_t type, uint16_t instance, uint32_t length,
            const std::vector<uint8_t>& body) {
    // The instance fills the upper twelve bits and leaves the low four zero: 0x6E0 is written as
    // 0x6E00. With the type and the length this makes a header of 8 bytes.
    PutU16(out, uint16_t(instance << 4));
    PutU16(out, type);
    // The length is written as given and not taken from `body`, so the caller has to keep the two
    // equal for a well-formed record.
    PutU32(out, length);
    out.insert(out.end(), body.begin(), body.end());
}

// The streams of a .doc file built in memory, as the reader hands them over.
class MemoryDocStreams : public DocPictureStreams {
  public:
    explicit MemoryDocStreams(std::vector<uint8_t> data) {
        // The small cutoff puts the 600-byte WordDocument in ordinary sectors, while the 16-byte
        // 1Table falls below it and goes to the mini stream.
        image_ = test::BuildCompoundFile({{.name = "WordDocument", .data = std::vector<uint8_t>(600, 0)},
                                          {.name = "Data", .data = std::move(data)},
                                          {.name = "1Table", .data = std::vector<uint8_t>(16, 0)}},
                                         {.miniStreamCutoff = 64})
                     .bytes;
        EXPECT_TRUE(file_.OpenMemory(image_));
    }
    OleStream* pictureStream(DocPictureStream kind) override {
        return file_.OpenStream(kind == DocPictureStream::Data ? "Data" : "WordDocument");
    }

  private:
    // Declared before file_, so the bytes are destroyed after the file opened on them.
    std::vector<uint8_t> image_;
    OleFile file_;
};

// The bytes skipped are the length less the payload: 17 for instance 0x6E0, 33 for 0x6E1 with its
// second 16-byte identifier, and 50 for 0x3D4. The last case has a valid instance and length but
// another record type, which alone must rule it out.
TEST(BlipPayload, TheHeadersBeforeThePictureAreSkippedAndThePositionKept) {
    std::vector<uint8_t> data;
    const struct {
        uint16_t type, instance;
        uint32_t length;
        uint32_t payload;  // 0: not a picture
    } cases[] = {{kBlipType, 0x6E0, 1017, 1000},
                 {kBlipType, 0x6E1, 1033, 1000},
                 {kBlipType, 0x3D4, 1050, 1000},
                 {0xF00B, 0x6E0, 1017, 0}};
    std::vector<uint32_t> offsets;
    for (const auto& c : cases) {
        // Taken before the record is appended, so it points at the header. The offsets come to 0,
        // 1025, 2066 and 3124, each record being 8 bytes longer than its length.
        offsets.push_back(uint32_t(data.size()));
        Record(data, c.type, c.instance, c.length, std::vector<uint8_t>(c.length, 0x5A));
    }
    MemoryDocStreams streams(data);
    OleStream& stream = *streams.pictureStream(DocPictureStream::Data);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // An arbitrary position that is no record's offset, so a lookup that failed to restore it
        // would show, even for the record that is refused.
        stream.Seek(123);
        const auto payload = LocateBlipPayload(stream, offsets[i]);
        EXPECT_EQ(payload ? payload->length : 0, cases[i].payload) << i;
        EXPECT_EQ(stream.Tell(), 123u) << i;
    }
    // Only four bytes are left here, half of a record header.
    EXPECT_FALSE(LocateBlipPayload(stream, uint32_t(data.size()) - 4)) << "a header past the stream's end";
    EXPECT_EQ(DocBlipSource::readPayload(stream, offsets[0]).size(), 1000u);
}

TEST_F(PictureSourceTest, EqualPictureKeysShareOneSource) {
    const double crop[4] = {0, 0.1, 0, 0};
    const double other[4] = {0, 0.2, 0, 0};
    const int32_t values[3] = {1, 2, 3};
    WpPicturePageSource* a = output->findOrCreatePictureSource(2, 400, -1, crop, values);
    EXPECT_EQ(output->findOrCreatePictureSource(2, 400, -1, crop, values), a);
    // One crop edge differs, 0.2 against 0.1, with the stream, offset and values unchanged, so the
    // crop has to be part of the key.
    EXPECT_NE(output->findOrCreatePictureSource(2, 400, -1, other, values), a);
    // Stream kind 0 names no stream, so no source is made for it.
    EXPECT_EQ(output->findOrCreatePictureSource(0, 400, -1, crop, values), nullptr);
}

// Both streams count offsets from their own start: the same offset in the other stream is another
// picture.
TEST(EmbeddedObjectSource, ASourceOfTheOtherStreamIsAnotherPicture) {
    EmbeddedObjectData holder;
    const DocPictureKey data{.streamKind = 2, .recordOffset = 64};
    // A copy with only the stream kind changed, so nothing else can tell the two keys apart.
    DocPictureKey word = data;
    word.streamKind = 1;
    EmbeddedObjectSource* first = holder.findOrCreateSource(nullptr, data, {});
    EXPECT_EQ(holder.findOrCreateSource(nullptr, data, {}), first);
    EmbeddedObjectSource* second = holder.findOrCreateSource(nullptr, word, {});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->key().streamKind, 1);
    EXPECT_EQ(holder.findOrCreateSource(nullptr, {.streamKind = 0, .recordOffset = 64}, {}), nullptr);
}

// A DIB picture record: its identifier, a tag byte and a 4 x 4 16-bit bitmap of one colour.
std::vector<uint8_t> DibBlip(uint32_t color) {
    DibPtr dib = CreateDib(4, 4);
    FillDib(dib.get(), color);
    const size_t size = DibTotalSize(*dib);
    // 16 bytes of identifier and one tag byte, all zero; the bitmap must start right after these
    // 17 bytes.
    std::vector<uint8_t> body(17, 0);
    // The header and the pixels lie in one block, so copying DibTotalSize bytes from the header's
    // address takes the whole bitmap.
    body.insert(body.end(), reinterpret_cast<const uint8_t*>(dib.get()),
                reinterpret_cast<const uint8_t*>(dib.get()) + size);
    std::vector<uint8_t> record;
    Record(record, kBlipType, 0x7A8, uint32_t(body.size()), body);
    return record;
}

TEST_F(PictureSourceTest, APictureIsDecodedWhenDrawnAndKeptForTheNextTile) {
    MemoryDocStreams streams(DibBlip(0x0000FF));
    output->setPictureStreams(&streams);
    const double crop[4] = {};
    const int32_t values[3] = {};
    // The only record starts at offset 0 of the Data stream, which stream kind 2 selects.
    WpPicturePageSource* source = output->findOrCreatePictureSource(2, 0, -1, crop, values);
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->load().empty());
    PageImage image;
    image.source = source;
    PageDrawView view{.zoom = 100};
    const Rect box{0, 0, 40, 40};
    PictureBitmap first = DecodePictureForDrawing(view, image, box, PictureUse::Picture);
    ASSERT_TRUE(first.dib) << "decoded when drawn";
    PictureBitmap second = DecodePictureForDrawing(view, image, box, PictureUse::Picture);
    // Comparing the pointers, not the pixels, shows that the second draw reused the bitmap and did
    // not decode an equal one.
    EXPECT_EQ(second.dib, first.dib) << "kept across tiles";
    // Once the file's streams are gone the source answers nothing rather than reading freed ones.
    source->releaseCache();
    // Done after the cache is released, since a bitmap still kept could be drawn without any
    // stream. It also has to happen before `streams` leaves scope, because the fixture's output
    // outlives it.
    output->setPictureStreams(nullptr);
    EXPECT_FALSE(DecodePictureForDrawing(view, image, box, PictureUse::Picture).dib);
    EXPECT_TRUE(source->load().empty());
}

// A picture of a page that the output still holds tells its source when it goes, so the output
// drops its pages before its sources.
TEST_F(PictureSourceTest, TheOutputDropsItsPagesBeforeTheirPictureSources) {
    const double crop[4] = {};
    const int32_t values[3] = {};
    WpPicturePageSource* source = output->findOrCreatePictureSource(2, 0, -1, crop, values);
    ASSERT_TRUE(source);
    PageObjectPage* page = output->builder().AddPage();
    ASSERT_TRUE(page);
    PageImage* image = output->builder().AddPageImage(*page);
    ASSERT_TRUE(image);
    image->source = source;
    // Nothing is checked after this: the test holds if the teardown completes without the image
    // reaching a destroyed source.
    output.reset();
}

TEST(EmbeddedObjectData, LargeBitmapsAreKeptCompressedAndClonesOwnTheirBytes) {
    for (const uint32_t imageSize : {0x80000u, 0x80001u}) {
        DibPtr dib = CreateDib(16, 16);
        FillDib(dib.get(), 0x123456);
        // Only this header field differs between the two passes, so it decides the form: 0x80000
        // is still kept as a plain bitmap, one more is compressed. The 16 x 16 pixels stay as they
        // are.
        dib->biSizeImage = imageSize;
        // Copied before the bitmap is moved into the holder, as `dib` is empty afterwards.
        const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(dib.get()),
                                         reinterpret_cast<const uint8_t*>(dib.get()) + DibTotalSize(*dib));
        EmbeddedObjectData holder;
        holder.setBitmap(std::move(dib));
        if (imageSize == 0x80000u) {
            ASSERT_EQ(holder.kind(), EmbeddedKind::Bitmap);
            auto copy = holder.clone();
            const auto& cloned = static_cast<const EmbeddedObjectData&>(*copy);
            ASSERT_TRUE(cloned.bitmap());
            // Different addresses with equal bytes mean a deep copy, so either holder can go
            // first.
            EXPECT_NE(cloned.bitmap(), holder.bitmap());
            EXPECT_EQ(std::memcmp(cloned.bitmap(), holder.bitmap(), bytes.size()), 0);
            continue;
        }
        ASSERT_EQ(holder.kind(), EmbeddedKind::Compressed);
        DibPtr back = holder.expandCompressed(false);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::memcmp(back.get(), bytes.data(), bytes.size()), 0);
    }
    EmbeddedObjectData a, b;
    a.setData(std::vector<uint8_t>{1, 2, 3});
    b.setData(std::vector<uint8_t>{1, 2, 3});
    EXPECT_TRUE(a.equals(b));
    b.setData(std::vector<uint8_t>{1, 2});
    EXPECT_FALSE(a.equals(b));
    Vector<uint8_t> block;
    for (uint8_t k : {1, 2, 3})
        block.push_back(k);
    b.setDataFromBlock(std::move(block));
    EXPECT_TRUE(a.equals(b)) << "a block taken over is the data";
    EXPECT_FALSE(EmbeddedObjectData().equals(EmbeddedObjectData())) << "empty holders share nothing";
}

}  // namespace
}  // namespace kx
