// The share of the interpreter's work that one pass over a page may take. A content stream can
// inflate to hundreds of megabytes of junk tokens, each read and rejected as an operator, so that
// the page never ends; and a single operator (a shading, an image) can keep poppler busy for
// minutes. Past either share the pass stops with what it has drawn or gathered.
#pragma once

#include <cstdint>

#include "kxengine/porting.h"

namespace kx {

// Poppler asks whether to stop once every this many operators.
inline constexpr uint64_t kOperatorsPerStopCheck = 11;
// Several times the densest real pages (detailed maps and plots run to a few million operators).
inline constexpr uint64_t kMaxPageOperators = 10'000'000;
// Wall-clock time of one pass, other tasks' slices included; the slowest real pages take a few
// seconds on a phone.
inline constexpr uint32_t kMaxPageMilliseconds = 60'000;

class PageWorkLimit {
  public:
    explicit PageWorkLimit(uint64_t maxOperators = kMaxPageOperators,
                           uint32_t maxMilliseconds = kMaxPageMilliseconds)
        : maxOperators_(maxOperators), maxMilliseconds_(maxMilliseconds), started_(BGetTickCount()) {}

    // Counts the operators since the last stop check; false once the page has had its share.
    bool charge() {
        operators_ += kOperatorsPerStopCheck;
        return !exceeded();
    }
    // Also asked between the rows of an image and the steps of other long operators.
    bool exceeded() {
        if (!overTime_ && BGetElapsedTime(started_) >= maxMilliseconds_) overTime_ = true;
        return cutShort();
    }
    // Whether a stop check found the share used up.
    bool cutShort() const { return operators_ > maxOperators_ || overTime_; }

  private:
    uint64_t maxOperators_;
    uint32_t maxMilliseconds_;
    uint32_t started_;
    uint64_t operators_ = 0;
    bool overTime_ = false;
};

}  // namespace kx
