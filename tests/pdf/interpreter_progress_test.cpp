#include "pdf/interpreter_progress.h"

#include <gtest/gtest.h>

#include "base/engine_state.h"

namespace kx {
namespace {

struct Counters {
    int32_t total, done;
};

void SetCounters(Counters c) {
    GetEngineState().progressTotal = c.total;
    GetEngineState().progressDone = c.done;
}

int32_t Done() {
    return GetEngineState().progressDone;
}

// A page of 1,500 operators takes one step and is copied to the view only when it ends; from two
// thousand on, a copy raises the counters most of the way and restarts the count, and each later
// copy waits until the page has taken longer than all the copies before it.
TEST(InterpreterProgress, StepsEachThousandOperatorsAndCopiesAtGrowingIntervals) {
    SetCounters({.total = 1000, .done = 300});
    InterpreterProgress progress(/*startTick=*/100);
    EXPECT_FALSE(progress.advance(1500, 100));
    EXPECT_EQ(Done(), 301);
    EXPECT_TRUE(progress.pendingCopy()) << "the page's end copies what it drew";
    EXPECT_FALSE(progress.advance(500, 100)) << "no time has passed";
    EXPECT_EQ(Done(), 302);
    EXPECT_TRUE(progress.advance(11, 110)) << "2,011 operators and 10 ms";
    EXPECT_EQ(Done(), 1000) << "below 90 %, most of the total is added";
    EXPECT_FALSE(progress.pendingCopy());
    SetCounters({.total = 1000, .done = 950});
    EXPECT_TRUE(progress.advance(2000, 118)) << "18 ms since the start are more than the 10 copied";
    EXPECT_EQ(Done(), 952) << "past 90 %, a copy adds nothing";
    EXPECT_FALSE(progress.advance(2500, 128)) << "28 ms are not more than 10 and 18";
    EXPECT_EQ(Done(), 954);
    EXPECT_TRUE(progress.advance(1, 129));
}

TEST(InterpreterProgress, LeavesCountersThatAreNotSet) {
    SetCounters({.total = 0, .done = 0});
    InterpreterProgress progress(0);
    progress.advance(5000, 1000);
    EXPECT_EQ(Done(), 0);
}

}  // namespace
}  // namespace kx
