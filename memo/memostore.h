// The memo store: one line of text per day, kept per month of the year (never per
// year) under Software\Kivanta\Memo\1996\<month>, with the map "MapOfMemo" of the
// days that have one.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/registry.h"
#include "platform/core/windef.h"

#include <vector>

// A memo is at most 64 bytes of ANSI text (AfxAnsiLength), as the editor counts.
inline constexpr int MEMO_MAX_BYTES = 64;

// The month key of a month (1 to 12). The segment "1996" is fixed: memos recur
// every year.
CString MemoMonthKey(int nMonth);

// Reads a month key's "MapOfMemo"; 0 when it cannot be read as a 4-byte value.
DWORD ReadMemoMap(HKEY hKey);

// Reads "MapOfMemo" for a change of one of its bits: only a map that is absent or
// not 4 bytes long counts as 0 (*pdwMap); any other failure (the hive busy or
// damaged) is returned, since writing a guess back would wipe the other days'
// marks.
LONG ReadMemoMapForEdit(HKEY hKey, DWORD* pdwMap);

enum class MemoReadResult { Read, Absent, Failed };

// Reads a day's value as text, whatever its stored type: the bytes up to the first
// zero. A missing value and one of size 0 are Absent; any other failure (the
// hive busy or damaged, no memory) is Failed, and strText is then untouched;
// *plError, when given, then receives the registry's reason.
MemoReadResult ReadMemoText(HKEY hKey, UINT nDay, CString& strText, LONG* plError = nullptr);

struct CMemoDayText {
    UINT nDay = 0;       // 1 to 31
    CString strText;     // empty: the day has no memo
};

// Inside an open hive transaction (CHiveTransaction): creates or opens the month
// key strKey (a yearly or a dated one), stores each day's text (an empty text
// deletes the day's value; one that does not exist is no error) and rewrites the
// key's "MapOfMemo" from the hive's own map with exactly those days' bits changed.
// ERROR_SUCCESS with *pdwMap the map now stored, or the first failure, after which
// the caller's transaction must be rolled back.
LONG StoreMonthMemos(const CString& strKey, const std::vector<CMemoDayText>& days, DWORD* pdwMap);

// One edit of a day's memo. Begin opens (or creates) the month key and reads the
// day's text; the key stays open until the edit ends. Commit stores the new text
// (an empty text deletes the day's value) and rewrites the map with the day's bit
// changed, both as one transaction; an edit that ends without Commit (the editor
// cancelled) changes nothing beyond the month key's creation.
class CMemoEdit {
public:
    CMemoEdit() = default;
    CMemoEdit(const CMemoEdit&) = delete;
    CMemoEdit& operator=(const CMemoEdit&) = delete;

    // FALSE when the edit cannot take place: the day is out of range, the month
    // key cannot be created or opened, or the day's memo exists but cannot be read
    // (offering an empty text then would let OK delete a memo the user never
    // saw). GetError() then tells the registry's reason (ERROR_SUCCESS for a day
    // out of range).
    BOOL Begin(int nMonth, UINT nDay, CString& strText);
    // Begin on any month key laid out as the memo store's (the dated memos).
    BOOL BeginKey(const CString& strKey, UINT nDay, CString& strText);
    // Stores the text and the map together. ERROR_SUCCESS with *pdwMap the map now
    // stored, which the window keeps; on any failure nothing is stored, *pdwMap is
    // untouched and the failure returned. May be called again after a failure.
    LONG Commit(const CString& strText, DWORD* pdwMap);
    // Commit's writes inside a transaction the caller holds, so that the edits of
    // several keys are stored together (StoreMonthMemos).
    LONG Store(const CString& strText, DWORD* pdwMap);
    LONG GetError() const { return m_lError; }

private:
    CRegKeyHandle m_key;
    CString m_strKey;
    UINT m_nDay = 0;
    LONG m_lError = ERROR_SUCCESS;
};
