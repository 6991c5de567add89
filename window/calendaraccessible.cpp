// The calendar window's owner-drawn content for assistive technologies: the names
// of the heading, the weekdays and the days, and where each is drawn.
#include "window/calendaraccessible.h"

#include "app/calendarapp.h"
#include "calendar/civildate.h"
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

CString LoadText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

bool IsJapanese()
{
    return GetCalendarApp()->m_nLanguage == LANGUAGE_JAPANESE;
}

CString FormatDay(const SYSTEMTIME& st)
{
    const bool bJapanese = IsJapanese();
    const LCID locale = bJapanese ? LOCALE_SYSTEM_DEFAULT : LOCALE_ENGLISH_US;
    const char* pszPicture = bJapanese ? DAY_PICTURE_JAPANESE : DAY_PICTURE_ENGLISH;
    const int nSize = GetDateFormatA(locale, 0, &st, pszPicture, nullptr, 0);
    if (nSize <= 0)
        return CString();
    std::vector<char> text(static_cast<size_t>(nSize));
    if (GetDateFormatA(locale, 0, &st, pszPicture, text.data(), nSize) <= 0)
        return CString();
    return CString(text.data());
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
    // The day's name is what the pop-up shows for it; a day off without a name
    // still says that it is one.
    CString strHoliday;
    if (month.GetHolidayName(strHoliday, nDay))
        append(strHoliday);
    else if (month.IsHoliday(nDay))
        append(LoadText(bJapanese ? IDS_ACCESS_DAY_OFF : IDS_ACCESS_DAY_OFF_ENGLISH));
    if (month.IsToday(nDay))
        append(LoadText(bJapanese ? IDS_ACCESS_TODAY : IDS_ACCESS_TODAY_ENGLISH));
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
