// The row loop of StencilReducer, templated over how rows are read and how the render ticks.
#pragma once

#include <algorithm>
#include <cstring>

namespace kx {

inline constexpr int kStencilRowsPerTick = 51;

template <class ReadRow, class Tick>
bool StencilReducer::reduce(std::span<uint8_t> work, std::span<const uint8_t*> slots, uint8_t* out,
                            int stride, ReadRow&& readRow, Tick&& tick) {
    const int height = place_.height;
    // The virtual source: head pad rows, the image, tail pad rows; pads paint nothing.
    const int total = place_.headRows + sourceHeight_ + place_.tailRows;
    const int yp = total / height, yq = total % height;
    const int window = std::min<int>(workRows(), static_cast<int>(slots.size()));
    int next = 0;  // the next virtual row
    int imageRow = 0;
    bool failed = false;
    size_t held = 0;  // rows of the last window, kept for magnified rows that read none
    int yt = 0;
    for (int y = 0; y < height; ++y) {
        int step = yp;
        yt += yq;
        if (yt >= height) {
            yt -= height;
            ++step;
        }
        // Magnified rows repeat their source row: row y shows virtual row y x total / height.
        if (yp == 0) step = static_cast<int>(int64_t{y} * total / height) + 1 - next;
        if (step > 0) {
            held = 0;
            for (int k = 0; k < step; ++k, ++next) {
                const bool inImage = next >= place_.headRows && next < place_.headRows + sourceHeight_;
                const uint8_t* line = inImage && !failed ? readRow(imageRow++) : nullptr;
                if (inImage && !line) failed = true;
                const int slot = yp == 0 ? 0 : k;  // a magnified row keeps only the row it shows
                if (slot >= window) continue;      // beyond the work area's room: read past
                if (line) {
                    uint8_t* copy = work.data() + static_cast<size_t>(slot) * sourceWidth_;
                    std::memcpy(copy, line, static_cast<size_t>(sourceWidth_));
                    line = copy;
                }
                slots[size_t(slot)] = line;
                held = size_t(slot) + 1;
            }
        }
        sumRow(std::span<const uint8_t* const>(slots.data(), held), out + static_cast<size_t>(y) * stride);
        if (y % kStencilRowsPerTick == kStencilRowsPerTick - 1 && !tick()) return false;
    }
    return true;
}

}  // namespace kx
