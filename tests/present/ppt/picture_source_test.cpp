/*
 * Checks how pictures are found, read, decoded and lent out, using decks whose picture store is
 * laid out by hand. A store slot either points into the "Pictures" stream by offset or carries its
 * picture record inside itself, and the tests cover both along with broken slots. PictureDeckFile
 * supplies the five-slot deck shared by several tests, while SamePictureInBothPlaces puts one
 * picture in both places to compare the two paths. The remaining checks concern reuse of decoded
 * pictures and whether a file is left open or closed after a draw.
 */
#include "present/ppt/picture_source.h"

#include <gtest/gtest.h>

#include "deck_fixture.h"
#include "present/ppt/picture_store.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using namespace kx::test;

// A 2 x 2 24-bit DIB: what a DIB picture record holds after its UID and tag byte.
Bytes SmallDib() {
    // The header takes 12 + 4 + 24 = 40 bytes and the two rows 8 bytes each, so the whole is 56
    // bytes. The 16 among the later words is the size of the pixel data and has to follow any
    // change to the rows.
    Bytes dib = Words({40, 2, 2});
    PutU16(dib, 1), PutU16(dib, 24);
    const Bytes rest = Words({0, 16, 2835, 2835, 0, 0});
    dib.insert(dib.end(), rest.begin(), rest.end());
    for (int row = 0; row < 2; ++row) {
        // Pixels are stored blue, green, red: one red pixel, then one green.
        dib.insert(dib.end(), {0, 0, 255, 0, 255, 0});
        dib.insert(dib.end(), {0, 0});  // rows end on four bytes
    }
    return dib;
}

// `prefix` counts the bytes between the record header and the picture data; 17 stands for a
// 16-byte UID and the tag byte. The filler value only makes these bytes differ from the data.
Bytes BlipRecord(uint16_t type, uint16_t instance, const Bytes& data, size_t prefix) {
    Bytes body(prefix, 0x5A);
    body.insert(body.end(), data.begin(), data.end());
    return Atom(type, body, instance);
}

// The fixed part is 36 bytes: 2 type bytes, 16 of UID, a 2-byte tag and four 4-byte fields. An
// embedded picture record starts right after it, so the fixed length must not change.
Bytes Fbse(uint16_t instance, uint32_t size, uint32_t offset, const Bytes& embedded = {}) {
    Bytes body{6, 6};
    body.resize(18, 0x11);  // UID
    PutU16(body, 0xFF);
    PutU32(body, size);
    PutU32(body, 1);
    PutU32(body, offset);
    body.insert(body.end(), {0, 0, 0, 0});
    body.insert(body.end(), embedded.begin(), embedded.end());
    return Atom(0xF007, body, instance);
}

const Bytes kPngText = {'P', 'N', 'G', 'D', 'A', 'T', 'A'};

// Slot 1 points to the DIB at offset 0, slot 3 to the text record at 8 + 17 + 56 = 81, and slot 4
// to the overlong one at 81 + 32 = 113. Slot 2 is a store record of only 20 bytes, too short for
// its fixed part, and slot 5 carries its picture inside itself. The tests rely on these numbers.
DeckFile PictureDeckFile() {
    const Bytes& text = kPngText;
    Bytes pictures = BlipRecord(0xF01F, 0x7A8, SmallDib(), 17);
    const auto second = static_cast<uint32_t>(pictures.size());
    const Bytes png = BlipRecord(0xF01E, 0x6E0, text, 17);
    pictures.insert(pictures.end(), png.begin(), png.end());
    // A record that claims more bytes than the stream holds.
    const auto third = static_cast<uint32_t>(pictures.size());
    Bytes overlong = BlipRecord(0xF01E, 0x6E0, text, 17);
    // Byte 4 is the low byte of the record's length field. It changes from 24 to 240 while only 24
    // bytes follow. The record has to be the last in the stream, or the claimed length could be
    // met by its neighbours.
    overlong[4] = 0xF0;
    pictures.insert(pictures.end(), overlong.begin(), overlong.end());

    const Bytes store =
        Container(0xF001, {Fbse(6, 100, 0), Atom(0xF007, Bytes(20, 0)), Fbse(6, 24, second),
                           Fbse(6, 24, third), Fbse(6, 0, 0, BlipRecord(0xF01E, 0x6E0, text, 17))});
    DeckFile file =
        BuildPlainDeck({.slides = 1, .documentExtras = {Container(1035, {Container(0xF000, {store})})}});
    file.pictures = pictures;
    file.withPictures = true;
    return file;
}

// `firstData` holds the text bytes expected from slots 3 and 5, not the DIB of slot 1.
struct PictureDeck {
    OpenedDeck opened;
    Bytes firstData;
};

PictureDeck BuildPictureDeck() {
    return {OpenDeck(BuildDeckFile(PictureDeckFile())), kPngText};
}

TEST(PptPictures, StoreSlotsKeepTheirNumbers) {
    PictureDeck built = BuildPictureDeck();
    ASSERT_TRUE(built.opened.readOk);
    PptPresentation& deck = *built.opened.deck;
    ASSERT_EQ(deck.blipStore().size(), 5u);

    // Slots count from 1, so 0 and 6 lie outside the store. The unreadable slots 2 and 4 still
    // take up their numbers; if they were dropped, slot 3 would give another picture's bytes.
    const struct {
        uint32_t index;
        bool readable;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, false}};
    for (const auto& [index, readable] : cases) {
        const Vector<uint8_t> data = ReadPptBlipData(deck, index);
        EXPECT_EQ(!data.empty(), readable) << index;
        if (index == 3 || index == 5) {
            EXPECT_EQ(Bytes(data.begin(), data.end()), built.firstData) << index;
        }
    }
    auto first = LocateBlip(deck, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->imageType(), ImageType::BlipDib);
    // The length covers the picture data alone, 56 bytes, without the 17 in front. It does not
    // follow the size of 100 stated in the store record.
    EXPECT_EQ(first->length, SmallDib().size());
}

TEST(PptPictures, SourceDecodesOnceWhileKept) {
    PictureDeck built = BuildPictureDeck();
    ASSERT_TRUE(built.opened.readOk);
    PptPresentation& deck = *built.opened.deck;
    PptPictureSource& source = GetPptPictureSource(deck, 1, {});
    // A source belongs to a slot and a look together: the same pair gives the same object, another
    // crop gives another one.
    EXPECT_EQ(&GetPptPictureSource(deck, 1, {}), &source);
    EXPECT_NE(&GetPptPictureSource(deck, 1, {.crop = {.left = 0.25}}), &source);

    const PictureTarget box{.left = 0, .top = 0, .right = 2, .bottom = 2};
    uint32_t colour = 0xFFFFFFFF;
    SourcePicture first = source.draw(box, colour, true);
    ASSERT_TRUE(first);
    EXPECT_GT(first.get()->width(), 0);
    SourcePicture second = source.draw(box, colour, true);
    // Both draws asked to keep the picture, so the second returns the bitmap of the first and does
    // not own it.
    EXPECT_EQ(second.get(), first.get());
    EXPECT_FALSE(second.owned);

    // Another box size is another zoom: a fresh decode.
    const PictureTarget larger{.left = 0, .top = 0, .right = 8, .bottom = 8};
    SourcePicture third = source.draw(larger, colour, false);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third.owned);
    // Slot 2 still gets a source object; its failure shows only as an empty picture from draw.
    EXPECT_FALSE(GetPptPictureSource(deck, 2, {}).draw(box, colour, false));
    EXPECT_EQ(source.load().size(), SmallDib().size());
}

// Covers both states of the file: closed, where draw and load open it for themselves and close it
// again, and reopened by the caller, where a draw must leave it open.
TEST(PptPictures, ADrawBetweenRequestsOpensTheClosedFileForItsOwnReads) {
    ScratchFolder folder;
    const CompoundFile built = BuildDeckFile(PictureDeckFile());
    const std::string path =
        folder.Write("pictures.ppt", std::string(built.bytes.begin(), built.bytes.end()));
    PptPresentation deck(path.c_str());
    uint16_t slide = 1;
    ASSERT_TRUE(deck.read(slide));
    deck.closeFile();
    ASSERT_FALSE(deck.fileIsOpen());

    const PictureTarget box{.left = 0, .top = 0, .right = 2, .bottom = 2};
    uint32_t colour = 0xFFFFFFFF;
    PptPictureSource& source = GetPptPictureSource(deck, 1, {});
    EXPECT_TRUE(source.draw(box, colour, false));
    EXPECT_FALSE(deck.fileIsOpen()) << "the draw closes what it opened";
    EXPECT_EQ(source.load().size(), SmallDib().size());
    EXPECT_FALSE(deck.fileIsOpen());

    ASSERT_TRUE(deck.reopenFile());
    EXPECT_TRUE(source.draw(box, colour, false));
    EXPECT_TRUE(deck.fileIsOpen()) << "a file the reader opened stays open";
}

// A 64 x 64 24-bit DIB, red on the left half and green on the right.
Bytes HalvedDib() {
    constexpr int kSide = 64;
    Bytes dib = Words({40, kSide, kSide});
    PutU16(dib, 1), PutU16(dib, 24);
    const Bytes rest = Words({0, kSide * kSide * 3, 2835, 2835, 0, 0});
    dib.insert(dib.end(), rest.begin(), rest.end());
    // A row is 64 * 3 = 192 bytes, already a multiple of four, so no padding is needed. Another
    // side length might need it.
    for (int pixel = 0; pixel < kSide * kSide; ++pixel) {
        if (pixel % kSide < kSide / 2)
            dib.insert(dib.end(), {0, 0, 255});
        else
            dib.insert(dib.end(), {0, 255, 0});
    }
    return dib;
}

// The same picture twice: in "Pictures" (slot 1) and kept inside its store record (slot 2).
OpenedDeck SamePictureInBothPlaces() {
    const Bytes pictures = BlipRecord(0xF01F, 0x7A8, HalvedDib(), 17);
    const Bytes store = Container(0xF001, {Fbse(6, static_cast<uint32_t>(pictures.size()), 0),
                                           Fbse(6, 0, 0, BlipRecord(0xF01F, 0x7A8, HalvedDib(), 17))});
    DeckFile file =
        BuildPlainDeck({.slides = 1, .documentExtras = {Container(1035, {Container(0xF000, {store})})}});
    file.pictures = pictures;
    file.withPictures = true;
    return OpenDeck(BuildDeckFile(file));
}

// Copies just the pixel bytes of each row, so that padding, whose content means nothing, cannot
// make two equal pictures differ.
std::vector<uint8_t> PixelsOf(const Dib& dib) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < dib.height(); ++y) {
        const uint8_t* row = DibRow(dib, y);
        pixels.insert(pixels.end(), row, row + size_t(dib.width()) * size_t(dib.bitCount()) / 8);
    }
    return pixels;
}

TEST(PptPictures, APictureKeptInItsStoreRecordIsCroppedAndAdjustedLikeOneInPictures) {
    OpenedDeck opened = SamePictureInBothPlaces();
    ASSERT_TRUE(opened.readOk);
    PptPresentation& deck = *opened.deck;
    // Makes sure the two slots really take different paths: slot 1 is found in a stream, slot 2
    // has none.
    ASSERT_TRUE(LocateBlip(deck, 1) && LocateBlip(deck, 1)->stream);
    ASSERT_TRUE(LocateBlip(deck, 2) && !LocateBlip(deck, 2)->stream);

    const auto decode = [&](uint32_t slot, const PptPictureLook& look) {
        // Box and colour are set up anew in each call, so no decode can affect the input of the
        // next.
        PictureTarget box{.left = 0, .top = 0, .right = 32, .bottom = 32};
        uint32_t colour = 0xFFFFFFFF;
        return DecodePptBlip(deck, slot, look, box, colour);
    };
    const DibPtr plain = decode(1, {});
    ASSERT_TRUE(plain);
    const struct {
        const char* name;
        PptPictureLook look;
    } cases[] = {
        {"plain", {}},
        {"left half cropped", {.crop = {.left = 0.5}}},
        {"brighter", {.brightness = 60}},
        {"washed out", {.colourMode = int(PictureColourMode::WashOut)}},
    };
    for (const auto& [name, look] : cases) {
        const DibPtr inPictures = decode(1, look), inRecord = decode(2, look);
        ASSERT_TRUE(inPictures && inRecord) << name;
        EXPECT_EQ(inRecord->width(), inPictures->width()) << name;
        EXPECT_EQ(inRecord->height(), inPictures->height()) << name;
        EXPECT_EQ(PixelsOf(*inRecord), PixelsOf(*inPictures)) << name;
        // Equality alone would also hold if both paths ignored the look, so each look but the
        // plain one must also change the picture's width or pixels.
        if (look == PptPictureLook{}) continue;
        EXPECT_TRUE(inPictures->width() != plain->width() || PixelsOf(*inPictures) != PixelsOf(*plain))
            << name << " changes the picture";
    }
}

TEST(PptPictures, StoreDescribesAndLendsSources) {
    PictureDeck built = BuildPictureDeck();
    ASSERT_TRUE(built.opened.readOk);
    PptPictureStore store(*built.opened.deck);
    auto plain = store.DescribeBlip(1, false);
    ASSERT_TRUE(plain);
    // The flag decides whether a description comes with a decoded picture; without it `picture`
    // stays empty.
    EXPECT_FALSE(plain->picture);
    auto decoded = store.DescribeBlip(1, true);
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->picture);
    EXPECT_EQ(decoded->kind, 12);
    EXPECT_GE(decoded->byteSize, 40u);
    EXPECT_FALSE(store.DescribeBlip(2, true));
    // An unreadable slot has no source in the store, whereas GetPptPictureSource hands out one
    // that draws nothing. A readable slot lends the same source each time.
    EXPECT_EQ(store.SourceFor(2), nullptr);
    EXPECT_EQ(store.SourceFor(1), store.SourceFor(1));

    // A deck without a file has no pictures to give.
    PptPresentation fileless;
    EXPECT_FALSE(PptPictureStore(fileless).DescribeBlip(1, false));
    EXPECT_TRUE(ReadPptBlipData(fileless, 1).empty());
}

}  // namespace
}  // namespace kx
