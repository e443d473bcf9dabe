/*
 * Tests arithmetic that returns an empty optional when the exact result does not fit, and a cast
 * from floating point that clamps instead. The cases sit on both sides of each limit, so an error
 * of one in a bound shows up.
 */
#include "base/checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kx {
namespace {

constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();
constexpr int64_t kMaxI64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinI64 = std::numeric_limits<int64_t>::min();

TEST(Checked, UnsignedRefusesWhatDoesNotFit) {
    EXPECT_EQ(CheckedAdd(kMaxU64 - 1, 1u), kMaxU64);
    EXPECT_EQ(CheckedAdd(kMaxU64, 1u), std::nullopt);
    // The product of two 32-bit operands is kept in 64 bits, so even the largest pair fits.
    EXPECT_EQ(CheckedMul(uint32_t{0xFFFFFFFF}, uint32_t{0xFFFFFFFF}), 0xFFFFFFFE00000001ull);
    EXPECT_EQ(CheckedMul(uint64_t{1} << 32, uint64_t{1} << 32), std::nullopt);
    EXPECT_EQ(CheckedMulAdd(uint64_t{1} << 62, 4u, 0u), std::nullopt);
    // Half of the maximum, rounded down, is 2^63 - 1; doubled it is 2^64 - 2, so adding 1 just
    // reaches the maximum and adding 2 passes it.
    EXPECT_EQ(CheckedMulAdd(kMaxU64 / 2, 2u, 1u), kMaxU64);
    EXPECT_EQ(CheckedMulAdd(kMaxU64 / 2, 2u, 2u), std::nullopt);
}

TEST(Checked, SignedAndMixedOperandsAreExact) {
    EXPECT_EQ(CheckedAdd(kMaxI64, 1), std::nullopt);
    EXPECT_EQ(CheckedAdd(kMinI64, -1), std::nullopt);
    // Negating the minimum would give 2^63, one more than the signed maximum.
    EXPECT_EQ(CheckedMul(kMinI64, -1), std::nullopt);
    EXPECT_EQ(CheckedMulAdd(-3, 4, 5), -7);
    // An unsigned operand makes the result unsigned: a negative result is refused, not wrapped.
    EXPECT_EQ(CheckedAdd(uint64_t{10}, -4), 6u);
    EXPECT_EQ(CheckedAdd(uint64_t{3}, -4), std::nullopt);
    EXPECT_EQ(CheckedMul(uint32_t{7}, -1), std::nullopt);
    EXPECT_EQ(CheckedSub(uint32_t{3}, uint32_t{4}), std::nullopt);
}

TEST(Checked, SaturateCastClampsTruncatesAndZeroesNaN) {
    EXPECT_EQ(SaturateCast<int32_t>(std::nan("")), 0);
    EXPECT_EQ(SaturateCast<int32_t>(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SaturateCast<int32_t>(-HUGE_VAL), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturateCast<int32_t>(2147483647.9), 2147483647);
    EXPECT_EQ(SaturateCast<int32_t>(2147483648.0), 2147483647);
    EXPECT_EQ(SaturateCast<int32_t>(-2.7), -2);
    // The fraction is dropped toward zero, so -0.5 becomes 0 and 255.99 stays within range at 255.
    EXPECT_EQ(SaturateCast<uint8_t>(-0.5), 0);
    EXPECT_EQ(SaturateCast<uint8_t>(255.99), 255);
    // 2^63 is about 9.22e18 and 2^64 about 1.84e19, so these inputs lie just beyond the 64-bit
    // limits.
    EXPECT_EQ(SaturateCast<int64_t>(9.3e18), kMaxI64);
    EXPECT_EQ(SaturateCast<uint64_t>(1.9e19), kMaxU64);
    EXPECT_EQ(SaturateCast<int64_t>(-9.3e18), kMinI64);
}

}  // namespace
}  // namespace kx
