// The cost of a task switch, and of a yield point while the slice lasts.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/task.h"
#include "base/yield.h"

namespace kx {
namespace {

class PingPong : public EngineTask {
  public:
    PingPong() : EngineTask(TaskId::Worker) {}
    void run() override {
        for (;;)
            GetTaskScheduler().yieldToTask();
    }
};

// Each iteration switches to the job and back: two switches.
void BM_TaskSwitch(benchmark::State& state) {
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.start();
    scheduler.startJob(TaskId::Worker, std::make_unique<PingPong>());
    for (auto _ : state)
        scheduler.yieldToTask();
    state.SetItemsProcessed(state.iterations() * 2);
    scheduler.stop();
}
BENCHMARK(BM_TaskSwitch);

void BM_YieldPointWithinSlice(benchmark::State& state) {
    for (auto _ : state) {
        YieldPoint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_YieldPointWithinSlice);

}  // namespace
}  // namespace kx
