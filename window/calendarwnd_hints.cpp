// The calendar window's hints, for a new user and for assistive technologies: the
// buttons' tool tips say what each does and its key (the padlock, what its mode is
// for), the year field's arrows are named, in the calendar's language; and the
// note told on a day whose mode or mark just changed.
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "res/resource.h"

CString LoadLanguageString(UINT nIDJapanese, UINT nIDEnglish)
{
    CString strText;
    strText.LoadString(GetCalendarApp()->m_nLanguage == LANGUAGE_JAPANESE ? nIDJapanese : nIDEnglish);
    return strText;
}

void CCalendarWnd::UpdateControlHints()
{
    const struct {
        CWnd* pWnd;
        UINT nIDJapanese, nIDEnglish;
    } tips[] = {
        {&m_btnPrevMonth, IDS_TIP_PREV_MONTH, IDS_TIP_PREV_MONTH_ENGLISH},
        {&m_btnNextMonth, IDS_TIP_NEXT_MONTH, IDS_TIP_NEXT_MONTH_ENGLISH},
        {&m_btnHolidayMode, IDS_TIP_HOLIDAY_MODE, IDS_TIP_HOLIDAY_MODE_ENGLISH},
    };
    for (const auto& tip : tips)
        AfxSetToolTip(tip.pWnd, LoadLanguageString(tip.nIDJapanese, tip.nIDEnglish));
    DescribeMonthArrows();
    AfxSetAccessibleSpinNames(&m_spinYear, LoadLanguageString(IDS_NEXT_YEAR_ARROW, IDS_NEXT_YEAR_ARROW_ENGLISH),
                              LoadLanguageString(IDS_PREV_YEAR_ARROW, IDS_PREV_YEAR_ARROW_ENGLISH));
}

void CCalendarWnd::DescribeMonthArrows()
{
    const CString strHeading = HeadingText();
    AfxSetAccessibleDescription(&m_btnPrevMonth, strHeading);
    AfxSetAccessibleDescription(&m_btnNextMonth, strHeading);
}

CString CCalendarWnd::GetDayNote(WORD nDay) const
{
    const SYSTEMTIME& shown = m_month.GetShown();
    if (nDay == 0 || nDay != m_nNoteDay || shown.wYear != m_nNoteYear || shown.wMonth != m_nNoteMonth)
        return CString();
    return m_strDayNote;
}

void CCalendarWnd::SetDayNote(WORD nDay, UINT nIDJapanese, UINT nIDEnglish)
{
    m_nNoteYear = m_month.GetShown().wYear;
    m_nNoteMonth = m_month.GetShown().wMonth;
    m_nNoteDay = nDay;
    m_strDayNote = LoadLanguageString(nIDJapanese, nIDEnglish);
    // Told now: the grid may not be drawn again for it.
    AfxAccessibleContentChanged(this);
}
