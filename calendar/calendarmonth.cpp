// The month model: today, the shown month and its weekday arithmetic.
#include "calendar/calendarmonth.h"

#include "platform/core/clock.h"
#include "platform/core/datefmt.h"

const WORD CCalendarMonth::s_firstDayOffset[2][13] = {
    {0, 0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5},
    {0, 0, 3, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6},
};

namespace {

BOOL IsLeap(LONG nYear)
{
    return (nYear % 4 == 0 && (nYear % 100 != 0 || nYear % 400 == 0)) ? 1 : 0;
}

// Days from 1 January of nFrom to 1 January of nTo (nFrom <= nTo).
LONG DaysBetweenNewYears(LONG nFrom, LONG nTo)
{
    LONG nDays = 0;
    for (LONG y = nFrom; y < nTo; ++y)
        nDays += 365 + IsLeap(y);
    return nDays;
}

}  // namespace

void CCalendarMonth::Initialize()
{
    GetLocalTime(&m_stToday);
    m_stShown = m_stToday;
    m_stShown.wDay = 1;
}

void CCalendarMonth::Refresh()
{
    YearChanged();
}

void CCalendarMonth::CalcYear()
{
    const LONG nYear = m_stShown.wYear;
    m_bLeapYear = IsLeap(nYear);
    if (nYear >= BASE_YEAR)
        m_nJan1Weekday = static_cast<WORD>(DaysBetweenNewYears(BASE_YEAR, nYear) % 7);
    else
        m_nJan1Weekday = static_cast<WORD>((7 - DaysBetweenNewYears(nYear, BASE_YEAR) % 7) % 7);
}

void CCalendarMonth::CalcMonth()
{
    const WORD nMonth = m_stShown.wMonth;
    m_nFirstWeekday = static_cast<WORD>((m_nJan1Weekday + s_firstDayOffset[m_bLeapYear == 1 ? 1 : 0][nMonth]) % 7);
    if (nMonth == 2)
        m_nDaysInMonth = m_bLeapYear == 1 ? 29 : 28;
    else if (nMonth <= 7)
        m_nDaysInMonth = (nMonth % 2 == 1) ? 31 : 30;
    else
        m_nDaysInMonth = (nMonth % 2 == 0) ? 31 : 30;
}

void CCalendarMonth::YearChanged()
{
    CalcYear();
    CalcMonth();
    CalcNationalHolidays();
    RebaseHolidayOverrides();
    CalcHolidays();
}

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

BOOL CCalendarMonth::IsToday(WORD nDay) const
{
    return (m_stShown.wYear == m_stToday.wYear && m_stShown.wMonth == m_stToday.wMonth && nDay == m_stToday.wDay)
               ? 1
               : 0;
}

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
    return GetDateFormatA(locale, dwFlags, which == 1 ? &m_stToday : &m_stShown, pszFormat, pszBuffer, cchBuffer);
}
