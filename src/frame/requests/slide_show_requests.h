// The host's slide-show commands (event 39) and the ticker's timer ticks.
#pragma once

#include "kxengine/events.h"

namespace kx {

struct EngineRequest;

enum class SlideShowCommand : int32_t {
    Enter = 0,
    PlayPause = 1,
    Leave = 2,
    Larger = 3,
    Smaller = 4,
    Faster = 5,
    Slower = 6,
    Previous = 7,
    Next = 8,
    Select = 9,
};

// Runs the command of a slide-show request and reports the ticker's state (kind 22); the
// command's own answer, 0 when it was refused.
int RunSlideShowRequest(const EngineRequest& request);

// One timer tick while the slide show plays: moves the ticker and sends the screen. False when
// there is no slide show to tick.
bool TickSlideShow(KxResultCallback callback);

}  // namespace kx
