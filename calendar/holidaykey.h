// Names in the holiday store, shared by the rules (which read it) and the store.
#pragma once

#include "calendar/calendarmonth.h"

#include <cstdio>

// "Software\Kivanta\Holiday\<year>"
inline void FormatHolidayYearKey(char (&szKey)[64], WORD nYear)
{
    std::snprintf(szKey, sizeof(szKey), "%s\\%d", KIVANTA_HOLIDAY_KEY, int(nYear));
}

// The value name of a month's override mask, "1" to "12".
inline void FormatHolidayMonthValue(char (&szName)[8], int nMonth)
{
    std::snprintf(szName, sizeof(szName), "%d", nMonth);
}
