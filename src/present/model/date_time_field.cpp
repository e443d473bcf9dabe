// Date and time fields: the format's pattern is read letter run by letter run; other units are
// copied as they stand.
#include "present/model/date_time_field.h"

#include <algorithm>

#include "base/porting_wrappers.h"

namespace kx {
namespace {

// Minutes and seconds are always two digits, and the 12-hour clock runs 12, 1, ... 11.
constexpr const char* kPatterns[] = {
    "M/d/yyyy",        "EEEE, MMMM d, yyyy", "d MMMM yyyy", "MMMM d, yyyy", "d-MMM-yy", "MMMM yy",   "MMM-yy",
    "M/d/yyyy h:mm a", "M/d/yyyy h:mm:ss a", "hh:mm",       "hh:mm:ss",     "h:mm a",   "h:mm:ss a",
};
constexpr uint32_t kLastPattern = 12;

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

size_t CountRepeatedUnit(const char* pattern, size_t position) {
    size_t n = 1;
    while (pattern[position + n] == pattern[position])
        ++n;
    return n;
}

void AppendNumber(WString& out, int32_t value, bool twoDigits) {
    if (twoDigits && value >= 0 && value < 10) out.AppendChar(u'0');
    out.Append(WString::FromInt(value, 10));
}

const char* MonthName(int32_t month) {
    return kMonths[std::clamp(month, 0, 11)];
}

void AppendRun(WString& out, const LocalTime& t, char letter, size_t run) {
    switch (letter) {
        case 'E':
            out.Append(WString::FromCStr(kWeekdays[std::clamp(t.weekday, 0, 6)]));
            break;
        case 'M':
            if (run <= 2)
                AppendNumber(out, t.month + 1, run == 2);
            else if (run == 3)
                out.Append(WString::FromCStr(MonthName(t.month)).Left(3));
            else if (run == 4)
                out.Append(WString::FromCStr(MonthName(t.month)));
            break;
        case 'd':
            if (run <= 2) AppendNumber(out, t.day, run == 2);
            break;
        case 'h':
            if (run == 1)
                AppendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, false);
            else
                AppendNumber(out, t.hour, run == 2);
            break;
        case 'm':
            AppendNumber(out, t.minute, run == 2);
            break;
        case 's':
            AppendNumber(out, t.second, run == 2);
            break;
        case 'y':
            if (run == 2)
                out.Append(WString::FromInt(t.year, 10).Mid(2, 2));
            else if (run == 4)
                out.Append(WString::FromInt(t.year, 10));
            break;
        default:
            break;
    }
}

}  // namespace

WString FormatDateTime(const LocalTime& time, uint32_t formatIndex) {
    const char* pattern = kPatterns[std::min(formatIndex, kLastPattern)];
    WString out;
    for (size_t i = 0; pattern[i];) {
        const char c = pattern[i];
        if (c == 'a') {
            out.Append(WString::FromCStr(time.hour >= 12 ? "PM" : "AM"));
            ++i;
        } else if (c == 'E' || c == 'M' || c == 'd' || c == 'h' || c == 'm' || c == 's' || c == 'y') {
            const size_t run = CountRepeatedUnit(pattern, i);
            AppendRun(out, time, c, run);
            i += run;
        } else {
            out.AppendChar(char16_t(c));
            ++i;
        }
    }
    return out;
}

WString FormatDateTimeField(uint32_t formatIndex) {
    LocalTime t;
    GetSystemTime(&t.year, &t.month, &t.day, &t.weekday, &t.hour, &t.minute, &t.second);
    return FormatDateTime(t, formatIndex);
}

}  // namespace kx
