// The month model: today, the shown month and its weekday arithmetic.
#include "calendar/calendarmonth.h"

#include "calendar/civildate.h"
#include "platform/core/clock.h"
#include "platform/core/datefmt.h"

bool IsCalendarDate(int nYear, int nMonth, int nDay)
{
    // The order matters: DaysInMonth is reached only once year and month are in range, so it is
    // not asked about a month 0 or 13.
    return nYear >= MIN_YEAR && nYear <= MAX_YEAR && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
           nDay <= DaysInMonth(nYear, nMonth);
}

void CCalendarMonth::Initialize()
{
    GetLocalTime(&m_stToday);
    m_stShown = m_stToday;
    // Pinned to the 1st so that stepping the month cannot leave a day the new month lacks, such as
    // 31 February. The derived fields stay uncomputed until Refresh or another operation runs
    // YearChanged.
    m_stShown.wDay = 1;
}

void CCalendarMonth::Refresh()
{
    YearChanged();
}

void CCalendarMonth::CalcYear()
{
    const int nYear = m_stShown.wYear;
    m_bLeapYear = IsLeapYear(nYear) ? 1 : 0;
    m_nJan1Weekday = WeekdayOfDate(nYear, 1, 1);
}

void CCalendarMonth::CalcMonth()
{
    m_nFirstWeekday = WeekdayOfDate(m_stShown.wYear, m_stShown.wMonth, 1);
    m_nDaysInMonth = static_cast<WORD>(DaysInMonth(m_stShown.wYear, m_stShown.wMonth));
}

void CCalendarMonth::YearChanged()
{
    m_nComputedYear = m_stShown.wYear;
    CalcYear();
    CalcMonth();
    // From here the order counts: CalcHolidays comes last because it combines the national masks
    // with the overrides, which must be re-based by then.
    CalcNationalHolidays();
    RebaseHolidayOverrides();
    CalcHolidays();
}

// Enough only while the year stays the same, since the leap year flag, the national masks and the
// re-basing are left as they are.
void CCalendarMonth::MonthChanged()
{
    CalcMonth();
    CalcHolidays();
}

void CCalendarMonth::NextYear()
{
    if (m_stShown.wYear < MAX_YEAR) {
        ++m_stShown.wYear;
        YearChanged();
    }
}

void CCalendarMonth::PrevYear()
{
    if (m_stShown.wYear > MIN_YEAR) {
        --m_stShown.wYear;
        YearChanged();
    }
}

void CCalendarMonth::NextMonth()
{
    // December 2150 stays put. Otherwise month and year both move before YearChanged, so December
    // 2025 becomes January 2026 in one computation.
    if (m_stShown.wMonth == 12) {
        if (m_stShown.wYear < MAX_YEAR) {
            m_stShown.wMonth = 1;
            ++m_stShown.wYear;
            YearChanged();
        }
    } else {
        ++m_stShown.wMonth;
        MonthChanged();
    }
}

void CCalendarMonth::PrevMonth()
{
    if (m_stShown.wMonth == 1) {
        if (m_stShown.wYear > MIN_YEAR) {
            m_stShown.wMonth = 12;
            --m_stShown.wYear;
            YearChanged();
        }
    } else {
        --m_stShown.wMonth;
        MonthChanged();
    }
}

BOOL CCalendarMonth::SetYear(WORD nYear)
{
    if (nYear > MAX_YEAR || nYear < MIN_YEAR)
        return 0;
    m_stShown.wYear = nYear;
    YearChanged();
    return 1;
}

BOOL CCalendarMonth::ShowMonth(WORD nYear, WORD nMonth)
{
    if (nYear > MAX_YEAR || nYear < MIN_YEAR || nMonth < 1 || nMonth > 12)
        return 0;
    // The shown year alone is not proof: after Initialize in 2026 it is already 2026 while
    // m_nComputedYear is still 0, so ShowMonth(2026, 5) must take the YearChanged path.
    const bool bSameYear = nYear == m_nComputedYear && nYear == m_stShown.wYear;
    m_stShown.wYear = nYear;
    m_stShown.wMonth = nMonth;
    if (bSameYear)
        MonthChanged();
    else
        YearChanged();
    return 1;
}

void CCalendarMonth::ShowToday()
{
    CheckToday();
    // With a clock outside 1851 to 2150 this is refused, and the old month stays shown although
    // m_stToday has moved.
    ShowMonth(m_stToday.wYear, m_stToday.wMonth);
}

BOOL CCalendarMonth::IsToday(WORD nDay) const
{
    return (m_stShown.wYear == m_stToday.wYear && m_stShown.wMonth == m_stToday.wMonth && nDay == m_stToday.wDay)
               ? 1
               : 0;
}

// Returns 1 when the date has changed. The shown month is left alone, so following the new day is
// up to the caller.
BOOL CCalendarMonth::CheckToday()
{
    SYSTEMTIME stNow{};
    GetLocalTime(&stNow);
    // The whole date: a clock set by hand may land on the same day of another month.
    if (stNow.wDay == m_stToday.wDay && stNow.wMonth == m_stToday.wMonth && stNow.wYear == m_stToday.wYear)
        return 0;
    m_stToday = stNow;
    return 1;
}

int CCalendarMonth::FormatDate(LCID locale, DWORD dwFlags, LPCSTR pszFormat, LPSTR pszBuffer, int cchBuffer,
                               int which) const
{
    // Any value other than 1 selects the shown month, formatted as its first day.
    return GetDateFormatA(locale, dwFlags, which == 1 ? &m_stToday : &m_stShown, pszFormat, pszBuffer, cchBuffer);
}
