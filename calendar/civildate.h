// The civil calendar every part of the program counts days by: the proleptic
// Gregorian calendar, its leap years, month lengths and weekdays, and the names
// of the weekdays.
#pragma once

#include "platform/core/windef.h"

// Whether nYear has a 29 February.
bool IsLeapYear(int nYear);
// The days of month nMonth (1 to 12) of nYear: 28 to 31.
int DaysInMonth(int nYear, int nMonth);
// The most days month nMonth (1 to 12) has in any year: 29 for February.
int LongestMonth(int nMonth);
// The weekday of a date: 0 Sunday to 6 Saturday.
WORD WeekdayOfDate(int nYear, int nMonth, int nDay);

// Days counted from 1 January 1970, so that the almanac's dates can be compared and
// subtracted; constexpr, so the build-time almanac program uses them without the
// engine.
// A date of the Gregorian calendar.
struct CivilDate {
    int nYear;
    int nMonth;
    int nDay;
};

// Days from 1 January 1970 to the date (negative before it).
constexpr long DaysFromCivil(int nYear, int nMonth, int nDay)
{
    // Years counted from 1 March, so that the leap day ends the counted year.
    const long y = nMonth <= 2 ? nYear - 1 : nYear;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The date nDays after 1 January 1970.
constexpr CivilDate CivilFromDays(long nDays)
{
    const long z = nDays + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 3, 1) == 11017);
static_assert(CivilFromDays(11016).nMonth == 2 && CivilFromDays(11016).nDay == 29);

// The weekday names, index 0 Sunday to 6 Saturday, UTF-8: the one-character
// Japanese names and the three-letter English ones.
extern const char* const WEEKDAY_NAMES_JAPANESE[7];
extern const char* const WEEKDAY_NAMES_ENGLISH[7];
