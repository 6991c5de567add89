// The calendar window's hints, for a new user and for assistive technologies: the
// buttons' tool tips say what each does and its key (the padlock, what its mode is
// for), and the year field's arrows are named, in the calendar's language.
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "res/resource.h"

CString LoadLanguageString(UINT nIDJapanese)
{
    CString strText;
    const bool bJapanese = GetCalendarApp()->m_nLanguage == LANGUAGE_JAPANESE;
    strText.LoadString(bJapanese ? nIDJapanese : nIDJapanese + 1);
    return strText;
}

void CCalendarWnd::UpdateControlHints()
{
    const struct {
        CWnd* pWnd;
        UINT nID;
    } tips[] = {
        {&m_btnPrevMonth, IDS_TIP_PREV_MONTH},
        {&m_btnNextMonth, IDS_TIP_NEXT_MONTH},
        {&m_btnHolidayMode, IDS_TIP_HOLIDAY_MODE},
    };
    for (const auto& tip : tips)
        AfxSetToolTip(tip.pWnd, LoadLanguageString(tip.nID));
    AfxSetAccessibleSpinNames(&m_spinYear, LoadLanguageString(IDS_NEXT_YEAR_ARROW),
                              LoadLanguageString(IDS_PREV_YEAR_ARROW));
}
