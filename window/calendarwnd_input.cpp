// The calendar window: commands, keys, the year field, the hit test, the two input
// modes and the context menu.
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "memo/memownd.h"
#include "memo/storefailure.h"
#include "res/resource.h"

BOOL CCalendarWnd::OnCmdMsg(UINT nID, int nCode)
{
    switch (nID) {
    case ID_NEXT_MONTH:
        OnNextMonth();
        return TRUE;
    case ID_PREV_MONTH:
        OnPrevMonth();
        return TRUE;
    case ID_NEXT_YEAR:
        OnNextYear();
        return TRUE;
    case ID_PREV_YEAR:
        OnPrevYear();
        return TRUE;
    case ID_HOLIDAY_MODE:
        OnHolidayMode();
        return TRUE;
    case ID_APP_EXIT:
        OnExit();
        return TRUE;
    case ID_APP_ABOUT:
        // The context menu's About entry arrives here; the application shows it.
        GetCalendarApp()->OnAppAbout();
        return TRUE;
    case ID_PROPERTIES:
        // The main window does not hand commands on; the application runs the sheet.
        GetCalendarApp()->OnProperties();
        return TRUE;
    case ID_HELP_INDEX:
    case ID_DEFAULT_HELP:
    case ID_HELP:
        // No window of the program answers a request for help on itself, so F1
        // ends, as the menu's help item does, at the help contents.
        AfxGetApp()->WinHelp(0, HELP_FINDER);
        return TRUE;
    default:
        return CWnd::OnCmdMsg(nID, nCode);
    }
}

BOOL CCalendarWnd::Navigate(const std::function<BOOL(CCalendarMonth&)>& move)
{
    const SYSTEMTIME before = m_month.GetShown();
    if (!move(m_month))
        return FALSE;
    const SYSTEMTIME& shown = m_month.GetShown();
    LoadMemoMap();
    // A year being typed stays while only today moves.
    if (shown.wYear != before.wYear || shown.wMonth != before.wMonth)
        m_spinYear.SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(shown.wYear, 0)));
    InvalidateRect(&m_layout.rectTitle, TRUE);
    InvalidateRect(&m_layout.rectGrid, FALSE);
    AfxAccessibleContentChanged(this);
    return TRUE;
}

void CCalendarWnd::Navigate(void (CCalendarMonth::*pStep)())
{
    Navigate([pStep](CCalendarMonth& month) {
        (month.*pStep)();
        return TRUE;
    });
}

void CCalendarWnd::OnNextMonth()
{
    Navigate(&CCalendarMonth::NextMonth);
}

void CCalendarWnd::OnPrevMonth()
{
    Navigate(&CCalendarMonth::PrevMonth);
}

void CCalendarWnd::OnNextYear()
{
    Navigate(&CCalendarMonth::NextYear);
}

void CCalendarWnd::OnPrevYear()
{
    Navigate(&CCalendarMonth::PrevYear);
}

void CCalendarWnd::OnHolidayMode()
{
    m_btnHolidayMode.m_nState = m_btnHolidayMode.m_nState == 1 ? 0 : 1;
    m_btnHolidayMode.Invalidate(TRUE);
}

void CCalendarWnd::OnExit()
{
    SendMessage(WM_CLOSE, 0, 0);
}

WORD CCalendarWnd::HitTestDay(POINT point, RECT* pCell) const
{
    return static_cast<WORD>(m_layout.DayAt(point, m_month.m_nFirstWeekday, m_month.m_nDaysInMonth, pCell));
}

void CCalendarWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_btnHolidayMode.m_nState == 1) {
        // Normal mode: the default processing asks for the context menu.
        CWnd::OnRButtonUp(nFlags, point);
        return;
    }
    RECT rectCell;
    const WORD day = HitTestDay(point, &rectCell);
    // A switch asked for on what the defaults showed is not made once the stored
    // marks could be read and shown instead.
    if (day != 0 && GetCalendarApp()->ShowStoredDataIfReadable())
        return;
    if (day != 0) {
        // The mark changes only when the store took the change. The month then
        // shows what is stored, so days another copy switched meanwhile change too.
        const DWORD dwShown = m_month.m_dwHolidays;
        const LONG lError = m_month.ToggleHoliday(day);
        if (lError == ERROR_SUCCESS && ((dwShown ^ m_month.m_dwHolidays) & ~(DWORD(1) << (day - 1))) != 0)
            InvalidateRect(&m_layout.rectGrid, FALSE);
        else if (lError == ERROR_SUCCESS)
            InvalidateRect(&rectCell, FALSE);
        else
            ReportStoreFailure(IDS_HOLIDAY_NOT_SAVED, lError, MB_OK);
    }
}

void CCalendarWnd::OnContextMenu(CWnd*, CPoint point)
{
    if (m_btnHolidayMode.m_nState != 1)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_POPUP_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    if (point.x == -1 || point.y == -1) {
        // Asked for from the keyboard: the menu opens at the window's corner.
        RECT rectWindow;
        GetWindowRect(&rectWindow);
        point = CPoint(rectWindow.left, rectWindow.top);
    }
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

BOOL CCalendarWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(static_cast<DWORD>(wParam)) == IDC_YEAR_EDIT && HIWORD(static_cast<DWORD>(wParam)) == EN_KILLFOCUS) {
        const DWORD dwPos = static_cast<DWORD>(m_spinYear.SendMessage(UDM_GETPOS, 0, 0));
        // A field that holds no year within the range leaves the shown month as it
        // is, and the field says so by showing that month's year again.
        const WORD wShown = m_month.GetShown().wYear;
        const WORD wYear = LOWORD(dwPos);
        if (HIWORD(dwPos) != 0 || !Navigate([wYear](CCalendarMonth& month) { return month.SetYear(wYear); })) {
            m_spinYear.SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(wShown, 0)));
            return FALSE;
        }
        // The field shows the year as a number again, also when it was the shown one.
        m_spinYear.SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(wYear, 0)));
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CCalendarWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (wParam == IDC_YEAR_SPIN && pHeader && pHeader->code == UDN_DELTAPOS) {
        const auto* pUpDown = reinterpret_cast<const NM_UPDOWN*>(lParam);
        const WORD wYear = static_cast<WORD>(pUpDown->iPos + pUpDown->iDelta);
        return Navigate([wYear](CCalendarMonth& month) { return month.SetYear(wYear); }) ? FALSE : TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CCalendarWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (m_pMemoWnd && m_pMemoWnd->IsMemoShown())
            m_pMemoWnd->HideMemo();
        if (PreTranslateDayCursor(pMsg))
            return TRUE;
        return TranslateAccelerator(this, m_hAccel, pMsg);
    }
    return CWnd::PreTranslateMessage(pMsg);
}
