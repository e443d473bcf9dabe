// Faults that tests plant in the engine: the nth allocation from now fails as if the heap
// were exhausted, and the nth yield point from now cancels the running task. Each fault
// fires once; ClearFaults disarms both.
#pragma once

#include <cstdint>

namespace kx {

void FailAllocationAt(uint32_t n);
// The cancel carries `reason` as its code (2, superseded, lands in the innermost scope;
// 1 and 3 land in the task's outermost scope).
void CancelAtYield(uint32_t n, int reason = 2);
void ClearFaults();

namespace detail {

// Counts one allocation; true when it is the one that must fail.
bool TakeAllocationFault();
// Counts one yield point; true (and the reason) when it is the one that must cancel.
bool TakeYieldFault(int& reason);
bool YieldFaultArmed();

}  // namespace detail
}  // namespace kx
