/*
 * Checks the lowest layer of the binary PPT reader: record headers, the lookup of a container's
 * children, and the directory that maps persist ids to stream offsets. Records are built in memory
 * and parsed back. A header is read first; the child searches and RecordIndex then take it
 * together with the stream its positions refer to.
 */
#include "present/ppt/record.h"

#include <gtest/gtest.h>

#include "deck_builder.h"
#include "present/ppt/persist_directory.h"

namespace kx {
namespace {

using namespace kx::test;

TEST(PptRecord, HeaderMustFitItsBytes) {
    Bytes atom = Atom(1011, Words({1, 2}), 3);
    ByteReader in(atom);
    auto header = ReadPptRecordHeader(in);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->instance, 3);
    EXPECT_EQ(header->length, 8u);
    EXPECT_EQ(header->end(), 16u);

    // A length that would wrap the position or pass the end is refused.
    for (uint32_t length : {9u, 0xFFFFFFF8u, 0xFFFFFFFFu}) {
        Bytes damaged = atom;
        // The length sits in header bytes 4 to 7, lowest byte first. Against a body of 8 bytes, 9
        // is one too many, while 0xFFFFFFF8 added to the 8 header bytes wraps to 0 in 32 bits.
        damaged[4] = static_cast<uint8_t>(length), damaged[5] = static_cast<uint8_t>(length >> 8);
        damaged[6] = static_cast<uint8_t>(length >> 16), damaged[7] = static_cast<uint8_t>(length >> 24);
        ByteReader bad(damaged);
        EXPECT_FALSE(ReadPptRecordHeader(bad)) << length;
    }
}

TEST(PptRecord, FindChildLooksAtDirectChildrenOnly) {
    // The 4023 atom lies one level down, inside container 1010, so a search that descended would
    // find it.
    const Bytes stream = Container(1000, {Container(1010, {Atom(4023, {})}), Atom(1001, {}), Atom(2000, {})});
    ByteReader in(stream);
    const PptRecordHeader document = *ReadPptRecordHeader(in);
    EXPECT_TRUE(FindPptChild(stream, document, RecordType::List));  // the last child
    EXPECT_FALSE(FindPptChild(stream, document, RecordType::FontEntityAtom));
    auto atom = FindPptChild(stream, document, RecordType::DocumentAtom);
    ASSERT_TRUE(atom);
    EXPECT_FALSE(FindNextPptChild(stream, document, *atom, RecordType::DocumentAtom));
}

TEST(RecordIndex, SearchesKeepACursor) {
    std::vector<Bytes> children;
    for (int i = 0; i < 70; ++i)
        children.push_back(Atom(i == 5 ? 2000 : 1011, {}));
    const Bytes stream = Container(1000, children);
    ByteReader in(stream);
    const PptRecordHeader document = *ReadPptRecordHeader(in);

    RecordIndex index;
    index.build(stream, document);
    EXPECT_EQ(index.size(), 70u);
    ASSERT_TRUE(index.find(RecordType::List));
    // The first find left the cursor at entry 5, so this one starts at entry 6.
    const PptRecordHeader* later = index.find(RecordType::SlidePersistAtom, RecordIndex::From::After);
    ASSERT_TRUE(later);
    EXPECT_EQ(later, &index.entries()[6]);
    // After finds nothing behind the cursor, and leaves the cursor; Around wraps to it.
    EXPECT_FALSE(index.find(RecordType::List, RecordIndex::From::After));
    EXPECT_EQ(index.find(RecordType::List, RecordIndex::From::Around), &index.entries()[5]);
    EXPECT_FALSE(index.find(RecordType::Document, RecordIndex::From::Around));
}

TEST(PersistDirectory, RunsAndTheirBounds) {
    PersistDirectory directory;
    // Newest block first: id 2 is redefined by it.
    const Bytes newest = Words({2 | (1u << 20), 900});
    // A run opens with a word that holds its first id in the low 20 bits and its count above them;
    // one offset per id follows. Here 1 | (3 << 20) gives ids 1, 2 and 3 the offsets 100, 200 and
    // 300.
    const Bytes older = Words({1 | (3u << 20), 100, 200, 300, 10 | (1u << 20), 400});
    EXPECT_TRUE(directory.addBlock(ByteReader(newest)));
    EXPECT_TRUE(directory.addBlock(ByteReader(older)));
    // Entries are counted as stored, 1 + 3 + 1, so id 2 counts twice.
    EXPECT_EQ(directory.entryCount(), 5u);
    EXPECT_EQ(directory.lookup(1), 100u);
    EXPECT_EQ(directory.lookup(2), 900u);
    EXPECT_EQ(directory.lookup(3), 300u);
    EXPECT_EQ(directory.lookup(10), 400u);
    EXPECT_FALSE(directory.lookup(4));
    EXPECT_FALSE(directory.lookup(0));

    // A run that claims more offsets than its block holds is not taken.
    PersistDirectory damaged;
    const Bytes overlong = Words({1 | (1u << 20), 50, 2 | (4095u << 20), 60});
    EXPECT_FALSE(damaged.addBlock(ByteReader(overlong)));
    // The run in front of the overlong one stays, even though addBlock reports failure.
    EXPECT_EQ(damaged.lookup(1), 50u);
    EXPECT_FALSE(damaged.lookup(2));
    EXPECT_EQ(damaged.entryCount(), 1u);
}

}  // namespace
}  // namespace kx
