// The Linux back end of the calendar: the C library's time-zone conversion.
#include <time.h>

#include "platform/clock.h"

namespace platform {

CalendarTime CalendarTimeAt(std::int64_t unixMilliseconds, bool local) {
    const time_t seconds = static_cast<time_t>(unixMilliseconds / 1000);
    struct tm parts {};
    if (local) {
        localtime_r(&seconds, &parts);
    } else {
        gmtime_r(&seconds, &parts);
    }
    CalendarTime time;
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    time.milliseconds = static_cast<int>(unixMilliseconds % 1000);
    time.dayOfWeek = parts.tm_wday;
    return time;
}

}  // namespace platform
