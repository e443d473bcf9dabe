// A trace scope for native code around an event: it traces its start when made and
// its end when destroyed, through the engine's trace sink.
#pragma once

#include "kxengine/porting.h"

namespace kx::host {

class EventDebug {
  public:
    EventDebug(const char* name, const char* file, int line, const char* function)
        : name_(name), file_(file), line_(line), function_(function) {
        BTrace("%s(%d) : %s - [ %s ]  Start\n", file_, line_, function_, name_);
    }
    ~EventDebug() { BTrace("%s(%d) : %s - [ %s ] End\n", file_, line_, function_, name_); }
    EventDebug(const EventDebug&) = delete;
    EventDebug& operator=(const EventDebug&) = delete;

  private:
    const char* name_;
    const char* file_;
    int line_;
    const char* function_;
};

}  // namespace kx::host
