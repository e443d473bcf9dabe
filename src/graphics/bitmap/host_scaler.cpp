/*
 * Keeps the one process-wide scaler pointer, null until SetHostScaler installs one.
 */
#include "graphics/bitmap/host_scaler.h"

namespace kx {
namespace {
HostScaler gHostScaler = nullptr;
}

void SetHostScaler(HostScaler scaler) {
    gHostScaler = scaler;
}
HostScaler GetHostScaler() {
    return gHostScaler;
}

}  // namespace kx
