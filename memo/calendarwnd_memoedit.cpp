// The memo editor of the calendar window: a double-click on a day in
// holiday-setting mode edits that day's memo.
#include "memo/memodlg.h"
#include "memo/memostore.h"
#include "window/calendarwnd.h"

void CCalendarWnd::OnLButtonDblClk(UINT, CPoint point)
{
    // In normal mode memos are only read, through the pop-up.
    if (m_btnHolidayMode.m_nState == 1)
        return;
    RECT rectCell;
    const WORD nDay = HitTestDay(point, &rectCell);
    if (nDay == 0)
        return;

    // The edit keeps the month key open while the dialog runs and closes it when it
    // goes out of scope, whatever the dialog returned.
    const int nMonth = m_month.m_stShown.wMonth;
    CMemoEdit edit;
    CString strMemo;
    if (!edit.Begin(nMonth, nDay, strMemo))
        return;

    CMemoDlg dlg;
    dlg.m_strDate.Format("%d/%d", nMonth, static_cast<int>(nDay));
    dlg.m_strMemo = strMemo;
    // The window may be destroyed while the dialog runs (the session ends).
    const auto alive = m_alive;
    if (dlg.DoModal() != IDOK || !*alive)
        return;
    m_dwMemoMap = edit.Commit(dlg.m_strMemo);
    InvalidateRect(&rectCell, FALSE);
}
