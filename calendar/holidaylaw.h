// The national holidays of a whole year under either rule set, as pure functions
// of the year: the month model, the re-basing of stored overrides and the
// Holidays page all take them from here.
#pragma once

#include "calendar/civildate.h"  // the weekdays and month lengths the law counts in
#include "platform/core/windef.h"

// The two rule sets, as the setting "HolidayRules" stores them.
constexpr int HOLIDAY_RULES_TABLE = 0;  // the built-in 1996 table in every year
constexpr int HOLIDAY_RULES_LAW = 1;    // the Act on National Holidays as it stood in each year

// The Act came into force on 20 July 1948; earlier dates follow the built-in
// table under both rule sets.
constexpr WORD LAW_FIRST_YEAR = 1948;
constexpr WORD LAW_FIRST_MONTH = 7;
constexpr WORD LAW_FIRST_DAY = 20;

// A stored or edited rule set as one of the two: anything but 0 is the law.
inline int NormalizeHolidayRules(long nRules)
{
    return nRules != 0 ? HOLIDAY_RULES_LAW : HOLIDAY_RULES_TABLE;
}

// One year's national holidays, without weekly days off or the user's overrides.
struct NationalHolidayYear {
    // Day masks of January to December (bit d-1 for day d). Substitute holidays
    // are included: under the table the day after a holiday on a Sunday within
    // its month, under the law its 振替休日 and 国民の休日 too.
    DWORD dwDays[12];
    // The string id of each day's name, [month-1][day-1], 0 for none. Named days
    // need not be holidays (25 December), and under the table some holidays have
    // no name (4 May, substitute days).
    UINT nNameIds[12][31];
};

// Fills year with the national holidays of nYear (1851 to 2150) under nRules.
void ComputeNationalHolidays(WORD nYear, int nRules, NationalHolidayYear& year);

// One line of a year's list of holidays.
struct NationalHolidayEntry {
    WORD nMonth;
    WORD nDay;
    WORD nWeekday;  // 0 Sunday to 6 Saturday
    UINT nNameId;   // never 0: unnamed days of the table get 振替休日 or 休日
};

// The national holidays of nYear under nRules in date order, at most nMax of
// them written to pEntries; returns how many were written. 40 is always enough.
int ListNationalHolidays(WORD nYear, int nRules, NationalHolidayEntry* pEntries, int nMax);

// What the law makes of a day of the year.
enum LawDayKind : BYTE {
    LAW_NO_HOLIDAY,
    LAW_NATIONAL_HOLIDAY,  // a 国民の祝日 named by the Act or by an act of its own
    LAW_SUBSTITUTE,        // 振替休日
    LAW_CITIZENS_HOLIDAY,  // 国民の休日
};

// Adds the law's 振替休日 and 国民の休日 of nYear to pKinds, the days of that year
// from 1 January (365 or 366 of them) with its national holidays marked already.
// A substitute for a holiday late in a month lands in the next month.
void AddLawRestDays(int nYear, LawDayKind* pKinds);

// The day in March and in September of the equinoxes of nYear, worked out from
// the year; the same under both rule sets.
WORD VernalEquinoxDay(WORD nYear);
WORD AutumnalEquinoxDay(WORD nYear);
