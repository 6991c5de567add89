// Date formatting with Windows-style date pictures.
#pragma once

#include "platform/core/windef.h"

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_JAPANESE = 0x0411;
constexpr LCID LOCALE_ENGLISH_US = 0x0409;

// Formats *lpDate after the picture lpFormat in the language of Locale. The weekday
// is worked out from the date; wDayOfWeek is not read. The system
// default locales (0x400, 0x800) and 0x411 are Japanese; 0x409 is English (United
// States); any other locale is refused.
//
// Picture elements: d dd (day, without and with leading zero), ddd dddd (short and
// long day name), M MM (month number), MMM MMMM (short and long month name), y yy
// (year in the century, without and with leading zero), yyyy (full year), 'text'
// (copied as it stands, '' for a quote); any other character is copied. Names come
// from the locale data of the language.
//
// Returns the number of bytes written including the terminating zero. With cchDate
// 0 nothing is written and the size needed is returned. When the buffer is too
// small, or the arguments are invalid, returns 0.
int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                   int cchDate);
