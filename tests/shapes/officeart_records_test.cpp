// The OfficeArt record format read from bytes built here: the walk over a container, where an
// FOPT's complex blocks lie, arrays, the FDGG, the FBSE and where a BLIP's picture starts, each
// against records that are cut short.
#include "shapes/officeart/officeart_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
void PutEntry(Bytes& out, uint16_t word, uint32_t op) {
    Put16(out, word);
    Put32(out, op);
}
void PutRecord(Bytes& out, uint16_t type, uint16_t instance, uint32_t length) {
    Put16(out, static_cast<uint16_t>(instance << 4));
    Put16(out, type);
    Put32(out, length);
    out.resize(out.size() + length, 0x5A);
}

TEST(OfficeArtRecords, AWalkEndsWhereItsRecordsDo) {
    Bytes records;
    PutRecord(records, 0xF00A, 1, 8);
    PutRecord(records, 0xF00B, 0, 0);
    std::vector<size_t> offsets;
    const auto walk = [&](std::span<const uint8_t> bytes) {
        offsets.clear();
        return ForEachOfficeArtRecord(bytes, [&](const OfficeArtRecordHeader&, size_t at, auto body) {
            offsets.push_back(at);
            return body.size() < 100;
        });
    };
    EXPECT_TRUE(walk(records));
    EXPECT_EQ(offsets, (std::vector<size_t>{0, 16}));
    // A few bytes after the last record, or a record that claims more than is left, end the walk as
    // a failure after the records that fit.
    Bytes trailing = records;
    trailing.push_back(0);
    EXPECT_FALSE(walk(trailing));
    EXPECT_EQ(offsets.size(), 2u);
    EXPECT_FALSE(walk(std::span<const uint8_t>(records).first(20)));
    EXPECT_EQ(offsets.size(), 1u);
    // The visit stops it.
    Bytes large;
    PutRecord(large, 0xF00B, 0, 200);
    PutRecord(large, 0xF00B, 0, 0);
    EXPECT_FALSE(walk(large));
    EXPECT_EQ(offsets.size(), 1u);
}

TEST(OfficeArtRecords, FoptComplexBlocksFollowTheTableInOrder) {
    // A vertex list stated without its array header (two points of 4 bytes), a name of 4 bytes, a
    // simple blip id between them, and a block that claims more than the record holds.
    Bytes body;
    PutEntry(body, 0x8000 | kOfficeArtVerticesId, 8);
    PutEntry(body, 0x4104, 3);
    PutEntry(body, 0x8380, 4);
    PutEntry(body, 0x8156, 5000);
    Put16(body, 2), Put16(body, 2), Put16(body, 0xFFF0);
    for (uint16_t v : {1, 2, 3, 4})
        Put16(body, v);
    body.insert(body.end(), {'a', 0, 'b', 0, 0xEE});

    FoptEntries entries(body, 4);
    EXPECT_TRUE(entries.complete());
    const auto vertices = entries.next();
    ASSERT_TRUE(vertices && vertices->fComplex);
    EXPECT_EQ(vertices->complexOffset, 24u);
    EXPECT_EQ(vertices->complexLength, 14u);
    const auto pib = entries.next();
    ASSERT_TRUE(pib);
    EXPECT_TRUE(pib->fBid && !pib->fComplex);
    EXPECT_EQ(pib->id, 0x104);
    EXPECT_EQ(pib->op, 3u);
    const auto name = entries.next();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->complexOffset, 38u);
    EXPECT_TRUE(entries.holds(*name));
    EXPECT_EQ(entries.complexBytes(*name).size(), 4u);
    const auto guides = entries.next();
    ASSERT_TRUE(guides);
    EXPECT_FALSE(entries.holds(*guides));
    EXPECT_EQ(entries.complexBytes(*guides).size(), 1u);
    EXPECT_FALSE(entries.next());

    const auto array = ReadOfficeArtArray(entries.complexBytes(*vertices));
    ASSERT_TRUE(array);
    EXPECT_EQ(array->elementSize, 4);
    EXPECT_EQ(array->wholeCount(), 2u);

    // A length that agrees with the array as stated takes no header bytes more; a table that claims
    // more entries than it holds gives those it holds.
    EXPECT_EQ(FoptComplexLength(kOfficeArtVerticesId, 14, entries.complexBytes(*vertices)), 14u);
    EXPECT_EQ(FoptComplexLength(0x156, 8, entries.complexBytes(*vertices)), 8u);
    FoptEntries claimed(std::span<const uint8_t>(body).first(20), 1000);
    EXPECT_FALSE(claimed.complete());
    EXPECT_EQ(claimed.size(), 3u);
}

TEST(OfficeArtRecords, ArraysAndClustersTakeOnlyWhatIsStored) {
    Bytes cut;
    Put16(cut, 3), Put16(cut, 3), Put16(cut, 4);
    cut.insert(cut.end(), {1, 2, 3, 4, 5, 6});
    const auto array = ReadOfficeArtArray(cut);
    ASSERT_TRUE(array);
    EXPECT_EQ(array->elements.size(), 6u);
    EXPECT_EQ(array->wholeCount(), 1u);
    EXPECT_FALSE(ReadOfficeArtArray(Bytes{1, 0, 1, 0}));

    // One cluster stored, whatever cidcl claims.
    for (const uint32_t cidcl : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        Bytes fdgg;
        for (uint32_t v : {2050u, cidcl, 5u, 2u, 1u, 3u})
            Put32(fdgg, v);
        const auto read = ReadOfficeArtFdgg(fdgg);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->clusters.size(), cidcl >= 2 ? 1u : 0u) << cidcl;
        EXPECT_EQ(read->cdgSaved, 2u);
        EXPECT_FALSE(ReadOfficeArtFdgg(std::span<const uint8_t>(fdgg).first(12)));
    }

    Bytes header;
    Put16(header, 0x000F), Put16(header, 0xF004), Put32(header, 1);
    ByteReader in(header);
    EXPECT_FALSE(ReadOfficeArtRecordHeader(in));
    header.push_back(0);
    ByteReader fits(header);
    const auto container = ReadOfficeArtRecordHeader(fits);
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->isContainer() && container->is(OfficeArtType::SpContainer));
}

TEST(OfficeArtRecords, StoreEntriesAndTheirPictures) {
    Bytes fbse(kFbseBytes);
    fbse[0] = 5;
    fbse[28] = 0x34, fbse[29] = 0x12;  // foDelay
    fbse[33] = 4;                      // cbName
    EXPECT_FALSE(ReadFbse(std::span<const uint8_t>(fbse).first(kFbseBytes - 1)));
    // A name that runs past the record leaves the entry, with no picture of its own.
    auto entry = ReadFbse(fbse);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->foDelay, 0x1234u);
    EXPECT_TRUE(entry->embeddedBlip.empty());
    fbse.insert(fbse.end(), {'a', 0, 'b', 0, 1, 2, 3});
    entry = ReadFbse(fbse);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->embeddedBlip.size(), 3u);

    // The picture follows one UID or two, then a tag byte (bitmaps) or a metafile header.
    const struct {
        uint16_t type, instance;
        uint32_t length;
        uint32_t prefix;  // 0: no picture
    } cases[] = {
        {0xF01D, 0x46A, 100, 17}, {0xF02A, 0x6E2, 100, 17}, {0xF01E, 0x6E1, 100, 33},
        {0xF01A, 0x3D4, 100, 50}, {0xF01C, 0x543, 100, 66}, {0xF01F, 0x122, 100, 16},
        {0xF01A, 0x3D4, 50, 0},   {0xF00B, 0x46A, 100, 0},  {0xF118, 0x46A, 100, 0},
    };
    for (const auto& c : cases) {
        const OfficeArtRecordHeader header{
            .instance = c.instance, .type = OfficeArtType{c.type}, .length = c.length};
        const auto payload = OfficeArtBlipPayloadOf(header, 10, 10 + 8 + c.length);
        ASSERT_EQ(payload.has_value(), c.prefix != 0) << c.instance;
        if (!payload) continue;
        EXPECT_EQ(payload->offset, 18 + c.prefix) << c.instance;
        EXPECT_EQ(payload->length, c.length - c.prefix) << c.instance;
        EXPECT_FALSE(OfficeArtBlipPayloadOf(header, 10, 10 + 7 + c.length)) << c.instance;
    }
}

}  // namespace
}  // namespace kx
