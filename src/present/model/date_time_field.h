// The text of a slide's date and time fields, in English, from the device's local time.
#pragma once

#include <cstdint>

#include "base/wstring.h"

namespace kx {

struct LocalTime {
    int32_t year = 0;
    int32_t month = 0;    // 0..11
    int32_t day = 0;      // 1..31
    int32_t weekday = 0;  // 0 Sunday
    int32_t hour = 0;     // 0..23
    int32_t minute = 0, second = 0;
};

// The format index (0..12; above 12 counts as 12) applied to a time.
WString FormatDateTime(const LocalTime& time, uint32_t formatIndex);
// The same for the device's local time now.
WString FormatDateTimeField(uint32_t formatIndex);

}  // namespace kx
