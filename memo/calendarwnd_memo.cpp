// The calendar window's memo store operations: the shown month's map and the
// memo of one of its days.
#include "memo/memostore.h"
#include "window/calendarwnd.h"

void CCalendarWnd::LoadMemoMap()
{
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
