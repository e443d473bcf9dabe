// The status values that travel between the line steps and the page driver.
#pragma once

#include <cstdint>

namespace kx {

enum class LineStatus : int32_t {
    Failed = 0,
    Done = 1,
    Unchanged = 3,  // the following lines are unchanged since the previous layout: skip them
    Continue = 4,
    NextFrame = 5,  // the node belongs to the next frame or page
    Restart = 6,    // start the node again from beginNode
    PageFull = 8,   // stop this page
};

}  // namespace kx
