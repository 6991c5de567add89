// Dated memos: one line of text for one date of one year, beside the yearly memo of
// its month and day. They live under Software\Kivanta\Schedule\<year>\<month>, laid
// out as the yearly memos are (a REG_SZ value "1" to "31" per day and the map
// "MapOfMemo", bit d-1 for day d), and are read and written by the memo store's own
// operations, with its limit, transaction and failure rules.
#pragma once

#include "memo/memostore.h"

// The month key of the dated memos of nMonth (1 to 12) of nYear, for example
// Software\Kivanta\Schedule\2026\12.
CString ScheduleMonthKey(int nYear, int nMonth);

// The "MapOfMemo" of a month's dated memos; 0 when the key or the map cannot be read.
DWORD ReadScheduleMap(int nYear, int nMonth);

// A day's dated memo, as ReadMemoText reads one.
MemoReadResult ReadScheduleText(int nYear, int nMonth, UINT nDay, CString& strText);

// One edit of both memos of a date: the yearly memo of its month and day and the
// dated memo of the date itself. Begin opens both month keys and reads both texts;
// Commit stores both (an empty text deletes that memo) and both maps as one
// transaction, so that a failure stores neither.
class CDayMemoEdit {
public:
    // FALSE when either memo cannot be edited: the date is not one IsCalendarDate
    // takes, a month key cannot be created or opened, or a stored memo cannot be
    // read. GetError() then tells the registry's reason (ERROR_SUCCESS for a date
    // out of range).
    BOOL Begin(int nYear, int nMonth, UINT nDay, CString& strYearly, CString& strDated);
    // ERROR_SUCCESS with both maps as now stored; on any failure nothing is stored,
    // the maps are untouched and the failure is returned. May be called again.
    LONG Commit(const CString& strYearly, const CString& strDated, DWORD* pdwYearlyMap, DWORD* pdwDatedMap);
    LONG GetError() const { return m_lError; }

private:
    CMemoEdit m_yearly;
    CMemoEdit m_dated;
    LONG m_lError = ERROR_SUCCESS;
};
