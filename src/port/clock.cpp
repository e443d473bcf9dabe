// Time services. The tick comes from the monotonic clock, so that a slice measured
// across a change of the wall clock (or of the seconds count) never ends early.
#include <time.h>

#include "port/porting.h"

namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int kFirstYear = 1900;

}  // namespace

extern "C" {

uint32_t BGetTickCount(void) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t micros = static_cast<uint64_t>(now.tv_sec) * kMicrosecondsPerSecond +
                            static_cast<uint64_t>(now.tv_nsec) / 1000;
    return static_cast<uint32_t>(micros);
}

uint32_t BGetElapsedTime(uint32_t start) {
    return static_cast<uint32_t>(BGetTickCount() - start) / kx::kMicrosecondsPerMillisecond;
}

int BGetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute, int* second) {
    const time_t now = time(nullptr);
    tm local{};
    if (!localtime_r(&now, &local)) return 0;
    const struct {
        int* out;
        int value;
    } fields[] = {{year, local.tm_year + kFirstYear},
                  {month, local.tm_mon},
                  {day, local.tm_mday},
                  {weekday, local.tm_wday},
                  {hour, local.tm_hour},
                  {minute, local.tm_min},
                  {second, local.tm_sec}};
    for (const auto& field : fields)
        if (field.out) *field.out = field.value;
    return 1;
}

}  // extern "C"
