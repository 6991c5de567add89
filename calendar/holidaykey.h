// Names in the holiday store, shared by the rules (which read it) and the store.
#pragma once

#include "calendar/calendarmonth.h"

#include <charconv>
#include <cstdio>
#include <system_error>

// "Software\Kivanta\Holiday\<year>"
inline void FormatHolidayYearKey(char (&szKey)[64], WORD nYear)
{
    std::snprintf(szKey, sizeof(szKey), "%s\\%d", KIVANTA_HOLIDAY_KEY, int(nYear));
}

// The value name of a month's override mask, "1" to "12". A number too long for
// the name leaves it empty rather than cut.
inline void FormatHolidayMonthValue(char (&szName)[8], int nMonth)
{
    const std::to_chars_result result = std::to_chars(szName, szName + sizeof(szName) - 1, nMonth);
    *(result.ec == std::errc() ? result.ptr : szName) = '\0';
}
