// Runs test code as engine tasks: a function as the body of a task, and a whole job run to its
// end on a task stack of its own, so that the cancels and failed allocations that a test
// injects land in the job's scopes as they do in a real open.
#pragma once

#include <functional>
#include <utility>

#include "base/task.h"

namespace kx::test {

// A task whose body is a function.
class FunctionTask : public EngineTask {
  public:
    FunctionTask(TaskId id, std::function<void()> body) : EngineTask(id), body_(std::move(body)) {}
    void run() override { body_(); }

  private:
    std::function<void()> body_;
};

// Starts the scheduler, runs `body` as the worker job until it ends, stops the scheduler and
// clears the faults that were injected.
void RunAsJob(std::function<void()> body);

}  // namespace kx::test
