// The dated memos, on the memo store's operations.
#include "memo/schedulestore.h"

#include "calendar/calendarmonth.h"
#include "calendar/civildate.h"
#include "platform/core/hive.h"

namespace {

constexpr const char* SCHEDULE_ROOT_KEY = "Software\\Kivanta\\Schedule";

}  // namespace

// The numbers are written without padding, so March 2026 ends in \2026\3. Both readers and Begin
// build their path here, which keeps them on the same key.
CString ScheduleMonthKey(int nYear, int nMonth)
{
    CString strKey;
    strKey.Format("%s\\%d\\%d", SCHEDULE_ROOT_KEY, nYear, nMonth);
    return strKey;
}

DWORD ReadScheduleMap(int nYear, int nMonth)
{
    // Opened for reading only, so asking about a month without memos creates no key.
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ScheduleMonthKey(nYear, nMonth), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    return ReadMemoMap(key);
}

MemoReadResult ReadScheduleText(int nYear, int nMonth, UINT nDay, CString& strText)
{
    CRegKeyHandle key;
    const LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, ScheduleMonthKey(nYear, nMonth), 0, KEY_READ, &key);
    // Only a missing key counts as no memo; another error is reported as Failed, so that an
    // unreadable memo does not pass for an empty one.
    if (rc == ERROR_FILE_NOT_FOUND)
        return MemoReadResult::Absent;
    if (rc != ERROR_SUCCESS)
        return MemoReadResult::Failed;
    return ReadMemoText(key, nDay, strText);
}

BOOL CDayMemoEdit::Begin(int nYear, int nMonth, UINT nDay, CString& strYearly, CString& strDated)
{
    m_lError = ERROR_SUCCESS;
    // Only the low word is taken as the day: 0x0001000C is day 12.
    const int nDate = static_cast<int>(nDay & 0xFFFF);
    if (!IsCalendarDate(nYear, nMonth, nDate))
        return FALSE;
    // Both texts are read into locals first, so the caller's strings stay as they were when either
    // memo fails.
    CString strYearlyRead;
    CString strDatedRead;
    if (!m_yearly.Begin(nMonth, static_cast<UINT>(nDate), strYearlyRead)) {
        m_lError = m_yearly.GetError();
        return FALSE;
    }
    if (!m_dated.BeginKey(ScheduleMonthKey(nYear, nMonth), static_cast<UINT>(nDate), strDatedRead)) {
        m_lError = m_dated.GetError();
        return FALSE;
    }
    strYearly = strYearlyRead;
    strDated = strDatedRead;
    return TRUE;
}

LONG CDayMemoEdit::Commit(const CString& strYearly, const CString& strDated, DWORD* pdwYearlyMap,
                          DWORD* pdwDatedMap)
{
    // Opened before either Store so that both fall under it. Each step runs only while rc is
    // ERROR_SUCCESS, so the first failure is the one returned.
    CHiveTransaction transaction;
    LONG rc = transaction.Status();
    DWORD dwYearly = 0;
    DWORD dwDated = 0;
    if (rc == ERROR_SUCCESS)
        rc = m_yearly.Store(strYearly, &dwYearly);
    if (rc == ERROR_SUCCESS)
        rc = m_dated.Store(strDated, &dwDated);
    if (rc == ERROR_SUCCESS)
        rc = transaction.Commit();
    // The maps are handed out only after the commit, since a yearly Store that succeeded is still
    // void if the dated one or the commit fails.
    if (rc == ERROR_SUCCESS) {
        *pdwYearlyMap = dwYearly;
        *pdwDatedMap = dwDated;
    }
    return rc;
}
