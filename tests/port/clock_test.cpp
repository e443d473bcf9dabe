/*
 * Checks the port layer's clock: elapsed time, a tick that never runs backwards, and the ranges of
 * the calendar fields.
 */
#include <gtest/gtest.h>

#include "port/porting.h"

namespace {

TEST(PortClock, ElapsedTimeHoldsAcrossTheTickWrap) {
    // Starts 3 s ago taken modulo 2^32: the same whether or not the tick wrapped since.
    const uint32_t threeSecondsAgo = BGetTickCount() - 3'000'000u;
    // Ticks count microseconds, but elapsed time comes back in milliseconds.
    const uint32_t elapsed = BGetElapsedTime(threeSecondsAgo);
    EXPECT_GE(elapsed, 3000u);
    EXPECT_LT(elapsed, 3500u);
}

TEST(PortClock, TickNeverFallsBack) {
    uint32_t previous = BGetTickCount();
    for (int i = 0; i < 100000; ++i) {
        const uint32_t now = BGetTickCount();
        // The subtraction is unsigned, so a wrap gives a small step, while a fall of 1 gives
        // 4294967295 and fails.
        ASSERT_LT(static_cast<uint32_t>(now - previous), 1'000'000u) << "fell back at " << i;
        previous = now;
    }
}

TEST(PortClock, SystemTimeFields) {
    int year = 0, month = -1, day = 0, weekday = -1, hour = -1, minute = -1, second = -1;
    ASSERT_NE(BGetSystemTime(&year, &month, &day, &weekday, &hour, &minute, &second), 0);
    EXPECT_GE(year, 2024);
    // Months count from 0, unlike days; second 60 allows for a leap second.
    EXPECT_TRUE(month >= 0 && month <= 11);
    EXPECT_TRUE(day >= 1 && day <= 31);
    EXPECT_TRUE(weekday >= 0 && weekday <= 6);
    EXPECT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60);
    int onlyYear = 0;
    EXPECT_NE(BGetSystemTime(&onlyYear, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // Not equality, because the year may turn between the two calls.
    EXPECT_GE(onlyYear, year);
}

}  // namespace
