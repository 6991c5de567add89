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

// The weekday names, index 0 Sunday to 6 Saturday, UTF-8: the one-character
// Japanese names and the three-letter English ones.
extern const char* const WEEKDAY_NAMES_JAPANESE[7];
extern const char* const WEEKDAY_NAMES_ENGLISH[7];
