/*
 * Drives MemoryStream, FileStream and FileObject through write, seek and read-back rounds and
 * checks the exact bytes and counts. A stream has one position that reads and writes share, so a
 * test seeks before it reads back what it wrote. For a MemoryStream, Size() is the capacity and
 * length() the end of what was written, and several checks depend on keeping the two apart. A
 * refused write must leave both as they were.
 */
#include "base/data_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "base/shared_buffer.h"

namespace kx {
namespace {

// Copies up to length() and not Size(), so the spare capacity behind the last written byte stays
// out of comparisons.
std::vector<uint8_t> Written(MemoryStream& stream) {
    return {stream.Block(), stream.Block() + stream.length()};
}

TEST(MemoryStream, TypedValuesAreLittleEndianBothWays) {
    MemoryStream stream(nullptr, 16);
    // The tag goes in the top byte of a 32-bit word: tag 0x33 with value 5 is 0x33000005, stored
    // as 05 00 00 33.
    stream.WriteU32(0x102).WriteTagged24(0x33, 5).Write64(0x1122334455667788ull).WriteS16(-2);
    // The header takes 14 bytes with no padding after the two single-byte fields: 1 + 1 + 4 + 4 +
    // 4.
    stream.WriteQdxRecordHeader({.type = 2, .flag = 1, .id = 7, .storedSize = 0x10000, .rawSize = 3});
    const std::vector<uint8_t> expected = {0x02, 0x01, 0x00, 0x00, 0x05, 0x00, 0x00, 0x33, 0x88, 0x77, 0x66,
                                           0x55, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0x02, 0x01, 0x07, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(Written(stream), expected);

    // The writes left the shared position at 32, where a read would find none of these values.
    stream.Seek(0);
    uint32_t word = 0, value = 0;
    uint8_t tag = 0;
    uint64_t wide = 0;
    int16_t small = 0;
    QdxRecordHeader header;
    stream.ReadU32(word).ReadTagged24(tag, value).Read64(wide).ReadS16(small).ReadQdxRecordHeader(header);
    EXPECT_EQ(word, 0x102u);
    EXPECT_EQ(tag, 0x33);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(wide, 0x1122334455667788ull);
    EXPECT_EQ(small, -2);
    EXPECT_EQ(header.id, 7u);
    EXPECT_EQ(header.storedSize, 0x10000u);
    // 4 + 4 + 8 + 2 + 14 bytes: reading moves the position exactly as far as writing did.
    EXPECT_EQ(stream.Tell(), 32u);
}

TEST(MemoryStream, GrowsByAtLeast32KBAndReadsNothingPastItsCapacity) {
    MemoryStream stream(nullptr, 100);
    // Ten bytes at 95 end at 105, past the capacity of 100, so this write has to grow the block.
    // The new capacity is 100 + 32768 = 32868, while length() is only 105.
    stream.Seek(95);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(stream.Write(ten, sizeof ten), 10u);
    EXPECT_EQ(stream.Size(), 32868u);
    EXPECT_EQ(stream.length(), 105u);
    EXPECT_EQ(stream.Block()[104], 10);
    EXPECT_EQ(stream.Block()[200], 0) << "grown bytes read as zeros";

    uint8_t buffer[8];
    stream.Seek(32868);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
    stream.Seek(32866);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2u);
    uint32_t word = 77;
    // Two of the four bytes needed lie before the end. The target must become 0, neither keeping
    // its 77 nor holding half a value.
    stream.Seek(32866);
    stream.ReadU32(word);
    EXPECT_EQ(word, 0u) << "a value cut short is 0";
    char16_t units[4];
    // Five bytes are left, which is two units of two bytes and one odd byte, so 4 bytes are read.
    stream.Seek(32863);
    EXPECT_EQ(stream.ReadUnits(units, 4), 4u) << "only whole units are read";

    stream.Seek(uint64_t{1} << 40);
    EXPECT_EQ(stream.Write(ten, sizeof ten), 0u) << "a growth the heap refuses writes nothing";
    EXPECT_EQ(stream.Size(), 32868u);
    EXPECT_EQ(stream.length(), 105u);

    // Adding 10 to this position wraps round to 5, which would look like an end well inside the
    // block. The check has to be made without trusting the sum.
    stream.Seek(UINT64_MAX - 4);
    EXPECT_EQ(stream.Write(ten, sizeof ten), 0u) << "a position that overflows is refused";
    EXPECT_EQ(stream.Size(), 32868u);
}

TEST(MemoryStream, ALongStreamWrittenInSmallPiecesGrowsRarely) {
    // Growth by a fixed slack would copy the block over again every 32 KB: quadratic in the length.
    MemoryStream stream(nullptr, 0);
    const std::vector<uint8_t> piece(4096, 0x5A);
    int growths = 0;
    for (size_t written = 0; written < (size_t{16} << 20); written += piece.size()) {
        const uint64_t before = stream.Size();
        ASSERT_EQ(stream.Write(piece.data(), piece.size()), piece.size());
        // The comparison adds 1 when the capacity changed during this write.
        growths += stream.Size() != before;
    }
    // 16 MB in 4 KB pieces is 4096 writes. A fixed 32 KB step would grow about 512 times, so
    // staying under 30 needs steps that increase with the size.
    EXPECT_LT(growths, 30);
    EXPECT_EQ(stream.Block()[(size_t{16} << 20) - 1], 0x5A);
}

TEST(MemoryStream, TextUnitsArePaddedAndHeldToTheBytesPresent) {
    MemoryStream stream(nullptr, 0);
    // "Hi" has two units. The other two of the four asked for are written as zeros, making 8
    // bytes.
    EXPECT_EQ(stream.WriteWStringUnits(WString::FromCStr("Hi"), 4), 8u);
    const std::vector<uint8_t> padded = {'H', 0, 'i', 0, 0, 0, 0, 0};
    EXPECT_EQ(Written(stream), padded);

    // This stream works on the first one's block without owning it, so the first must outlive it
    // and not grow meanwhile.
    MemoryStream in(stream.Block(), 8);
    WString text = WString::FromCStr("kept");
    // A count of 0 returns before the string is touched, so the old text stays.
    EXPECT_EQ(in.ReadWString(text, 0), 0u);
    EXPECT_TRUE(text.EqualsCStr("kept"));
    EXPECT_EQ(in.ReadWString(text, 0xFFFFFFFF), 8u) << "a hostile count reads what is there";
    // The two padding zeros count as units: the length comes from the bytes read, not from a
    // terminator.
    EXPECT_EQ(text.Length(), 4u);
    EXPECT_EQ(text.Units()[1], u'i');

    // From position 2 six bytes remain, so the 1000 units asked for shrink to three. The buffer's
    // size is in bytes.
    in.Seek(2);
    SharedBuffer buffer;
    EXPECT_EQ(in.ReadBufferUnits(buffer, 1000), 6u);
    ASSERT_EQ(buffer.Size(), 6u);
    EXPECT_EQ(buffer.Data()[0], 'i');
    MemoryStream out(nullptr, 0);
    EXPECT_EQ(out.WriteBufferUnits(buffer, 9), 6u) << "no more units than the buffer holds";

    in.Seek(7);  // one byte left: no whole unit
    EXPECT_EQ(in.ReadBufferUnits(buffer, 4), 0u);
    // A read that finds no whole unit empties the buffer; the six bytes of the previous read don't
    // survive it.
    EXPECT_EQ(buffer.Size(), 0u);
}

TEST(MemoryStream, ACallersBlockIsNeverWrittenPastItsEnd) {
    uint8_t block[8] = {};
    // The stream is told of 6 of the 8 bytes. The last two are there to show a write that runs
    // over.
    MemoryStream stream(block, 6);
    stream.Seek(4);
    const uint8_t four[4] = {1, 2, 3, 4};
    // Four bytes at position 4 would end at 8. The write is refused whole, not cut to the two
    // bytes that fit.
    EXPECT_EQ(stream.Write(four, sizeof four), 0u);
    EXPECT_EQ(stream.Write(four, 2), 2u);
    EXPECT_EQ(block[5], 2);
    EXPECT_EQ(block[6], 0);
    EXPECT_EQ(stream.Block(), block);
    stream.Seek(0);
    // Going back from the start gives 0 and not an unsigned value that has wrapped.
    EXPECT_EQ(stream.Skip(-10), 0u);
}

TEST(FileStream, WritesAndReadsAFileAndReportsTrueCounts) {
    const auto path = (std::filesystem::temp_directory_path() / "kx_file_stream.bin").string();
    {
        FileStream out(WString::FromCStr(path.c_str()));
        ASSERT_TRUE(out.Open("wb+", -1));
        // The closing zero is data like the other units, so three units make 6 bytes and the
        // 32-bit word brings the file to 10.
        const char16_t units[3] = {0x41, 0x1234, 0};
        EXPECT_EQ(out.WriteUnits(units, 3), 6u);
        out.WriteU32(0xDEADBEEF);
        EXPECT_EQ(out.Size(), 10u);
        EXPECT_EQ(out.Tell(), 10u) << "measuring keeps the position";
        out.Close();
    }
    FileStream in(WString::FromCStr(path.c_str()));
    // The null target must not be touched: the closed state has to be noticed first.
    EXPECT_EQ(in.Read(nullptr, 4), 0u) << "a closed stream reads nothing";
    ASSERT_TRUE(in.Open("rb", -1));
    char16_t units[8] = {};
    EXPECT_EQ(in.ReadUnits(units, 8), 10u) << "five whole units are there, not eight";
    EXPECT_EQ(units[1], 0x1234);
    // Seek counts bytes, so 2 is the start of the second unit.
    EXPECT_EQ(in.Seek(2), 2u);
    char16_t unit = 0;
    in.ReadUnit(unit);
    EXPECT_EQ(unit, 0x1234);
    EXPECT_EQ(in.Finish(), 0);
    std::filesystem::remove(path);
}

TEST(FileObject, SeeksFromEachOrigin) {
    const auto path = (std::filesystem::temp_directory_path() / "kx_file_object.bin").string();
    {
        // Nothing closes this stream explicitly. The end of the scope has to get all 20 bytes into
        // the file before it is opened for reading.
        FileStream out(WString::FromCStr(path.c_str()));
        ASSERT_TRUE(out.Open("wb", -1));
        for (uint8_t i = 0; i < 20; ++i)
            out.WriteU8(i);
    }
    FileObject file;
    EXPECT_FALSE(file.Seek(SeekOrigin::Start, 0)) << "closed";
    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    EXPECT_EQ(file.GetSize(), 20);
    // The rows run in order on one open file, and each starts where the last one ended: 5, then 5
    // + 3 = 8. The unknown origin 7 counts from the current position, 8 + 2 = 10, and the end
    // gives 20 - 4 = 16.
    const struct {
        SeekOrigin origin;
        int64_t offset;
        int64_t expected;
    } cases[] = {{SeekOrigin::Start, 5, 5},
                 {SeekOrigin::Current, 3, 8},
                 {SeekOrigin{7}, 2, 10},
                 {SeekOrigin::End, -4, 16}};
    for (const auto& [origin, offset, expected] : cases) {
        EXPECT_TRUE(file.Seek(origin, offset));
        EXPECT_EQ(file.Tell(), expected) << static_cast<int>(origin);
    }
    uint8_t bytes[8];
    // Position 16 leaves four of the 20 bytes. Each byte holds its own offset, so the first one
    // read is 16.
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 4u);
    EXPECT_EQ(bytes[0], 16);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kx
