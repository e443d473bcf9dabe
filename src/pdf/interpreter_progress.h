// How a long page moves the engine's progress counters while poppler interprets it: a step for
// each thousand operators, and, once two thousand have gone by since the last copy of the partial
// page, most of the way to 90 % and a fresh copy, at intervals that grow with the time the page
// has taken (each copy waits for longer than all the ones before it together).
#pragma once

#include <cstdint>

namespace kx {

inline constexpr uint64_t kOperatorsPerProgressStep = 1000;
inline constexpr uint64_t kOperatorsBeforeCopies = 2000;
inline constexpr int32_t kInterpretedPercent = 90;

class InterpreterProgress {
  public:
    explicit InterpreterProgress(uint32_t startTick) : start_(startTick) {}

    // Counts `operators` more at tick `now` (milliseconds) and moves the counters; true when the
    // partial page is to be copied to the view.
    bool advance(uint64_t operators, uint32_t now);
    // Whether an operator has been counted since the last copy.
    bool pendingCopy() const { return sinceCopy_ > 0; }

  private:
    uint32_t start_;
    uint64_t sinceCopy_ = 0;  // operators
    uint64_t copiedMs_ = 0;   // the elapsed times of the copies so far, added up
};

}  // namespace kx
