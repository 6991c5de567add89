// The calendar window's owner-drawn content for assistive technologies: the names
// of the heading, the weekdays and the days, and where each is drawn.
#include "window/calendaraccessible.h"

#include "app/calendarapp.h"
#include "calendar/civildate.h"
#include "calendar/era.h"
#include "calendar/koyomi.h"
#include "platform/core/datefmt.h"
#include "res/resource.h"
#include "window/calendarlayout.h"
#include "window/calendarwnd.h"

#include <vector>

namespace {

// A day in full: "2026年2月23日 月曜日", "Monday, February 23, 2026".
constexpr const char* DAY_PICTURE_JAPANESE = "yyyy'年'M'月'd'日' dddd";
constexpr const char* DAY_PICTURE_ENGLISH = "dddd',' MMMM d',' yyyy";
constexpr const char* WEEKDAY_PICTURE = "dddd";

bool IsJapanese()
{
    return GetCalendarApp()->m_nLanguage == LANGUAGE_JAPANESE;
}

CString FormatDate(const SYSTEMTIME& st, LCID locale, const char* pszPicture)
{
    const int nSize = GetDateFormatA(locale, 0, &st, pszPicture, nullptr, 0);
    if (nSize <= 0)
        return CString();
    std::vector<char> text(static_cast<size_t>(nSize));
    if (GetDateFormatA(locale, 0, &st, pszPicture, text.data(), nSize) <= 0)
        return CString();
    return CString(text.data());
}

CString FormatDay(const SYSTEMTIME& st)
{
    const bool bJapanese = IsJapanese();
    if (!bJapanese)
        return FormatDate(st, LOCALE_ENGLISH_US, DAY_PICTURE_ENGLISH);
    if (GetCalendarApp()->m_dwJapaneseEra != 0) {
        // The day's own era date: from 1873 in place of the western date,
        // "令和8年12月21日 月曜日"; before, its lunar date follows the Gregorian one,
        // "1852年3月21日 日曜日 嘉永5年閏2月1日".
        const CString strEra = FormatEraDate(st.wYear, st.wMonth, st.wDay);
        if (!strEra.IsEmpty() && st.wYear >= 1873)
            return strEra + " " + FormatDate(st, LOCALE_SYSTEM_DEFAULT, WEEKDAY_PICTURE);
        if (!strEra.IsEmpty())
            return FormatDate(st, LOCALE_SYSTEM_DEFAULT, DAY_PICTURE_JAPANESE) + " " + strEra;
    }
    return FormatDate(st, LOCALE_SYSTEM_DEFAULT, DAY_PICTURE_JAPANESE);
}

}  // namespace

CString BuildDayName(CCalendarWnd& wnd, WORD nDay)
{
    const CCalendarMonth& month = wnd.m_month;
    SYSTEMTIME st = month.GetShown();
    st.wDay = nDay;
    st.wDayOfWeek = WeekdayOfDate(st.wYear, st.wMonth, nDay);
    const bool bJapanese = IsJapanese();
    const char* pszSeparator = bJapanese ? " " : ", ";

    CString strName = FormatDay(st);
    auto append = [&](const CString& strPart) {
        if (strPart.IsEmpty())
            return;
        strName += pszSeparator;
        strName += strPart;
    };
    // What the day is follows its mark: a national holiday by its name, and said
    // to be a working day when switched to one; a day off without a name says it
    // is one. A working day's pop-up text (25 December) is no holiday's name.
    CString strHoliday;
    const bool bNational = (month.m_dwNationalHolidays[st.wMonth - 1] >> (nDay - 1)) & 1;
    const bool bNamed = bNational && month.GetHolidayName(strHoliday, nDay);
    if (bNamed && month.IsHoliday(nDay)) {
        append(strHoliday);
    } else if (bNamed) {
        CString strWorking;
        strWorking.Format(LoadLanguageString(IDS_HOLIDAY_AS_WORKING_DAY, IDS_HOLIDAY_AS_WORKING_DAY_ENGLISH),
                          static_cast<const char*>(strHoliday));
        append(strWorking);
    } else if (month.IsHoliday(nDay)) {
        append(LoadLanguageString(IDS_ACCESS_DAY_OFF, IDS_ACCESS_DAY_OFF_ENGLISH));
    }
    if (month.IsToday(nDay))
        append(LoadLanguageString(IDS_ACCESS_TODAY, IDS_ACCESS_TODAY_ENGLISH));
    // Both memos, as the pop-up shows them: the dated one first.
    CString strDated;
    if ((wnd.m_dwScheduleMap & (1u << (nDay - 1))) && wnd.ReadDatedMemo(strDated, nDay))
        append(strDated);
    CString strMemo;
    if ((wnd.m_dwMemoMap & (1u << (nDay - 1))) && wnd.ReadMemo(strMemo, nDay))
        append(strMemo);
    // The almanac notes that are on, as the pop-up's last line shows them.
    CString strNotes;
    if (GetKoyomiNotes(GetCalendarApp()->m_dwKoyomi, st.wYear, st.wMonth, nDay, strNotes))
        append(strNotes);
    return strName;
}

CString CCalendarGrid::GetCaption() const
{
    return m_pWnd->HeadingText();
}

RECT CCalendarGrid::GetCaptionRect() const
{
    return m_pWnd->m_layout.rectTitle;
}

RECT CCalendarGrid::GetTableRect() const
{
    return m_pWnd->m_layout.rectGrid;
}

int CCalendarGrid::GetRowCount() const
{
    return CalendarLayout::WeekCount(m_pWnd->m_month.m_nFirstWeekday, m_pWnd->m_month.m_nDaysInMonth);
}

CString CCalendarGrid::GetColumnName(int nColumn) const
{
    return CString(WeekdayNames(GetCalendarApp()->m_nLanguage)[nColumn]);
}

RECT CCalendarGrid::GetColumnHeaderRect(int nColumn) const
{
    return m_pWnd->m_layout.CellRect(0, nColumn);
}

int CCalendarGrid::GetCellCount() const
{
    return m_pWnd->m_month.m_nDaysInMonth;
}

void CCalendarGrid::GetCellPlace(int nCell, int* pnRow, int* pnColumn) const
{
    const CalendarLayout::DayPlace place = CalendarLayout::PlaceOfDay(m_pWnd->m_month.m_nFirstWeekday, nCell + 1);
    *pnRow = place.nWeek;
    *pnColumn = place.nColumn;
}

RECT CCalendarGrid::GetCellRect(int nCell) const
{
    RECT rc{};
    m_pWnd->GetDayCell(static_cast<WORD>(nCell + 1), &rc);
    return rc;
}

CString CCalendarGrid::GetCellName(int nCell) const
{
    return BuildDayName(*m_pWnd, static_cast<WORD>(nCell + 1));
}

int CCalendarGrid::GetCurrentCell() const
{
    return m_pWnd->GetCursorDay() - 1;
}

CString CCalendarGrid::GetCellDescription(int nCell) const
{
    return m_pWnd->GetDayNote(static_cast<WORD>(nCell + 1));
}

RECT CCalendarGrid::GetPlaceRect(int nRow, int nColumn) const
{
    // Row 0 of the layout holds the weekday names.
    return m_pWnd->m_layout.CellRect(nRow + 1, nColumn);
}
