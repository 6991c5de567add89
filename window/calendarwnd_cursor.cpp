// The calendar window's day cursor: Ctrl+arrows move it by a day or a week,
// Ctrl+Home brings it to today, and on its day Space and Enter do what the right
// button and the double-click do in holiday-setting mode. It is drawn, as a dotted
// focus rectangle, only while the grid has the focus and the keyboard was used since
// the last click, so a mouse user sees nothing new.
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "memo/memownd.h"
#include "res/resource.h"

#include <QWidget>

#include <algorithm>

namespace {

// The pop-up delay of the pointer, MemoTime tenths of a second, for the cursor.
UINT CursorMemoPeriod()
{
    const long long period = static_cast<long long>(GetCalendarApp()->m_nMemoTime) * 100;
    return static_cast<UINT>(std::clamp<long long>(period, 0, 0x7FFFFFFF));
}

POINT CentreOf(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace

void CCalendarWnd::SetUpAccessibility()
{
    // The grid, that is the window itself, is a stop of Tab.
    GetWidget()->setFocusPolicy(Qt::StrongFocus);
    AfxSetAccessibleGrid(this, &m_accessibleGrid);
    CString strName;
    strName.LoadString(IDS_ACCESS_PREV_MONTH);
    AfxSetAccessibleName(&m_btnPrevMonth, strName);
    strName.LoadString(IDS_ACCESS_NEXT_MONTH);
    AfxSetAccessibleName(&m_btnNextMonth, strName);
    strName.LoadString(IDS_ACCESS_HOLIDAY_MODE);
    AfxSetAccessibleName(&m_btnHolidayMode, strName);
    AfxSetAccessibleToggle(&m_btnHolidayMode, [this] { return m_btnHolidayMode.m_nState == 0; });
    strName.LoadString(IDS_ACCESS_YEAR);
    AfxSetAccessibleName(&m_editYear, strName);
    AfxSetAccessibleName(&m_spinYear, strName);
}

WORD CCalendarWnd::GetCursorDay() const
{
    const SYSTEMTIME& shown = m_month.GetShown();
    if (m_nCursorDay != 0 && m_nCursorYear == shown.wYear && m_nCursorMonth == shown.wMonth)
        return std::min<WORD>(m_nCursorDay, m_month.m_nDaysInMonth);
    const SYSTEMTIME& today = m_month.m_stToday;
    if (today.wYear == shown.wYear && today.wMonth == shown.wMonth)
        return today.wDay;
    return 1;
}

void CCalendarWnd::SetDayCursor(WORD nDay)
{
    m_nCursorDay = nDay;
    m_nCursorYear = m_month.GetShown().wYear;
    m_nCursorMonth = m_month.GetShown().wMonth;
}

BOOL CCalendarWnd::GetDayCell(WORD nDay, RECT* pCell) const
{
    if (nDay < 1 || nDay > m_month.m_nDaysInMonth)
        return FALSE;
    *pCell = m_layout.DayCell(m_month.m_nFirstWeekday, nDay);
    return TRUE;
}

BOOL CCalendarWnd::IsDayCursorShown() const
{
    return m_bKeyboardCue && GetFocus() == this;
}

void CCalendarWnd::InvalidateDayCursor()
{
    RECT rc;
    if (GetDayCell(GetCursorDay(), &rc))
        InvalidateRect(&rc, FALSE);
}

void CCalendarWnd::MoveDayCursor(int nDays)
{
    InvalidateDayCursor();
    const SYSTEMTIME before = m_month.GetShown();
    const auto moved = [&] {
        const SYSTEMTIME& shown = m_month.GetShown();
        return shown.wMonth != before.wMonth || shown.wYear != before.wYear;
    };
    int nTarget = GetCursorDay() + nDays;
    if (nTarget < 1) {
        OnPrevMonth();
        nTarget = moved() ? nTarget + m_month.m_nDaysInMonth : 1;
    } else if (nTarget > m_month.m_nDaysInMonth) {
        const int nDaysBefore = m_month.m_nDaysInMonth;
        OnNextMonth();
        nTarget = moved() ? nTarget - nDaysBefore : nDaysBefore;
    }
    SetDayCursor(static_cast<WORD>(nTarget));
    m_bKeyboardCue = TRUE;
    if (GetFocus() != this)
        SetFocus();
    InvalidateDayCursor();
    AnnounceDayCursor();
}

void CCalendarWnd::MoveDayCursorToToday()
{
    InvalidateDayCursor();
    Navigate(&CCalendarMonth::ShowToday);
    SetDayCursor(m_month.m_stToday.wDay);
    m_bKeyboardCue = TRUE;
    if (GetFocus() != this)
        SetFocus();
    InvalidateDayCursor();
    AnnounceDayCursor();
}

BOOL CCalendarWnd::PreTranslateDayCursor(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    if (!m_bKeyboardCue) {
        m_bKeyboardCue = TRUE;
        if (GetFocus() == this)
            InvalidateDayCursor();
    }
    if (pMsg->message != WM_KEYDOWN || (pMsg->fKeyState & (FCONTROL | FALT | FSHIFT)) != FCONTROL)
        return FALSE;
    switch (pMsg->wParam) {
    case VK_LEFT:
        MoveDayCursor(-1);
        return TRUE;
    case VK_RIGHT:
        MoveDayCursor(+1);
        return TRUE;
    case VK_UP:
        MoveDayCursor(-7);
        return TRUE;
    case VK_DOWN:
        MoveDayCursor(+7);
        return TRUE;
    case VK_HOME:
        MoveDayCursorToToday();
        return TRUE;
    default:
        return FALSE;
    }
}

void CCalendarWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // In holiday-setting mode the keys do on the cursor's day what the mouse does on
    // the day under it, through the same handlers.
    if (m_btnHolidayMode.m_nState == 0 && (nChar == VK_SPACE || nChar == VK_RETURN)) {
        RECT rc;
        if (GetDayCell(GetCursorDay(), &rc)) {
            const POINT pt = CentreOf(rc);
            if (nChar == VK_SPACE)
                OnRButtonUp(0, CPoint(pt));
            else
                OnLButtonDblClk(0, CPoint(pt));
        }
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCalendarWnd::AnnounceDayCursor()
{
    // As for a resting pointer, the cursor's day shows its pop-up after the delay.
    KillTimer(IDT_DAY_CURSOR);
    if (IsDayCursorShown() && m_btnHolidayMode.m_nState == 1)
        SetTimer(IDT_DAY_CURSOR, CursorMemoPeriod(), nullptr);
    AfxAccessibleCursorMoved(this);
}

void CCalendarWnd::OnSetFocus(CWnd* pOldWnd)
{
    InvalidateDayCursor();
    AnnounceDayCursor();
    CWnd::OnSetFocus(pOldWnd);
}

void CCalendarWnd::OnKillFocus(CWnd* pNewWnd)
{
    InvalidateDayCursor();
    KillTimer(IDT_DAY_CURSOR);
    CWnd::OnKillFocus(pNewWnd);
}

void CCalendarWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bKeyboardCue = FALSE;
    InvalidateDayCursor();
    CWnd::OnLButtonDown(nFlags, point);
}

void CCalendarWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    m_bKeyboardCue = FALSE;
    InvalidateDayCursor();
    CWnd::OnRButtonDown(nFlags, point);
}

void CCalendarWnd::OnDayCursorTimer()
{
    KillTimer(IDT_DAY_CURSOR);
    if (m_btnHolidayMode.m_nState != 1 || !IsDayCursorShown() || !m_pMemoWnd || m_pMemoWnd->IsMemoShown())
        return;
    const WORD nDay = GetCursorDay();
    RECT rc;
    if (!GetDayCell(nDay, &rc))
        return;
    // What the pointer would show: the memo, else the day's name.
    CString strText;
    if (!ReadMemo(strText, nDay) && !m_month.GetHolidayName(strText, nDay))
        return;
    m_pMemoWnd->ShowMemo(strText, rc);
}

void CCalendarWnd::DrawDayCursor(CDC* pDC)
{
    RECT rc;
    if (!IsDayCursorShown() || !GetDayCell(GetCursorDay(), &rc))
        return;
    // A dotted rectangle one pixel inside the cell, every other pixel set, in the
    // colour of ordinary days so that it shows on the grid's background.
    const COLORREF cr = GetCalendarApp()->m_crOrdinaryColor;
    const int l = rc.left + 1, t = rc.top + 1, r = rc.right - 2, b = rc.bottom - 2;
    for (int x = l; x <= r; x += 2) {
        pDC->FillSolidRect(x, t, 1, 1, cr);
        pDC->FillSolidRect(x, b, 1, 1, cr);
    }
    for (int y = t; y <= b; y += 2) {
        pDC->FillSolidRect(l, y, 1, 1, cr);
        pDC->FillSolidRect(r, y, 1, 1, cr);
    }
}
