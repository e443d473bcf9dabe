// The host's own RGB565 scaler, when the platform offers one.
//
// The host layer installs it; resampling of 16-bit pictures without a colour key tries it first and
// falls back to the engine's resampler when none is installed or it declines (returns false).
#pragma once

#include <cstdint>

namespace kx {

struct HostScaleRequest {
    uint16_t* dstPixels;
    int dstWidth, dstHeight;
    int dstX, dstY, dstW, dstH;
    const uint16_t* srcPixels;
    int srcWidth, srcHeight;
    int srcX, srcY, srcW, srcH;
};

using HostScaler = bool (*)(const HostScaleRequest& request);

void SetHostScaler(HostScaler scaler);
HostScaler GetHostScaler();

}  // namespace kx
