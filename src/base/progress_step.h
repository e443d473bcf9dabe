// The progress step of work whose amount is not known beforehand, such as the spans of a bitmap
// drawing: the total grows by one and the done count follows it without passing it, then the
// running task reaches its yield point (where a cancel may unwind it).
#pragma once

namespace kx {

void OpenEndedProgressStep();
// The same step's counters alone, for work inside another library's callbacks, which a cancel
// must not unwind: the caller yields through its own means.
void GrowOpenEndedProgress();

}  // namespace kx
