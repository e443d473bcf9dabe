/*
 * Keeps one countdown for each kind of planted fault in a static record. Arming a fault overwrites
 * its count, and each Take call in detail steps it down until the fault fires.
 */
#include "base/fault_injection.h"

#include "base/yield.h"

namespace kx {
namespace {

struct Faults {
    uint32_t allocationsUntilFailure = 0;  // 0: none armed
    uint32_t yieldsUntilCancel = 0;
    int cancelReason = 0;
    uint32_t fileWritesUntilFailure = 0;
};

Faults gFaults;

// Answers true just on the step from 1 to 0. A counter at 0 stays there and cannot wrap: armed
// with 3, four calls give false, false, true, false.
bool Countdown(uint32_t& counter) {
    if (counter == 0) return false;
    return --counter == 0;
}

}  // namespace

void FailAllocationAt(uint32_t n) {
    gFaults.allocationsUntilFailure = n;
}

void CancelAtYield(uint32_t n, int reason) {
    gFaults.yieldsUntilCancel = n;
    gFaults.cancelReason = reason;
    // Every yield point must now be counted, not only the ones that look at the clock.
    detail::ForceYieldCheck();
}

void FailFileWriteAt(uint32_t n) {
    gFaults.fileWritesUntilFailure = n;
}

void ClearFaults() {
    gFaults = {};
}

uint32_t AllocationsBeforeFault() {
    return gFaults.allocationsUntilFailure;
}

uint32_t YieldsBeforeCancel() {
    return gFaults.yieldsUntilCancel;
}

namespace detail {

bool TakeAllocationFault() {
    return Countdown(gFaults.allocationsUntilFailure);
}

bool TakeYieldFault(int& reason) {
    if (!Countdown(gFaults.yieldsUntilCancel)) return false;
    reason = gFaults.cancelReason;
    return true;
}

// Only looks at the countdown; asking does not use up a yield.
bool YieldFaultArmed() {
    return gFaults.yieldsUntilCancel != 0;
}

bool TakeFileWriteFault() {
    return Countdown(gFaults.fileWritesUntilFailure);
}

}  // namespace detail
}  // namespace kx
