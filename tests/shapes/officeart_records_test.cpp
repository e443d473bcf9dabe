// The OfficeArt record format read from bytes built here: where an FOPT's complex blocks lie,
// arrays and the FDGG, each against records that are cut short.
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

}  // namespace
}  // namespace kx
