// Runs test code as the engine's loading job, on a task stack of its own, so that the cancels
// and failed allocations that a test injects land in the job's scopes as they do in a real open.
#pragma once

#include <functional>

namespace kx::test {

// Starts the scheduler, runs `body` as the worker job until it ends, stops the scheduler and
// clears the faults that were injected.
void RunAsJob(std::function<void()> body);

}  // namespace kx::test
