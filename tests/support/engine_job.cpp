#include "support/engine_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "base/fault_injection.h"
#include "base/task.h"

namespace kx::test {
namespace {

constexpr int kMaxTicks = 10'000;

class JobBody : public EngineTask {
  public:
    explicit JobBody(std::function<void()> body) : EngineTask(TaskId::Worker), body_(std::move(body)) {}
    void run() override { body_(); }

  private:
    std::function<void()> body_;
};

}  // namespace

void RunAsJob(std::function<void()> body) {
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.start();
    EXPECT_TRUE(scheduler.startJob(TaskId::Worker, std::make_unique<JobBody>(std::move(body))));
    for (int tick = 0; tick < kMaxTicks && scheduler.isTaskActive(TaskId::Worker); ++tick)
        scheduler.runBackgroundTasks(TickSlice(0, false, false));
    scheduler.stop();
    ClearFaults();
}

}  // namespace kx::test
