// The Japanese era year (和暦) of a day, and the texts that show it: the heading's
// "令和8年 12月", the title bar's "令和8年 12月 21日 (月)" and a day's own era date,
// "昭和64年1月7日".
//
// Eras from 嘉永 (1848) to 令和. Before 1873 Japan counted its years by the lunar
// calendar: the era year changes on the lunar new year, an era proclaimed during a
// year starts on the day of its proclamation, and a day's era date is its lunar date
// (calendar/koyomi.h), "嘉永5年閏2月1日". 明治 applies to the whole of 慶応4年, from
// its first day, 25 January 1868, as the proclamation of 1868 applied it. From 1873
// the era year goes with the Gregorian month and day. Year 1 of an era is 元年. Days
// after the start of 令和 are 令和, however far on: a later era cannot be known.
#pragma once

#include "calendar/koyomi.h"
#include "platform/core/cstring.h"
#include "platform/core/windef.h"

struct EraYear {
    const char* pszEra;  // "令和", UTF-8
    int nYear;           // 1 for 元年
};

// The era and its year of a date of the Gregorian calendar; FALSE (and era
// untouched) for a date that does not exist or lies outside 1851 to 2150.
BOOL GetEraYear(int nYear, int nMonth, int nDay, EraYear& era);

// "令和8年", "令和元年".
CString FormatEraYear(const EraYear& era);

// A day's era date: "令和元年5月1日" from 1873, the lunar date before, as
// "嘉永5年閏2月1日". Empty for a date GetEraYear refuses.
CString FormatEraDate(int nYear, int nMonth, int nDay);

// The heading of a month: the era year of its first day and the month, "令和8年 12月",
// "昭和64年 1月". Empty for a month outside 1851 to 2150.
CString FormatEraHeading(int nYear, int nMonth);

// The title bar's date: the era year, the Gregorian month and day and the weekday,
// "令和8年 12月 21日 (月)". Empty for a date GetEraYear refuses.
CString FormatEraTitleDate(int nYear, int nMonth, int nDay);

// The notes line of a day (the pop-up's last line, an .ics note) with the era on:
// when bEra is set and dwKoyomi has any of the notes on, the day's era date comes
// first, "令和8年12月21日 旧11月13日 大安", also on a day whose notes are empty
// ("令和8年12月21日" with only 二十四節気 on); otherwise FormatKoyomiNotes' line.
// day holds the notes of that date.
CString FormatDayNotes(DWORD dwKoyomi, BOOL bEra, int nYear, int nMonth, int nDay, const KoyomiDay& day);

// The same for a date; FALSE when the line is empty or the date outside the table.
BOOL GetDayNotes(DWORD dwKoyomi, BOOL bEra, int nYear, int nMonth, int nDay, CString& strNotes);
