// The progress step that picture decoders take per row (or per tenth of the rows): the engine's
// progress counters advance, and the running task may yield or be cancelled here.
#pragma once

namespace kx {

void DecodeProgressStep();

// Rows between progress steps for a picture of `rows` rows: a tenth of them, at least one.
inline int ProgressInterval(int rows) {
    constexpr int kStepsPerPicture = 10;
    return rows > kStepsPerPicture - 1 ? rows / kStepsPerPicture : 1;
}

}  // namespace kx
