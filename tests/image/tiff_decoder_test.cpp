/*
 * Checks the TIFF decoder on files assembled in memory, so that each test controls the exact tags
 * and bytes. TiffBuilder writes the header, then data and directories in the order of the calls; a
 * test adds its pixel data first, because the directory needs the offset that AddData returns.
 * Basic supplies the usual tags, tests change or append entries, and Decode runs the result. Two
 * small LZW encoders provide compressed input. Refusals are judged by the error and the variant
 * text in the engine's shared state, which is reset before each such call.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "base/engine_state.h"
#include "graphics/bitmap/dib.h"
#include "image/decode.h"

namespace kx {
namespace {

constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;

// A TIFF file built in memory: directories of entries, each page with its own data.
class TiffBuilder {
  public:
    // The two order marks are pairs of equal bytes, so they come out alike in either byte order.
    // The 0 takes bytes 4 to 7, where lastNext_ points at the start.
    explicit TiffBuilder(bool bigEndian = false) : big_(bigEndian) {
        Put16(big_ ? 0x4D4D : 0x4949);
        Put16(42);
        Put32(0);  // first directory, patched by AddPage
    }

    // Values are kept as 32 bits whatever the type; a rational takes two of them, numerator then
    // denominator. Entries are written in the order given, so tests append them by rising tag.
    struct Entry {
        uint16_t tag, type;
        std::vector<uint32_t> values;
    };

    // Appends data and returns its offset.
    uint32_t AddData(const std::vector<uint8_t>& data) {
        const auto at = uint32_t(bytes_.size());
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        // Padding keeps later offsets even, directories included, as TIFF expects. The returned
        // offset is taken before it.
        if (bytes_.size() % 2) bytes_.push_back(0);
        return at;
    }

    // A directory with the given entries; `next` patches the chain (0 ends it).
    uint32_t AddPage(std::vector<Entry> entries) {
        // Arrays that do not fit in the entry go before the directory.
        std::vector<std::array<uint8_t, 4>> fields;
        // FieldFor may append an array to the file, so it runs for all entries before the
        // directory begins. Done inside the loop below, it would put data between the entries.
        for (const Entry& e : entries)
            fields.push_back(FieldFor(e));
        const auto at = uint32_t(bytes_.size());
        Put16(uint16_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            Put16(entries[i].tag);
            Put16(entries[i].type);
            // A rational's count is the number of pairs, not of 32-bit values.
            Put32(uint32_t(entries[i].type == kRational ? entries[i].values.size() / 2
                                                        : entries[i].values.size()));
            bytes_.insert(bytes_.end(), fields[i].begin(), fields[i].end());
        }
        // Each directory ends with a link of 0. Its offset goes into the previous link, or the
        // header's for the first page, and its own link is remembered for the next page.
        const size_t nextAt = bytes_.size();
        Put32(0);
        Patch32(lastNext_, at);
        lastNext_ = nextAt;
        return at;
    }
    void LinkLastTo(uint32_t directory) { Patch32(lastNext_, directory); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

    void Put16To(std::vector<uint8_t>& out, uint16_t v) const {
        if (big_)
            out.push_back(uint8_t(v >> 8)), out.push_back(uint8_t(v));
        else
            out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
    }

  private:
    // Gives the four bytes of an entry's value field. Up to four bytes stand in the field itself
    // from the left, so one big-endian short 8 is 00 08 00 00. Anything longer, such as three
    // shorts, goes to the data and the field holds its offset.
    std::array<uint8_t, 4> FieldFor(const Entry& e) {
        std::vector<uint8_t> raw;
        for (uint32_t v : e.values) {
            if (e.type == kShort) {
                Put16To(raw, uint16_t(v));
            } else {
                // A 32-bit value is written as two halves, the high one first in big-endian order.
                Put16To(raw, uint16_t(big_ ? v >> 16 : v));
                Put16To(raw, uint16_t(big_ ? v : v >> 16));
            }
        }
        std::array<uint8_t, 4> field{};
        if (raw.size() <= 4 && e.type != kRational) {
            std::copy(raw.begin(), raw.end(), field.begin());
            return field;
        }
        const uint32_t offset = AddData(raw);
        std::vector<uint8_t> o;
        Put16To(o, uint16_t(big_ ? offset >> 16 : offset));
        Put16To(o, uint16_t(big_ ? offset : offset >> 16));
        std::copy(o.begin(), o.end(), field.begin());
        return field;
    }
    void Put16(uint16_t v) { Put16To(bytes_, v); }
    void Put32(uint32_t v) {
        Put16(uint16_t(big_ ? v >> 16 : v));
        Put16(uint16_t(big_ ? v : v >> 16));
    }
    // Overwrites four bytes in place; the file keeps its length, so offsets already handed out
    // stay right.
    void Patch32(size_t at, uint32_t v) {
        std::vector<uint8_t> o;
        Put16To(o, uint16_t(big_ ? v >> 16 : v));
        Put16To(o, uint16_t(big_ ? v : v >> 16));
        std::copy(o.begin(), o.end(), bytes_.begin() + long(at));
    }

    bool big_;
    std::vector<uint8_t> bytes_;
    size_t lastNext_ = 4;
};

using Entries = std::vector<TiffBuilder::Entry>;

Entries Basic(uint32_t width, uint32_t height, uint32_t bits, uint32_t photometric, uint32_t strip,
              uint32_t compression = 1) {
    // Tests rely on the positions: index 2 is the bit depth and index 5 the strip offsets. No
    // strip byte counts (tag 279) are written, so the decoder has to manage without them.
    return {{256, kShort, {width}},       {257, kShort, {height}},      {258, kShort, {bits}},
            {259, kShort, {compression}}, {262, kShort, {photometric}}, {273, kLong, {strip}}};
}

DibPtr Decode(const std::vector<uint8_t>& file, int page = 1, int width = 0, int height = 0) {
    // Pages count from 1, and a size of 0 asks for no reduction.
    DecodeArgs args{.width = width, .height = height, .page = page};
    return DecodeTiff(PictureSource::FromMemory(file.data(), file.size()), args);
}

std::vector<uint8_t> Row(const Dib& dib, int y) {
    // Takes the whole stride, so whole-row comparisons would also see padding if a row had any.
    return {DibRow(dib, y), DibRow(dib, y) + GetDibRowStride(dib)};
}

std::vector<uint16_t> Pixels(const Dib& dib) {
    std::vector<uint16_t> out;
    for (int y = 0; y < dib.height(); ++y)
        out.insert(out.end(), DibRow16(dib, y), DibRow16(dib, y) + dib.width());
    return out;
}

TEST(TiffDecoder, BothByteOrdersDecodeAlike) {
    for (bool big : {false, true}) {
        TiffBuilder t(big);
        const uint32_t strip = t.AddData({0, 64, 128, 255, 10, 20, 30, 40});
        t.AddPage(Basic(4, 2, 8, 1, strip));
        DibPtr dib = Decode(t.bytes());
        ASSERT_TRUE(dib) << big;
        EXPECT_EQ(dib->bitCount(), 8);
        EXPECT_EQ(Row(*dib, 0), (std::vector<uint8_t>{0, 64, 128, 255})) << big;
        EXPECT_EQ(Row(*dib, 1), (std::vector<uint8_t>{10, 20, 30, 40})) << big;
        EXPECT_EQ(DibColorTable(*dib)[200].red, 200);
    }
}

TEST(TiffDecoder, SixteenBitSamplesUseTheirHighByte) {
    for (bool big : {false, true}) {
        TiffBuilder t(big);
        std::vector<uint8_t> samples;
        // Put16To stores the samples in the file's own order. The high bytes 0x12 and 0xF0 give 2
        // and 30 in five bits; the low bytes 0x34 and 0xAA would give 6 and 21.
        for (uint16_t v : {0x1234, 0xF0AA})
            t.Put16To(samples, v);
        t.AddPage(Basic(2, 1, 16, 1, t.AddData(samples)));
        DibPtr dib = Decode(t.bytes());
        ASSERT_TRUE(dib) << big;
        ASSERT_TRUE(dib->isRgb565());
        EXPECT_EQ(DibRow16(*dib, 0)[1] >> 11, 0xF0 >> 3) << big;
        EXPECT_EQ(DibRow16(*dib, 0)[0] >> 11, 0x12 >> 3) << big;
    }
}

TEST(TiffDecoder, GreyLevelsRunFromBlackToWhite) {
    const struct {
        uint32_t bits;
        std::vector<uint8_t> expected;
    } cases[] = {{2, {0, 85, 170, 255}}, {4, {0, 17, 34, 255}}};
    for (const auto& c : cases) {
        TiffBuilder t;
        t.AddPage(Basic(4, 1, c.bits, 1, t.AddData({0x1B, 0x2F})));
        DibPtr dib = Decode(t.bytes());
        ASSERT_TRUE(dib);
        EXPECT_EQ(dib->bitCount(), 4);
        const auto table = DibColorTable(*dib);
        const unsigned last = (1u << c.bits) - 1;
        // Entry i stands for 255 * i / last, which makes steps of 85 at 2 bits and 17 at 4 bits.
        EXPECT_EQ((std::vector<uint8_t>{table[0].red, table[1].red, table[2].red, table[last].red}),
                  c.expected)
            << c.bits;
    }
}

TEST(TiffDecoder, PagesAreCountedAndChosen) {
    TiffBuilder t;
    for (uint8_t level : {10, 20, 30})
        t.AddPage(Basic(1, 1, 8, 1, t.AddData({level})));
    const auto& file = t.bytes();
    ImageInfo info;
    ASSERT_TRUE(GetTiffInfo(PictureSource::FromMemory(file.data(), file.size()), info));
    EXPECT_EQ(info.pageCount, 3u);
    EXPECT_EQ(Row(*Decode(file, 3), 0)[0], 30);
    // Page 0 is accepted and means the first page.
    EXPECT_EQ(Row(*Decode(file, 0), 0)[0], 10);
}

TEST(TiffDecoder, HostileDirectoriesAreRefused) {
    // A chain that comes back to its first directory.
    TiffBuilder loop;
    // The first page is sound in itself, yet asking for it must fail too, because the chain of
    // directories never ends.
    const uint32_t first = loop.AddPage(Basic(1, 1, 8, 1, loop.AddData({1})));
    loop.AddPage(Basic(1, 1, 8, 1, loop.AddData({2})));
    loop.LinkLastTo(first);
    // Three strips needed, two offsets given.
    TiffBuilder strips;
    Entries e = Basic(1, 3, 8, 1, 0);
    // The braces evaluate from left to right, so the strips are added in order. With one row per
    // strip, the third row has no offset.
    e[5] = {273, kLong, {strips.AddData({1}), strips.AddData({2})}};
    e.push_back({278, kShort, {1}});
    strips.AddPage(e);
    for (const auto* file : {&loop, &strips}) {
        ResetEngineState();
        EXPECT_FALSE(Decode(file->bytes()));
        EXPECT_EQ(GetEngineState().lastError, kImageUnreadable);
        EXPECT_STREQ(GetEngineState().unreadVariant, "") << "damage is not an unread variant";
    }
}

TEST(TiffDecoder, UnreadCompressionsAndColourSpacesAreNamed) {
    // Options 1 and 5 both have the lowest bit set, the one that selects two-dimensional coding,
    // and the message repeats the whole value. Most cases use 8 bits a pixel, the Group 3 ones 1.
    const struct {
        uint32_t compression, photometric;
        const char* words;
        uint32_t t4Options = 0;
    } cases[] = {
        {7, 1, "TIFF files compressed with JPEG (compression 7)"},
        {8, 1, "TIFF files compressed with Deflate (compression 8)"},
        {999, 1, "TIFF files compressed with a scheme it does not know (compression 999)"},
        {1, 6, "TIFF files with YCbCr colour (photometric 6)"},
        {1, 4, "TIFF files with a transparency mask (photometric 4)"},
        {3, 0, "TIFF files in two-dimensional Group 3 coding (T4Options 1)", 1},
        {3, 0, "TIFF files in two-dimensional Group 3 coding (T4Options 5)", 5},
    };
    for (const auto& [compression, photometric, words, t4Options] : cases) {
        TiffBuilder file;
        Entries page = Basic(1, 1, t4Options ? 1 : 8, photometric, file.AddData({1}), compression);
        if (t4Options) page.push_back({292, kLong, {t4Options}});
        file.AddPage(page);
        ResetEngineState();
        EXPECT_FALSE(Decode(file.bytes()));
        EXPECT_EQ(GetEngineState().lastError, kImageVariantUnread) << words;
        EXPECT_STREQ(GetEngineState().unreadVariant, words);
        ImageInfo info;
        // Cleared again, so the error and text below can come only from the info call.
        ResetEngineState();
        EXPECT_FALSE(GetImageInfoFromMemory(file.bytes().data(), file.bytes().size(), info));
        EXPECT_EQ(GetEngineState().lastError, kImageVariantUnread) << "the open's question fails alike";
        EXPECT_STREQ(GetEngineState().unreadVariant, words);
    }
}

TEST(TiffDecoder, RowsPerStripZeroMeansOneStrip) {
    TiffBuilder t;
    Entries e = Basic(2, 2, 8, 1, t.AddData({1, 2, 3, 4}));
    // Taken literally, 0 rows per strip would cover nothing; the single strip must supply both
    // rows.
    e.push_back({278, kShort, {0}});
    t.AddPage(e);
    DibPtr dib = Decode(t.bytes());
    ASSERT_TRUE(dib);
    EXPECT_EQ(Row(*dib, 1), (std::vector<uint8_t>{3, 4}));
}

TEST(TiffDecoder, ShortColourMapLeavesMissingEntriesBlack) {
    TiffBuilder t;
    Entries e = Basic(2, 1, 8, 3, t.AddData({0, 1}));
    // Six of the 768 values: the first six red entries.
    e.push_back({320, kShort, std::vector<uint32_t>(6, 0xFFFF)});
    t.AddPage(e);
    DibPtr dib = Decode(t.bytes());
    ASSERT_TRUE(dib);
    const auto table = DibColorTable(*dib);
    // The map lists all reds, then all greens, then all blues. Six values therefore set the red of
    // entries 0 to 5 and nothing else, and 0xFFFF becomes 255.
    EXPECT_EQ((std::vector<int>{table[1].red, table[1].green, table[1].blue}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{table[255].red, table[255].green, table[255].blue}),
              (std::vector<int>{0, 0, 0}));
}

// LZW codes of 9 bits for literal bytes only: clear, the bytes, end.
std::vector<uint8_t> LzwLiterals(const std::vector<uint8_t>& bytes) {
    // 256 clears the table and 257 ends the data. The codes stay at 9 bits, so this suits short
    // input only. Three bytes make five codes, 45 bits, stored in six bytes with three zero bits
    // at the end.
    std::vector<uint16_t> codes{256};
    codes.insert(codes.end(), bytes.begin(), bytes.end());
    codes.push_back(257);
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (uint16_t code : codes) {
        bits = bits << 9 | code, count += 9;
        while (count >= 8)
            out.push_back(uint8_t(bits >> (count - 8))), count -= 8;
    }
    if (count) out.push_back(uint8_t(bits << (8 - count)));
    return out;
}

// A TIFF LZW encoder: the current form, high bit first and one code early, or the old form, low bit
// first and widening only when the table is full. Widths follow the decoder's table as it grows.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& bytes, bool oldForm) {
    // Maps a known string, given by its code, plus one more byte to the code of the longer string.
    std::map<std::pair<int, uint8_t>, int> table;
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0, width = 9, decoderNext = 258, emitted = 0;
    // decoderNext is the decoder's next free code, which starts at 258 and lags one step behind
    // this encoder's table. The current form widens from 9 to 10 bits when it reaches 511, the old
    // form at 512, and neither goes beyond 12. If the two sides disagreed by one code, everything
    // after that point would be misread.
    const auto put = [&](int code) {
        if (oldForm) {
            bits |= uint32_t(code) << count, count += width;
            while (count >= 8)
                out.push_back(uint8_t(bits)), bits >>= 8, count -= 8;
        } else {
            bits = bits << width | uint32_t(code), count += width;
            while (count >= 8)
                out.push_back(uint8_t(bits >> (count - 8))), count -= 8;
        }
        // The decoder adds an entry for every code after the first, then widens.
        if (emitted++ > 0 && code != 257 && ++decoderNext + (oldForm ? 0 : 1) >= (1 << width) && width < 12)
            ++width;
    };
    put(256);
    // The clear code was counted by put. Starting again from 0 makes the first data code the one
    // that adds no entry in the decoder.
    emitted = 0;
    // The input must not be empty. There is no second clear code, so it must also be small enough
    // for the table: 3072 pixels add at most 3071 entries, ending below 258 + 3071 = 3329, within
    // 4096.
    int next = 258, current = bytes[0];
    for (size_t i = 1; i < bytes.size(); ++i) {
        const auto found = table.find({current, bytes[i]});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        // The longest known string is sent, the string with the new byte is learned, and matching
        // resumes from that byte.
        put(current);
        table[{current, bytes[i]}] = next++;
        current = bytes[i];
    }
    put(current);
    put(257);
    // Left-over bits already sit at the bottom in the old form; in the current form they move up
    // to the top of the byte.
    if (count) out.push_back(oldForm ? uint8_t(bits) : uint8_t(bits << (8 - count)));
    return out;
}

TEST(TiffDecoder, BothLzwFormsDecode) {
    // Enough varied rows that the codes widen past 9, 10 and 11 bits.
    constexpr uint32_t kWidth = 64, kHeight = 48;
    std::vector<uint8_t> pixels;
    uint32_t seed = 7;
    // The unsigned arithmetic wraps, so the sequence is the same on every run. It yields 24 grey
    // levels from 0 to 230.
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        seed = seed * 1103515245 + 12345;
        pixels.push_back(uint8_t((seed >> 16) % 24 * 10));
    }
    for (bool oldForm : {false, true}) {
        TiffBuilder t;
        t.AddPage(Basic(kWidth, kHeight, 8, 1, t.AddData(LzwEncode(pixels, oldForm)), 5));
        const DibPtr dib = Decode(t.bytes());
        ASSERT_TRUE(dib) << oldForm;
        for (uint32_t y = 0; y < kHeight; ++y) {
            const std::vector<uint8_t> row(pixels.begin() + long(y * kWidth),
                                           pixels.begin() + long((y + 1) * kWidth));
            ASSERT_EQ(std::vector<uint8_t>(DibRow(*dib, int(y)), DibRow(*dib, int(y)) + kWidth), row)
                << oldForm << " row " << y;
        }
    }
}

TEST(TiffDecoder, PredictorIsUndoneBeforeWhiteIsZeroInverts) {
    TiffBuilder t;
    // The differences 10, 5, 5 add up to 10, 15, 20, which invert to 245, 240, 235. Inverting
    // first and adding afterwards would give 245, 239, 233.
    Entries e = Basic(3, 1, 8, 0, t.AddData(LzwLiterals({10, 5, 5})), 5);
    e.push_back({317, kShort, {2}});
    t.AddPage(e);
    DibPtr dib = Decode(t.bytes());
    ASSERT_TRUE(dib);
    EXPECT_EQ(Row(*dib, 0), (std::vector<uint8_t>{245, 240, 235}));
}

TEST(TiffDecoder, PackBitsMinus128IsNothing) {
    TiffBuilder t;
    // 0x80 is skipped, 0x01 copies the two bytes 7 and 8, and 0xFF, which is -1, repeats 9 twice.
    t.AddPage(Basic(4, 1, 8, 1, t.AddData({0x80, 0x01, 7, 8, 0xFF, 9}), 32773));
    DibPtr dib = Decode(t.bytes());
    ASSERT_TRUE(dib);
    EXPECT_EQ(Row(*dib, 0), (std::vector<uint8_t>{7, 8, 9, 9}));
}

TEST(TiffDecoder, CcittRowsFollowThePhotometric) {
    // One row of 16: white 4, black 2, white 10. Modified Huffman: 1011 11 00111; Group 4 against
    // the white reference: horizontal 001 1011 11, then V0 to the end; its second row is V0 three times.
    const struct {
        uint32_t compression;
        std::vector<uint8_t> data;
        uint32_t height;
    } codings[] = {{2, {0xBC, 0xE0}, 1}, {4, {0x37, 0xF8}, 2}};
    // In the Group 4 data, nine bits for the horizontal mode are followed by four 1 bits: one V0
    // finishes the first row, three make the second.
    for (const auto& c : codings)
        for (uint32_t photometric : {0u, 1u}) {
            TiffBuilder t;
            t.AddPage(Basic(16, c.height, 1, photometric, t.AddData(c.data), c.compression));
            DibPtr dib = Decode(t.bytes());
            ASSERT_TRUE(dib) << c.compression;
            // The Dib's table is black, white: white runs show white under WhiteIsZero.
            const std::vector<uint8_t> whiteIsZero{0xF3, 0xFF}, blackIsZero{0x0C, 0x00};
            // 0xF3 is 1111 0011: four white, two black, then white to the end. The other
            // photometric flips the bits, not the table.
            for (uint32_t y = 0; y < c.height; ++y)
                EXPECT_EQ(Row(*dib, int(y)), photometric == 0 ? whiteIsZero : blackIsZero)
                    << c.compression << " " << photometric;
        }
}

TEST(TiffDecoder, TilesStripsAndPlanesGiveTheSamePicture) {
    constexpr uint32_t kWidth = 20, kHeight = 18, kTile = 16;
    // Values wrap at 256. The formula also holds outside the picture, which the tiles below make
    // use of.
    auto pixel = [](uint32_t x, uint32_t y, uint32_t s) { return uint8_t(x * 12 + y * 7 + s * 80); };
    TiffBuilder stripped;
    std::vector<uint8_t> chunky;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            for (uint32_t s = 0; s < 3; ++s)
                chunky.push_back(pixel(x, y, s));
    Entries base = Basic(kWidth, kHeight, 8, 2, stripped.AddData(chunky));
    base[2] = {258, kShort, {8, 8, 8}};
    base.push_back({277, kShort, {3}});
    stripped.AddPage(base);

    TiffBuilder planar;
    // Offsets belong to one file, so the strip entry copied from the first must be replaced with
    // this file's three plane offsets.
    Entries planes = base;
    std::vector<uint32_t> offsets;
    for (uint32_t s = 0; s < 3; ++s) {
        std::vector<uint8_t> plane;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                plane.push_back(pixel(x, y, s));
        offsets.push_back(planar.AddData(plane));
    }
    planes[5] = {273, kLong, offsets};
    planes.push_back({284, kShort, {2}});
    planar.AddPage(planes);

    TiffBuilder tiled;
    std::vector<uint32_t> tileOffsets;
    for (uint32_t ty = 0; ty < 2; ++ty)
        for (uint32_t tx = 0; tx < 2; ++tx) {
            // Tiles are stored full size: 2 by 2 tiles of 16 cover 32 by 32 pixels, while the
            // picture is 20 by 18. The decoder has to cut off what lies beyond the right and
            // bottom edges.
            std::vector<uint8_t> tile;
            for (uint32_t y = ty * kTile; y < (ty + 1) * kTile; ++y)
                for (uint32_t x = tx * kTile; x < (tx + 1) * kTile; ++x)
                    for (uint32_t s = 0; s < 3; ++s)
                        tile.push_back(pixel(x, y, s));
            tileOffsets.push_back(tiled.AddData(tile));
        }
    Entries tiles = base;
    // Removes the strip offsets, leaving the tiles as the sole source of pixels.
    tiles.erase(tiles.begin() + 5);
    tiles.push_back({322, kShort, {kTile}});
    tiles.push_back({323, kShort, {kTile}});
    tiles.push_back({324, kLong, tileOffsets});
    tiled.AddPage(tiles);

    DibPtr reference = Decode(stripped.bytes());
    ASSERT_TRUE(reference);
    ASSERT_TRUE(reference->isRgb565());
    EXPECT_EQ(reference->width(), int(kWidth));
    for (const auto* file : {&planar, &tiled}) {
        DibPtr dib = Decode(file->bytes());
        ASSERT_TRUE(dib);
        EXPECT_EQ(Pixels(*dib), Pixels(*reference));
    }
}

TEST(TiffDecoder, CmykInkMakesBlackAndNoInkWhite) {
    TiffBuilder t;
    // Two pixels of cyan, magenta, yellow and black; the first has full black ink alone.
    Entries e = Basic(2, 1, 8, 5, t.AddData({0, 0, 0, 255, 0, 0, 0, 0}));
    e[2] = {258, kShort, {8, 8, 8, 8}};
    e.push_back({277, kShort, {4}});
    t.AddPage(e);
    DibPtr dib = Decode(t.bytes());
    ASSERT_TRUE(dib);
    EXPECT_EQ(DibRow16(*dib, 0)[0], 0x0000);
    EXPECT_EQ(DibRow16(*dib, 0)[1], 0xFFFF);
}

TEST(TiffDecoder, ResolutionsBecomeDotsPerInch) {
    // Unit 2 is the inch and 3 the centimetre: 1000 / 10 = 100 per centimetre gives 254 dpi. In
    // the last case the result of 3 is 1 * 2.54 rounded, so a denominator of 0 acts as 1. Only the
    // horizontal tag is written, and the vertical default of 300 per centimetre makes 762.
    const struct {
        uint32_t unit, numerator, denominator;
        int dpi;
    } cases[] = {{2, 300, 1, 300}, {2, 1440, 2, 720}, {3, 1000, 10, 254}, {3, 1, 0, 3}};
    for (const auto& c : cases) {
        TiffBuilder t;
        Entries e = Basic(1, 1, 8, 1, t.AddData({0}));
        e.push_back({282, kRational, {c.numerator, c.denominator}});
        e.push_back({296, kShort, {c.unit}});
        t.AddPage(e);
        ImageInfo info;
        ASSERT_TRUE(GetTiffInfo(PictureSource::FromMemory(t.bytes().data(), t.bytes().size()), info));
        EXPECT_EQ(info.dpiX, c.dpi) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(info.dpiY, c.unit == 3 ? 762 : 300);  // the default 300 per unit
    }
}

TEST(TiffDecoder, LargePagesAreReducedToTheRequest) {
    TiffBuilder t;
    // Both bytes of each sample are 0x80, so byte order plays no part.
    std::vector<uint8_t> grey16(64 * 64 * 2, 0x80);
    t.AddPage(Basic(64, 64, 16, 1, t.AddData(grey16)));
    DibPtr dib = Decode(t.bytes(), 1, 8, 8);
    ASSERT_TRUE(dib);
    // Boxes of 64 * 100 / (80 * 8) = 10 pixels a side.
    EXPECT_EQ(dib->width(), 6);
    EXPECT_EQ(dib->height(), 6);
}

}  // namespace
}  // namespace kx
