// The calendar window's memo store operations: the shown month's maps and the
// memos of one of its days, yearly and dated.
#include "memo/memostore.h"
#include "memo/schedulestore.h"
#include "window/calendarwnd.h"

void CCalendarWnd::LoadMemoMap()
{
    m_dwScheduleMap = ReadScheduleMap(m_month.GetShown().wYear, m_month.GetShown().wMonth);
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, MemoMonthKey(m_month.GetShown().wMonth), 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS) {
        m_dwMemoMap = 0;
        return;
    }
    m_dwMemoMap = ReadMemoMap(key);
}

BOOL CCalendarWnd::ReadMemo(CString& strText, UINT nDay)
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, MemoMonthKey(m_month.GetShown().wMonth), 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS)
        return FALSE;
    CString strRead;
    if (ReadMemoText(key, nDay, strRead) != MemoReadResult::Read)
        return FALSE;
    strText = strRead;
    return TRUE;
}

BOOL CCalendarWnd::ReadDatedMemo(CString& strText, UINT nDay)
{
    CString strRead;
    if (ReadScheduleText(m_month.GetShown().wYear, m_month.GetShown().wMonth, nDay, strRead) != MemoReadResult::Read)
        return FALSE;
    strText = strRead;
    return TRUE;
}

BOOL CCalendarWnd::ReadDayMemos(CString& strText, UINT nDay)
{
    CString strDated;
    CString strYearly;
    const BOOL bDated = ReadDatedMemo(strDated, nDay);
    const BOOL bYearly = ReadMemo(strYearly, nDay);
    if (!bDated && !bYearly)
        return FALSE;
    // A stored empty memo gives no line of its own beside the other.
    CString strLines = strDated;
    if (!strYearly.IsEmpty())
        strLines = strLines.IsEmpty() ? strYearly : strLines + "\n" + strYearly;
    strText = strLines;
    return TRUE;
}
