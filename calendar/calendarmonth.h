// CCalendarMonth: the calendar's month model.
//
// Knows today, the shown month and how it lies in the week, and which of its days
// are holidays. Every change of the shown month goes through the operations below,
// which recompute the derived fields at once, so that painting, hit testing and the
// memo code only read the fields.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/windef.h"

constexpr LONG MIN_YEAR = 1851;
constexpr LONG MAX_YEAR = 2150;

// True for a day of the years the calendar shows (MIN_YEAR to MAX_YEAR): a month 1
// to 12 and a day that month of that year has.
bool IsCalendarDate(int nYear, int nMonth, int nDay);

// The weekday pattern in which only Sunday is chosen.
constexpr DWORD SUNDAY_PATTERN = 0x10204081;

// Where the holiday overrides live; the year follows after a backslash.
inline constexpr const char* KIVANTA_HOLIDAY_KEY = "Software\\Kivanta\\Holiday";

// A month's list of named days of the built-in table. A day of 0 stands for the
// month's equinox, whose day depends on the year.
struct HolidayNameList {
    WORD nCount;
    const WORD* pDays;
    const UINT* pStringIds;
};

struct CCalendarSettings;

class CCalendarMonth {
public:
    // The month model reads the weekly days off and the holiday rules from
    // settings, which must outlive it; a change there shows at the next Refresh.
    explicit CCalendarMonth(const CCalendarSettings& settings) : m_pSettings(&settings) {}

    // Fields, read by painting, hit testing and the memo code.
    WORD m_nDaysInMonth = 0;
    WORD m_nFirstWeekday = 0;
    BOOL m_bLeapYear = 0;
    WORD m_nJan1Weekday = 0;
    DWORD m_dwNationalHolidays[12] = {};
    DWORD m_dwHolidays = 0;
    SYSTEMTIME m_stToday{};
    // The shown month (wDay always 1), changed only by the operations below.
    const SYSTEMTIME& GetShown() const { return m_stShown; }
    // The rule set and year m_dwNationalHolidays were computed for. The masks hold
    // the rule set's substitute days (and under the law 国民の休日) too, and
    // m_nDayNameIds the names of the year's days ([month-1][day-1], 0 for none):
    // one computation of the year (ComputeNationalHolidays) under either rule set.
    int m_nNationalRules = -1;
    WORD m_nNationalYear = 0;
    UINT m_nDayNameIds[12][31] = {};

    // Day masks of the fixed-date national holidays, January to December.
    static const DWORD s_nationalHolidays[12];
    // The built-in table's named days per month (index 0 January); its equinox
    // entries are 0, the day being the year's (ComputeNationalHolidays puts it in).
    static const HolidayNameList s_holidayNames[12];

    // Month model (clock, navigation).
    void Initialize();
    void Refresh();
    void YearChanged();
    void MonthChanged();
    void CalcYear();
    void CalcMonth();
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();
    BOOL SetYear(WORD nYear);
    // Shows month nMonth (1 to 12) of nYear: a new year is computed whole
    // (YearChanged), another month of the year computed last by MonthChanged. Outside
    // MIN_YEAR to MAX_YEAR or 1 to 12 it is refused with 0 and nothing changes.
    BOOL ShowMonth(WORD nYear, WORD nMonth);
    // Reads the clock (CheckToday) and shows today's month.
    void ShowToday();
    BOOL IsToday(WORD nDay) const;
    BOOL CheckToday();
    int FormatDate(LCID locale, DWORD dwFlags, LPCSTR pszFormat, LPSTR pszBuffer, int cchBuffer, int which) const;

    // Holiday rules. Both follow the application's HolidayRules: the law of each
    // year, or the built-in table; CalcHolidays first recomputes the year's national
    // holidays when they were computed for another rule set or year.
    void CalcNationalHolidays();
    // The shown month's marks before the user's overrides: national holidays, their
    // substitutes and the weekly days off.
    DWORD CalcComputedHolidays();
    void CalcHolidays();
    static DWORD RotateWeekPattern(DWORD dwPattern, WORD nWeekday);
    BOOL IsHoliday(WORD nDay) const;
    BOOL GetHolidayName(CString& strName, WORD nDay) const;

    // Holiday store.
    // Stores day nDay of the shown month as a holiday (bHoliday 1) or a working day
    // (0), whatever the store held for it, so that of two copies switching the same
    // day the last one wins. When the store took it, m_dwHolidays shows the month as
    // stored now, other copies' switches included; otherwise nothing changes.
    // ERROR_SUCCESS, or the registry's failure.
    LONG SetHoliday(WORD nDay, BOOL bHoliday);
    // Switches day nDay to the opposite of what m_dwHolidays shows for it.
    LONG ToggleHoliday(WORD nDay);
    // Re-bases the shown year's stored overrides on the present weekly days off and
    // rule set. With m_bStoreRebase FALSE nothing is written: the re-based masks are
    // kept in the month model for that year, and CalcHolidays uses them in place of
    // the stored ones (a reader of the hive, such as an export, changes nothing).
    void RebaseHolidayOverrides();
    BOOL m_bStoreRebase = TRUE;

private:
    const CCalendarSettings* m_pSettings;
    SYSTEMTIME m_stShown{};
    WORD m_nComputedYear = 0;  // the year YearChanged computed last, 0 before the first
    WORD m_nRebasedYear = 0;  // the year m_dwRebasedMasks hold, 0 for none
    DWORD m_dwRebasedMasks[12] = {};
};
