// The memo store.
#include "memo/memostore.h"

#include "calendar/calendarsettings.h"
#include "platform/core/hive.h"

#include <limits>
#include <new>
#include <vector>

namespace {

constexpr const char* MEMO_ROOT_KEY = "Software\\Kivanta\\Memo\\1996";
constexpr const char* MEMO_MAP_VALUE = "MapOfMemo";

}  // namespace

MemoReadResult ReadMemoText(HKEY hKey, UINT nDay, CString& strText, LONG* plError)
{
    LONG lUnused = ERROR_SUCCESS;
    LONG& lError = plError ? *plError : lUnused;
    CString strName;
    strName.Format("%d", static_cast<int>(nDay & 0xFFFF));
    DWORD cbData = 0;
    const LONG rc = RegQueryValueExA(hKey, strName, nullptr, nullptr, nullptr, &cbData);
    if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && cbData == 0))
        return MemoReadResult::Absent;
    if (rc != ERROR_SUCCESS) {
        lError = rc;
        return MemoReadResult::Failed;
    }
    std::vector<char> buffer;
    try {
        buffer.resize(static_cast<size_t>(cbData) + 1, '\0');
    } catch (const std::bad_alloc&) {
        lError = ERROR_OUTOFMEMORY;
        return MemoReadResult::Failed;
    }
    const LONG rcRead =
        RegQueryValueExA(hKey, strName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()), &cbData);
    if (rcRead != ERROR_SUCCESS) {
        lError = rcRead;
        return MemoReadResult::Failed;
    }
    strText = buffer.data();
    return MemoReadResult::Read;
}

CString MemoMonthKey(int nMonth)
{
    CString strKey;
    strKey.Format("%s\\%d", MEMO_ROOT_KEY, nMonth);
    return strKey;
}

DWORD ReadMemoMap(HKEY hKey)
{
    DWORD dwMap = 0;
    return RegReadDword(hKey, MEMO_MAP_VALUE, &dwMap) == ERROR_SUCCESS ? dwMap : 0;
}

LONG ReadMemoMapForEdit(HKEY hKey, DWORD* pdwMap)
{
    DWORD dwMap = 0;
    const LONG rc = RegReadDword(hKey, MEMO_MAP_VALUE, &dwMap);
    if (rc == ERROR_FILE_NOT_FOUND) {
        *pdwMap = 0;
        return ERROR_SUCCESS;
    }
    if (rc == ERROR_SUCCESS)
        *pdwMap = dwMap;
    return rc;
}

BOOL CMemoEdit::Begin(int nMonth, UINT nDay, CString& strText)
{
    m_lError = ERROR_SUCCESS;
    m_nDay = nDay & 0xFFFF;
    if (m_nDay < 1 || m_nDay > 31)
        return FALSE;
    m_strKey = MemoMonthKey(nMonth);
    m_lError = RegCreateKeyExA(HKEY_CURRENT_USER, m_strKey, 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS),
                               REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    if (m_lError != ERROR_SUCCESS)
        return FALSE;
    CString strStored;
    switch (ReadMemoText(m_key, m_nDay, strStored, &m_lError)) {
    case MemoReadResult::Read:
        strText = strStored;
        return TRUE;
    case MemoReadResult::Absent:
        strText.Empty();
        return TRUE;
    case MemoReadResult::Failed:
    default:
        m_key.Close();
        return FALSE;
    }
}

LONG CMemoEdit::Commit(const CString& strText, DWORD* pdwMap)
{
    if (!m_key)
        return ERROR_INVALID_HANDLE;
    // The day's value and the map are stored together or not at all, and the
    // transaction holds the hive from the map's read to its write, so that another
    // copy editing another day of the month cannot lose its mark, nor this one.
    CHiveTransaction transaction;
    LONG rc = transaction.Status();
    // The key again, inside the transaction: the hive may have been replaced
    // (renamed aside as damaged) since the editor opened.
    CRegKeyHandle key;
    if (rc == ERROR_SUCCESS)
        rc = RegCreateKeyExA(HKEY_CURRENT_USER, m_strKey, 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS),
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    CString strName;
    strName.Format("%d", static_cast<int>(m_nDay));
    if (rc == ERROR_SUCCESS) {
        if (!strText.IsEmpty()) {
            rc = RegSetValueExA(key, strName, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<const char*>(strText)),
                                static_cast<DWORD>(strText.GetLength() + 1));
        } else {
            rc = RegDeleteValueA(key, strName);
            if (rc == ERROR_FILE_NOT_FOUND)
                rc = ERROR_SUCCESS;
        }
    }

    // The hive's own map, read now, with this day's bit changed: another copy of
    // the program may have changed other days meanwhile.
    DWORD dwMap = 0;
    if (rc == ERROR_SUCCESS)
        rc = ReadMemoMapForEdit(key, &dwMap);
    const DWORD dwBit = DWORD(1) << (m_nDay - 1);
    if (!strText.IsEmpty())
        dwMap |= dwBit;
    else
        dwMap &= ~dwBit;
    if (rc == ERROR_SUCCESS)
        rc = RegWriteDword(key, MEMO_MAP_VALUE, dwMap);
    if (rc == ERROR_SUCCESS)
        rc = transaction.Commit();
    if (rc == ERROR_SUCCESS)
        *pdwMap = dwMap;
    return rc;
}
