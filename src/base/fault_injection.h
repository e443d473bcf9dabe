// Faults that tests plant in the engine: the nth allocation from now fails as if the heap
// were exhausted, the nth yield point from now cancels the running task, and the nth step of
// writing a file of the engine's own fails. Each fault fires once; ClearFaults disarms them
// all.
#pragma once

#include <cstdint>

namespace kx {

void FailAllocationAt(uint32_t n);
// The cancel carries `reason` as its code (2, superseded, lands in the innermost scope;
// 1 and 3 land in the task's outermost scope).
void CancelAtYield(uint32_t n, int reason = 2);
// The nth step from now of writing one of the engine's own files (opening, writing,
// closing or renaming it) fails.
void FailFileWriteAt(uint32_t n);
void ClearFaults();

// What is left of an armed countdown: the allocations or yield points still to come before
// its fault fires, 0 when none is armed or it has fired. Arming a far-off fault and reading
// this afterwards counts what a run took.
uint32_t AllocationsBeforeFault();
uint32_t YieldsBeforeCancel();

namespace detail {

// Counts one allocation; true when it is the one that must fail.
bool TakeAllocationFault();
// Counts one yield point; true (and the reason) when it is the one that must cancel.
bool TakeYieldFault(int& reason);
bool YieldFaultArmed();
// Counts one step of writing a file; true when it is the one that must fail.
bool TakeFileWriteFault();

}  // namespace detail
}  // namespace kx
