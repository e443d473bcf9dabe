// The share of the interpreter's work that one pass over a page may take. A content stream can
// inflate to hundreds of megabytes of junk tokens, each read and rejected as an operator, so that
// the page never ends; past the limit the pass stops with what it has drawn or gathered.
#pragma once

#include <cstdint>

namespace kx {

// Poppler asks whether to stop once every this many operators.
inline constexpr uint64_t kOperatorsPerStopCheck = 11;
// Several times the densest real pages (detailed maps and plots run to a few million operators).
inline constexpr uint64_t kMaxPageOperators = 10'000'000;

class PageWorkLimit {
  public:
    explicit PageWorkLimit(uint64_t maxOperators = kMaxPageOperators) : maxOperators_(maxOperators) {}

    // Counts the operators since the last stop check; false once the page has had its share.
    bool charge() {
        operators_ += kOperatorsPerStopCheck;
        return !exceeded();
    }
    bool exceeded() const { return operators_ > maxOperators_; }

  private:
    uint64_t maxOperators_;
    uint64_t operators_ = 0;
};

}  // namespace kx
