/*
 * Drives one function as the worker task, with the calling test itself ticking the scheduler.
 */
#include "support/engine_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "base/fault_injection.h"

namespace kx::test {
namespace {

constexpr int kMaxTicks = 10'000;

}  // namespace

void RunAsJob(std::function<void()> body) {
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.start();
    EXPECT_TRUE(
        scheduler.startJob(TaskId::Worker, std::make_unique<FunctionTask>(TaskId::Worker, std::move(body))));
    // A body that never ends leaves this loop after kMaxTicks ticks, and the scheduler is then
    // stopped all the same.
    for (int tick = 0; tick < kMaxTicks && scheduler.isTaskActive(TaskId::Worker); ++tick)
        scheduler.runBackgroundTasks(TickSlice(0, false, false));
    scheduler.stop();
    ClearFaults();
}

}  // namespace kx::test
