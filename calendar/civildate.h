// The civil calendar every part of the program counts days by: the proleptic
// Gregorian calendar, its leap years, month lengths and weekdays, and the names
// of the weekdays.
#pragma once

#include "platform/core/windef.h"

#include <chrono>

// Whether nYear has a 29 February.
bool IsLeapYear(int nYear);
// The days of month nMonth (1 to 12) of nYear: 28 to 31.
int DaysInMonth(int nYear, int nMonth);
// The most days month nMonth (1 to 12) has in any year: 29 for February.
int LongestMonth(int nMonth);
// The weekday of a date: 0 Sunday to 6 Saturday.
WORD WeekdayOfDate(int nYear, int nMonth, int nDay);

// Days counted from 1 January 1970, so that the almanac's dates can be compared and
// subtracted: std::chrono's count of days, constexpr, so the build-time almanac
// program uses them without the engine.
// A date of the Gregorian calendar.
struct CivilDate {
    int nYear;
    int nMonth;
    int nDay;
};

// Days from 1 January 1970 to the date (negative before it).
constexpr long DaysFromCivil(int nYear, int nMonth, int nDay)
{
    using namespace std::chrono;
    const year_month_day date{year(nYear), month(static_cast<unsigned>(nMonth)), day(static_cast<unsigned>(nDay))};
    return static_cast<long>(sys_days(date).time_since_epoch().count());
}

// The date nDays after 1 January 1970.
constexpr CivilDate CivilFromDays(long nDays)
{
    using namespace std::chrono;
    const year_month_day date{sys_days(days(nDays))};
    return CivilDate{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day()))};
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 3, 1) == 11017);
static_assert(CivilFromDays(11016).nMonth == 2 && CivilFromDays(11016).nDay == 29);

// The weekday names, index 0 Sunday to 6 Saturday, UTF-8: the one-character
// Japanese names and the three-letter English ones.
extern const char* const WEEKDAY_NAMES_JAPANESE[7];
extern const char* const WEEKDAY_NAMES_ENGLISH[7];
