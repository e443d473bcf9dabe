// The B* porting services as the engine calls them; their declarations are public.
#pragma once

#include "kxengine/porting.h"

namespace kx {

// BGetTickCount counts microseconds; slices and elapsed times are given in milliseconds.
inline constexpr uint32_t kMicrosecondsPerMillisecond = 1'000;

}  // namespace kx
