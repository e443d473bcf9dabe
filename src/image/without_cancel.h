// Runs a decode that must finish: the running task may neither yield nor be cancelled meanwhile.
#pragma once

#include <utility>

#include "base/task.h"

namespace kx {

template <class Call>
auto WithoutCancel(Call&& call) {
    struct Suspension {
        EngineTask& task = GetTaskScheduler().current();
        const bool allowed = task.yieldAllowed();
        Suspension() { task.setYieldAllowed(false); }
        ~Suspension() { task.setYieldAllowed(allowed); }
    } suspension;
    return std::forward<Call>(call)();
}

}  // namespace kx
