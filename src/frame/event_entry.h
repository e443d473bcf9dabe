// The one door through which the host asks the engine for something: DvSetGUIEvent
// (declared in the public events header). The entry admits or refuses the event,
// answers it at once or queues a request, and then runs the queued requests: inline on
// the host's stack for quick ones, in the request task for the rest.
#pragma once

#include <cstdint>

namespace kx {

// The admission check: 1 to go on, else the code to answer with.
int EventGate(uint16_t type);
bool IsEventRefusedInFrameMode(uint16_t type);

}  // namespace kx
