// The memo editor of the calendar window: a double-click on a day in
// holiday-setting mode edits that day's memo.
#include "app/calendarapp.h"
#include "memo/memodlg.h"
#include "memo/memostore.h"
#include "memo/storefailure.h"
#include "platform/ui/msgbox.h"
#include "res/resource.h"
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
    // While what is stored could not be read, it is read and shown first if it can
    // be now; the editor then starts from the stored memo.
    GetCalendarApp()->ShowStoredDataIfReadable();
    const int nMonth = m_month.GetShown().wMonth;
    CMemoEdit edit;
    CString strMemo;
    if (!edit.Begin(nMonth, nDay, strMemo)) {
        if (edit.GetError() != ERROR_SUCCESS)
            ReportStoreFailure(IDS_MEMO_NOT_OPENED, edit.GetError(), MB_OK);
        return;
    }

    // The window may be destroyed while the dialog or a message runs (the session
    // ends).
    const auto alive = m_alive;
    for (;;) {
        CMemoDlg dlg;
        dlg.m_strDate.Format("%d/%d", nMonth, static_cast<int>(nDay));
        dlg.m_strMemo = strMemo;
        if (dlg.DoModal() != IDOK || !*alive)
            return;
        // What was typed stays here until it is stored or the user lets it go.
        strMemo = dlg.m_strMemo;
        DWORD dwMap = 0;
        const LONG lError = edit.Commit(strMemo, &dwMap);
        if (lError == ERROR_SUCCESS) {
            m_dwMemoMap = dwMap;
            InvalidateRect(&rectCell, FALSE);
            return;
        }
        // Nothing was stored, so the grid keeps its marks and the pop-up the old memo.
        if (ReportStoreFailure(IDS_MEMO_NOT_SAVED, lError, MB_RETRYCANCEL) != IDRETRY || !*alive)
            return;
    }
}
