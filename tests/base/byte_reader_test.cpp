/*
 * Checks a reader that walks a byte span in little-endian or big-endian steps. Most tests share
 * one 16-byte array, whose first half counts up so that a wrong byte order shows, and whose second
 * half holds negative numbers. They pin the failure rule too: a move past the end sends the
 * position to the end, yields zero or empty, and marks the reader failed for good.
 */
#include "base/byte_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace kx {
namespace {

constexpr std::array<uint8_t, 16> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                            0xF9, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xAA, 0xBB};

TEST(ByteReader, ReadsBothByteOrders) {
    ByteReader in(kBytes);
    EXPECT_EQ(in.u8(), 0x01);
    EXPECT_EQ(in.u16(), 0x0302);
    EXPECT_EQ(in.u8(), 0x04);
    EXPECT_EQ(in.u32be(), 0x05060708u);
    // Offset 8 holds F9 FF FF FF, which is 0xFFFFFFF9 with the low byte first, so -7 as a signed
    // value; FE FF after it gives -2 the same way.
    EXPECT_EQ(in.i32(), -7);
    EXPECT_EQ(in.i16(), -2);
    EXPECT_EQ(in.u16be(), 0xAABB);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.failed());

    in.seek(0);
    EXPECT_EQ(in.u64(), 0x0807060504030201ull);
    EXPECT_EQ(in.i8(), -7);
    EXPECT_EQ(in.position(), 9u);
}

TEST(ByteReader, ReadPastTheEndYieldsZeroAndStaysFailed) {
    ByteReader in(std::span<const uint8_t>(kBytes).first(3));
    EXPECT_EQ(in.u16(), 0x0201);
    EXPECT_EQ(in.u16(), 0) << "one byte left is not a u16";
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    // Going back makes the bytes readable again but does not clear the failure.
    in.seek(0);
    EXPECT_EQ(in.u8(), 1);
    EXPECT_TRUE(in.failed()) << "failure is sticky, so a record is tested once";
}

TEST(ByteReader, BoundsEveryMove) {
    const struct {
        const char* what;
        void (*move)(ByteReader&);
    } cases[] = {
        {"skip", [](ByteReader& in) { in.skip(17); }},
        {"skip huge", [](ByteReader& in) { in.skip(SIZE_MAX); }},
        {"seek", [](ByteReader& in) { in.seek(17); }},
        {"bytes", [](ByteReader& in) { EXPECT_TRUE(in.bytes(17).empty()); }},
        {"sub", [](ByteReader& in) { EXPECT_TRUE(in.sub(SIZE_MAX).failed()); }},
        {"u64 at 12",
         [](ByteReader& in) {
             in.seek(12);
             // Eight bytes from offset 12 would end at 20, past the 16 there are.
             EXPECT_EQ(in.u64(), 0u);
         }},
    };
    for (const auto& [what, move] : cases) {
        // Each case needs its own reader, since a failure left by one move would hide whether the
        // next one fails.
        ByteReader in(kBytes);
        move(in);
        EXPECT_TRUE(in.failed()) << what;
        EXPECT_EQ(in.position(), in.size()) << what;
    }
    ByteReader in(kBytes);
    in.seek(16);
    EXPECT_FALSE(in.failed()) << "the end is a valid position";
    EXPECT_TRUE(in.bytes(0).empty());
    EXPECT_FALSE(in.failed());
}

TEST(ByteReader, SubIsBoundedAndAdvancesTheParent) {
    ByteReader in(kBytes);
    in.skip(2);
    ByteReader record = in.sub(4);
    EXPECT_EQ(in.position(), 6u);
    EXPECT_EQ(record.size(), 4u);
    EXPECT_EQ(record.u32(), 0x06050403u);
    EXPECT_EQ(record.u8(), 0);
    EXPECT_TRUE(record.failed());
    EXPECT_FALSE(in.failed()) << "a child's overrun leaves its parent alone";
    auto span = in.bytes(2);
    ASSERT_EQ(span.size(), 2u);
    EXPECT_EQ(span[0], 0x07);
}

}  // namespace
}  // namespace kx
