// The one yield point of the engine. Readers and drawers call it per scanline, per object
// and per record: while the running job's time slice lasts it costs a decrement and a
// branch; when the slice is over it passes the processor on, and when the job has been
// cancelled it throws the cancel into the job's scopes. On the main task, or while the
// job may not yield, it returns at once.
#pragma once

#include <cstdint>

namespace kx {

enum class YieldStatus { Continue, Cancelled };

namespace detail {

extern int32_t gYieldCountdown;
void YieldSlowPath();
// The next yield point takes the slow path (a cancel or a planted fault waits).
inline void ForceYieldCheck() {
    gYieldCountdown = 0;
}

}  // namespace detail

inline void YieldPoint() {
    if (--detail::gYieldCountdown > 0) [[likely]]
        return;
    detail::YieldSlowPath();
}

// The same, for another library's callbacks: a cancel is returned, not thrown, and stays
// pending, so that the next YieldPoint after the library has returned throws it.
YieldStatus TryYield();

// Advances the progress counter by `steps` and may yield.
void ProgressStep(int steps = 1);

}  // namespace kx
