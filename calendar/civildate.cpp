/*
 * Leap years, month lengths and weekdays come from std::chrono's proleptic Gregorian calendar, and
 * the number WeekdayOfDate returns indexes the two name tables.
 */
#include "calendar/civildate.h"

#include <chrono>

const char* const WEEKDAY_NAMES_JAPANESE[7] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const WEEKDAY_NAMES_ENGLISH[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool IsLeapYear(int nYear)
{
    return std::chrono::year(nYear).is_leap();
}

int DaysInMonth(int nYear, int nMonth)
{
    using namespace std::chrono;
    const year_month_day_last last{year(nYear), month_day_last(month(static_cast<unsigned>(nMonth)))};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int LongestMonth(int nMonth)
{
    // 2000 is a leap year, so its February has the 29th.
    return DaysInMonth(2000, nMonth);
}

WORD WeekdayOfDate(int nYear, int nMonth, int nDay)
{
    using namespace std::chrono;
    const year_month_day date{year(nYear), month(static_cast<unsigned>(nMonth)), day(static_cast<unsigned>(nDay))};
    // sys_days carries a day past the month's end into the next month, so 30 February 2001 gives
    // 5, the Friday of 2 March.
    return static_cast<WORD>(weekday(sys_days(date)).c_encoding());
}
