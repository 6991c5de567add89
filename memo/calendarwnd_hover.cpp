// The calendar window's hover timer: it opens and closes the memo pop-up, and it
// also notices a change of date (which the midnight timer brings without it).
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "calendar/koyomi.h"
#include "memo/memownd.h"
#include "platform/ui/msgbox.h"

#include <algorithm>

namespace {

// The hover period: MemoTime is in tenths of a second. Computed wide, so that a
// stored value out of the General page's range (negative, or more than the
// 32 bits of milliseconds hold) neither overflows nor wraps; SetTimer then holds
// it to the timer's own limits.
UINT MemoPeriod()
{
    const long long period = static_cast<long long>(GetCalendarApp()->m_nMemoTime) * 100;
    return static_cast<UINT>(std::clamp<long long>(period, 0, 0x7FFFFFFF));
}

void HideIfShown(CMemoWnd* pMemoWnd)
{
    if (pMemoWnd && pMemoWnd->IsMemoShown())
        pMemoWnd->HideMemo();
}

}  // namespace

void CCalendarWnd::OnMouseMove(UINT, CPoint point)
{
    // While the timer runs, its ticks follow the cursor; moves add nothing.
    if (m_nMemoTimer != 0)
        return;
    m_nMemoTimer = static_cast<UINT>(SetTimer(IDT_MEMO, MemoPeriod(), nullptr));
    if (m_nMemoTimer == 0) {
        // The next move tries again.
        AfxMessageBox("Out of the timer, sorry.\n", MB_OK, 0);
        return;
    }
    POINT pt = point;
    ClientToScreen(&pt);
    m_ptLastCursor = pt;
}

void CCalendarWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_DAY_CURSOR) {
        OnDayCursorTimer();
        return;
    }
    if (nIDEvent == IDT_MIDNIGHT) {
        FollowToday();
        return;
    }
    POINT pt;
    if (!GetCursorPos(&pt))
        return;
    RECT rectClient;
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    if (!PtInRect(&rectClient, pt)) {
        // The pointer left: stop watching until it comes back.
        HideIfShown(m_pMemoWnd);
        KillTimer(m_nMemoTimer);
        m_nMemoTimer = 0;
        return;
    }
    if (pt.x != m_ptLastCursor.x || pt.y != m_ptLastCursor.y) {
        m_ptLastCursor = pt;
        HideIfShown(m_pMemoWnd);
        // A moving pointer checks the date too, as it always has.
        if (Navigate([](CCalendarMonth& month) { return month.CheckToday(); }))
            UpdateTitle();
        return;
    }

    // The pointer rests.
    if (m_btnHolidayMode.m_nState == 0 || !m_pMemoWnd || m_pMemoWnd->IsMemoShown())
        return;
    POINT ptClient = pt;
    ScreenToClient(&ptClient);
    RECT rectCell;
    const WORD nDay = HitTestDay(ptClient, &rectCell);
    if (nDay == 0)
        return;
    // A memo wins over the day's holiday name. The almanac notes that are on follow
    // on a line of their own, on every day; an empty memo gives no line above them.
    CString strText;
    const BOOL bFirstLine = ReadMemo(strText, nDay) || m_month.GetHolidayName(strText, nDay);
    CString strNotes;
    if (GetKoyomiNotes(GetCalendarApp()->m_dwKoyomi, m_month.GetShown().wYear, m_month.GetShown().wMonth, nDay,
                       strNotes))
        strText = bFirstLine && !strText.IsEmpty() ? strText + "\n" + strNotes : strNotes;
    else if (!bFirstLine)
        return;
    m_pMemoWnd->ShowMemo(strText, rectCell);
}

void CCalendarWnd::OnDestroy()
{
    CWnd::OnDestroy();
    if (m_nMemoTimer != 0) {
        KillTimer(m_nMemoTimer);
        m_nMemoTimer = 0;
    }
}

void CCalendarWnd::RestartMemoTimer()
{
    if (m_nMemoTimer != 0)
        KillTimer(m_nMemoTimer);
    // Wherever the pointer is: the first tick stops the timer again when it is
    // outside the window.
    m_nMemoTimer = static_cast<UINT>(SetTimer(IDT_MEMO, MemoPeriod(), nullptr));
    if (m_nMemoTimer == 0)
        AfxMessageBox("Sorry, out of timer.\n", MB_OK, 0);
}
