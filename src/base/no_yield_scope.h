// NoYieldScope: for its lifetime the running task neither yields nor sees its cancel, so the work
// inside runs to its end; a cancel that arrived meanwhile takes effect at the next yield point
// after it.
#pragma once

#include "base/task.h"

namespace kx {

class NoYieldScope {
  public:
    NoYieldScope() : task_(GetTaskScheduler().current()), allowed_(task_.yieldAllowed()) {
        task_.setYieldAllowed(false);
    }
    ~NoYieldScope() { task_.setYieldAllowed(allowed_); }
    NoYieldScope(const NoYieldScope&) = delete;
    NoYieldScope& operator=(const NoYieldScope&) = delete;

  private:
    EngineTask& task_;
    bool allowed_;
};

}  // namespace kx
