/*
 * Checks the readers that give decoders one seekable view of plain or zlib-packed memory, and the
 * writer that collects output in a growing buffer. Reads are compared with a computed byte
 * pattern, and positions are checked after refused seeks as well as good ones.
 */
#include "image/image_stream.h"

#include <gtest/gtest.h>

#include <numeric>

#include "base/engine_state.h"
#include "base/heap.h"
#include "picture_fixtures.h"

namespace kx {
namespace {

using test::Bytes;

// The second term breaks the 256-byte cycle of i * 7: bytes 0x80000 apart differ by 40 or 41, so
// data from the wrong window cannot match.
Bytes Counting(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + i / 251);
    return b;
}

TEST(ImageStream, MemoryReadsToItsEnd) {
    const Bytes bytes = {0xFF, 0xFE, 3, 4, 5, 6, 7, 8, 9, 10};
    auto in = OpenMemoryImageStream(bytes.data(), 0, bytes.size());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadU16(), 0xFEFF);
    in->setLittleEndian(false);
    EXPECT_TRUE(in->SeekTo(0));
    EXPECT_EQ(in->ReadU16(), 0xFFFE);
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(in->ReadU8(), bytes[size_t(i)]);
    // The value -1 lies outside 0 to 255, so the end cannot be taken for a byte.
    EXPECT_EQ(in->ReadU8(), -1);
    EXPECT_TRUE(in->atEnd());
    EXPECT_TRUE(in->Seek(0, StreamOrigin::Start));
    EXPECT_FALSE(in->atEnd());
    EXPECT_FALSE(in->SeekTo(11));
    EXPECT_EQ(in->Tell(), 0u);
}

TEST(ImageStream, RegionStartsAtItsOffset) {
    const Bytes bytes = Counting(100);
    auto in = OpenMemoryImageStream(bytes.data(), 40, 20);
    uint8_t got[30];
    EXPECT_EQ(in->Read(got, sizeof got), 20u);
    EXPECT_EQ(got[0], bytes[40]);
    // Five back from the end of the 20-byte region is position 15, byte 55 of the array. The
    // comparison after the read looks at bytes 56 and 57 without moving on, hence 16.
    EXPECT_TRUE(in->Seek(-5, StreamOrigin::End));
    EXPECT_EQ(in->ReadU8(), bytes[55]);
    const uint8_t expected[] = {bytes[56], bytes[57]};
    EXPECT_TRUE(in->CompareBytes(expected));
    EXPECT_EQ(in->Tell(), 16u);
}

// The inflating streams keep the positions of the decompressed bytes, so that a decoder may seek
// in a zlib-wrapped picture as in a plain one, across windows and backwards past them.
TEST(ImageStream, InflatingStreamsSeekToTruePositions) {
    const Bytes plain = Counting(3 * 0x80000 + 1234);
    const Bytes packed = test::Deflate(plain);
    auto in = OpenInflateMemoryImageStream(packed.data(), 0, packed.size());
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> got(300);
    // The first read straddles a window boundary, 100 bytes before it and 200 after. Going back to
    // 5 means inflating again from the start, as deflate data only unpacks forwards; the last read
    // ends exactly with the data.
    for (const uint64_t at :
         {uint64_t(0x80000 - 100), uint64_t(2 * 0x80000 + 7), uint64_t(5), uint64_t(plain.size() - 300)}) {
        ASSERT_TRUE(in->SeekTo(at)) << at;
        ASSERT_EQ(in->Read(got.data(), got.size()), got.size()) << at;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), plain.begin() + long(at))) << at;
        EXPECT_EQ(in->Tell(), at + got.size());
    }
    EXPECT_EQ(in->Read(got.data(), got.size()), 0u);
    EXPECT_TRUE(in->atEnd());
    // Past the end of the data: refused, and the position stays.
    EXPECT_TRUE(in->SeekTo(10));
    EXPECT_FALSE(in->SeekTo(plain.size() + 1));
    EXPECT_EQ(in->Tell(), 10u);
    EXPECT_EQ(in->ReadU8(), plain[10]);
}

TEST(ImageStream, InflatingStreamEndsWithItsData) {
    const Bytes packed = test::Deflate(Counting(1000));
    const Bytes truncated(packed.begin(), packed.begin() + long(packed.size() / 2));
    auto in = OpenInflateMemoryImageStream(truncated.data(), 0, truncated.size());
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> got(1000);
    const size_t n = in->Read(got.data(), got.size());
    EXPECT_LT(n, 1000u);
    EXPECT_TRUE(in->atEnd());
    const Bytes garbage = Counting(64);
    auto bad = OpenInflateMemoryImageStream(garbage.data(), 0, garbage.size());
    // Opening succeeds although the first byte, 0, cannot begin a zlib header; the failure appears
    // at the first read.
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->ReadU8(), -1);
}

TEST(ImageStream, NullSourcesAreRefused) {
    GetEngineState().lastError = kNoError;
    EXPECT_EQ(OpenFileImageStream(nullptr, 0, 10), nullptr);
    EXPECT_EQ(GetEngineState().lastError, -4);
    EXPECT_EQ(OpenMemoryImageStream(nullptr, 0, 10), nullptr);
    // The word is not cleared in between, so -1 shows that the second failure replaced the first
    // one's -4.
    EXPECT_EQ(GetEngineState().lastError, -1);
}

TEST(MemoryWriter, GrowsAndSeeks) {
    MemoryWriter out;
    const Bytes chunk = Counting(5000);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(out.Write(chunk.data(), chunk.size()));
    // Writing in the middle replaces bytes and does not cut the tail: the size stays 3 * 5000. The
    // taken buffer then belongs to the caller, who frees it with MemFree.
    EXPECT_TRUE(out.SeekTo(2));
    EXPECT_TRUE(out.Write("ab", 2));
    EXPECT_FALSE(out.SeekTo(15001));
    size_t size = 0;
    uint8_t* bytes = out.TakeBuffer(size);
    ASSERT_EQ(size, 15000u);
    EXPECT_EQ(bytes[2], 'a');
    EXPECT_EQ(bytes[14999], chunk[4999]);
    MemFree(bytes);
}

}  // namespace
}  // namespace kx
