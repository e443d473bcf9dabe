// The progress step of work whose amount is not known beforehand, such as the spans of a bitmap
// drawing: the total grows by one and the done count follows it without passing it, then the
// running task reaches its yield point (where a cancel may unwind it).
#pragma once

namespace kx {

void OpenEndedProgressStep();
// The same step's counters alone, for work inside another library's callbacks, which a cancel
// must not unwind: the caller yields through its own means.
void GrowOpenEndedProgress();

// Rows between progress steps for work of `rows` rows, such as decoding a picture: a tenth of
// them, at least one.
inline int ProgressInterval(int rows) {
    constexpr int kStepsPerPicture = 10;
    return rows > kStepsPerPicture - 1 ? rows / kStepsPerPicture : 1;
}

}  // namespace kx
