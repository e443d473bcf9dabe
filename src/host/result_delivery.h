// Results reach Java here: BEventProcess (declared in the public porting-facing
// header below) maps each result kind to a listener method, copies finished screens
// into Java bitmaps, and AndroidScaler scales pictures through Java bitmaps. Every
// Java call is made on the host's own stack.
#pragma once

#include "graphics/bitmap/host_scaler.h"
#include "kxengine/results.h"

extern "C" void BEventProcess(const KxResultEvent* result);

namespace kx::host {

// The engine's face of AndroidScaler: false when Java is not there or declines.
bool AndroidHostScaler(const HostScaleRequest& request);

}  // namespace kx::host
